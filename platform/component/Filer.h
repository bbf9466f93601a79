#pragma once
// TFiler: what readers and writers of component streams share, and how a
// class declares the records it stores beyond its published properties.
//
// The binary format: the signature "TPF0", then a component: an optional
// prefix byte (0xF0 | flags, then the child position when ffChildPos), the
// class name and the component name as names, property records (a name and
// a value each) ended by 0x00, child components ended by 0x00. A name is a
// length byte and that many UTF-8 bytes. Every value starts with a tag;
// numbers are little-endian.
#include <QString>

#include <functional>

namespace kvplatform {

class TComponent;
class TReader;
class TWriter;
class TStream;

enum TValueType : quint8 {
    vaNull = 0x00,  // end of a list, of records or of components
    vaList = 0x01,  // values, then vaNull
    vaInt8 = 0x02,
    vaInt16 = 0x03,
    vaInt32 = 0x04,
    vaExtended = 0x05,  // 10-byte extended float (read only)
    vaString = 0x06,    // 1-byte length, single-byte characters
    vaIdent = 0x07,     // a name
    vaFalse = 0x08,
    vaTrue = 0x09,
    vaBinary = 0x0A,   // 4-byte length, bytes
    vaSet = 0x0B,      // names, then an empty name
    vaLString = 0x0C,  // 4-byte length, single-byte characters
    vaNil = 0x0D,
    vaCollection = 0x0E,  // items (an optional integer, then a list of records), then vaNull
    vaSingle = 0x0F,      // 4-byte float
    vaCurrency = 0x10,    // 8-byte integer, 1/10000 units
    vaDate = 0x11,        // 8-byte float, days
    vaWString = 0x12,     // 4-byte count of UTF-16 code units, UTF-16LE
    vaInt64 = 0x13,
    vaUTF8String = 0x14,  // 4-byte byte count, UTF-8
    vaDouble = 0x15,      // 8-byte float
};
constexpr quint8 vaLastValueType = vaDouble;

enum TFilerFlag { ffInherited = 0x01, ffChildPos = 0x02, ffInline = 0x04 };
constexpr int ffAllFlags = ffInherited | ffChildPos | ffInline;

// Lists, collections and components nested deeper than this end a read with
// an error rather than exhausting the stack.
constexpr int kMaxStreamNesting = 100;

class TFiler {
public:
    using TReaderProc = std::function<void(TReader&)>;
    using TWriterProc = std::function<void(TWriter&)>;
    using TStreamProc = std::function<void(TStream&)>;

    explicit TFiler(TStream& stream) : FStream(stream) {}
    virtual ~TFiler() = default;
    TFiler(const TFiler&) = delete;
    TFiler& operator=(const TFiler&) = delete;

    // A record written with the writer's value routines. hasData says
    // whether the record is written at all.
    virtual void DefineProperty(const QString& name, const TReaderProc& readData, const TWriterProc& writeData,
                                bool hasData) = 0;
    // A record written as a block of bytes; the routines get a stream that
    // holds just the block.
    virtual void DefineBinaryProperty(const QString& name, const TStreamProc& readData, const TStreamProc& writeData,
                                      bool hasData) = 0;

    // The component read or written as a whole; references are named from it.
    TComponent* Root() const { return FRoot; }
    TComponent* LookupRoot() const { return FLookupRoot; }
    TStream& Stream() const { return FStream; }

protected:
    TStream& FStream;
    TComponent* FRoot = nullptr;
    TComponent* FLookupRoot = nullptr;
};

}  // namespace kvplatform
