#pragma once
// TReader: reads components and values of the binary component-stream
// format. Every length is checked against the bytes left before anything is
// allocated, and lists, collections and components nest at most
// kMaxStreamNesting deep; a bad stream raises EReadError (EClassNotFound
// for an unknown class), never more.
//
// Reading a root component: the signature, the class name (not compared),
// the stored name, which replaces the component's Name unless it is being
// designed (with "_1", "_2"... appended while a global component has it),
// then its records with csLoading and csReading set. Each record goes to the
// published property of that name or to the DefineProperties routine that
// claims it; an unknown record or a value of the wrong kind fails. Child
// components are created from the class registry. Component references are
// resolved after the whole stream has been read, then Loaded runs for every
// component read, the root first.
#include "kvprev/platform/component/Filer.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace kvplatform {

class TPersistent;
class TCollection;
struct TPropInfo;

class TReader : public TFiler {
public:
    explicit TReader(TStream& stream) : TFiler(stream) {}

    void DefineProperty(const QString& name, const TReaderProc& readData, const TWriterProc& writeData,
                        bool hasData) override;
    void DefineBinaryProperty(const QString& name, const TStreamProc& readData, const TStreamProc& writeData,
                              bool hasData) override;

    // Reads a whole stream into root, or into a new component of the stored
    // class (no owner) when root is nullptr.
    TComponent* ReadRootComponent(TComponent* root);
    // Reads a child component: into component, or a new one owned by the root.
    TComponent* ReadComponent(TComponent* component);
    // The records of instance and its children, each list with its end.
    void ReadData(TComponent* instance);

    void ReadSignature();
    void ReadPrefix(int& flags, int& childPos);

    TValueType NextValue();
    TValueType ReadValue();
    void CheckValue(TValueType expected);
    // The next byte is the end mark (a component prefix counts as no end).
    bool EndOfList();
    void ReadListBegin() { CheckValue(vaList); }
    void ReadListEnd() { CheckValue(vaNull); }

    // Integers in any of the 1-, 2- and 4-byte encodings.
    qint32 ReadInteger();
    // Integers in any encoding, the 8-byte one too.
    qint64 ReadInt64();
    bool ReadBoolean();
    // Strings in any of the four encodings.
    QString ReadString();
    // An identifier; False, True, nil and Null come back by those names.
    QString ReadIdent();
    // Any number, as a double.
    double ReadFloat();
    float ReadSingle();
    qint64 ReadCurrency();  // in 1/10000 units
    double ReadDate();
    // A vaBinary value.
    QByteArray ReadBinary();
    // A vaSet value: its members' names.
    QStringList ReadSet();
    // An untagged name.
    QString ReadStr();
    void SkipValue();

private:
    friend class TNestingGuard;

    void ReadProperty(TPersistent* instance);
    void ReadPropValue(TPersistent* instance, const TPropInfo& prop);
    void ReadCollection(TCollection* collection);
    QString FindUniqueName(TComponent* root, const QString& name) const;
    // Frees what a failed read made, newest first (a child control before
    // the control it lies on, which would free it too).
    void FreeCreated();

    void ReadRaw(void* buffer, qint64 count);
    quint8 PeekByte();
    template <class T>
    T ReadLE();
    quint32 ReadLength(qint64 unitSize);
    void SkipBytes(qint64 count);
    [[noreturn]] void InvalidValue(const char* expected);

    TComponent* FOwner = nullptr;    // owner of the children created
    TComponent* FParent = nullptr;   // parent given to them
    TComponent* FCurrent = nullptr;  // the component whose records are read
    std::vector<TComponent*> FLoaded;
    // Made by this read, in the order made; freed again when the read fails.
    std::vector<TComponent*> FCreated;
    QString FPropName;  // the record DefineProperties is asked to claim
    bool FPropClaimed = false;
    int FDepth = 0;
};

}  // namespace kvplatform
