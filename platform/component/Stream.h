#pragma once
// TStream: a sequence of bytes with a position, read and written in blocks.
// ReadBuffer and WriteBuffer raise EReadError / EWriteError when fewer bytes
// than asked move; ReadComponent and WriteComponent move whole components
// in the binary component-stream format.
#include <QtGlobal>

namespace kvplatform {

class TComponent;

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
    virtual ~TStream() = default;

    // Reads or writes up to count bytes; returns how many moved.
    virtual qint64 Read(void* buffer, qint64 count) = 0;
    virtual qint64 Write(const void* buffer, qint64 count) = 0;
    // Moves the position; returns the new position.
    virtual qint64 Seek(qint64 offset, TSeekOrigin origin) = 0;
    virtual qint64 Size();
    virtual void SetSize(qint64 newSize);

    qint64 Position() { return Seek(0, soCurrent); }
    void SetPosition(qint64 position) { Seek(position, soBeginning); }

    void ReadBuffer(void* buffer, qint64 count);
    void WriteBuffer(const void* buffer, qint64 count);
    // Copies count bytes from source's position, or all of source (from its
    // start) when count is 0; returns the bytes copied.
    qint64 CopyFrom(TStream& source, qint64 count);

    // Reads a component stream ("TPF0"...) into instance, or into a new
    // component of the stored class when instance is nullptr.
    TComponent* ReadComponent(TComponent* instance);
    void WriteComponent(TComponent* instance);
};

}  // namespace kvplatform
