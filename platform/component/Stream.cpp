#include "kvprev/platform/component/Stream.h"

#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/component/Reader.h"
#include "kvprev/platform/component/Writer.h"

#include <algorithm>
#include <array>

namespace kvplatform {

qint64 TStream::Size() {
    const qint64 pos = Seek(0, soCurrent);
    const qint64 size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

void TStream::SetSize(qint64) { throw EStreamError(QStringLiteral("This stream cannot change its size")); }

void TStream::ReadBuffer(void* buffer, qint64 count) {
    if (count < 0 || (count > 0 && Read(buffer, count) != count)) throw EReadError(QStringLiteral("Stream read error"));
}

void TStream::WriteBuffer(const void* buffer, qint64 count) {
    if (count < 0 || (count > 0 && Write(buffer, count) != count))
        throw EWriteError(QStringLiteral("Stream write error"));
}

qint64 TStream::CopyFrom(TStream& source, qint64 count) {
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    std::array<char, 64 * 1024> chunk;
    qint64 left = count;
    while (left > 0) {
        const qint64 n = std::min<qint64>(left, qint64(chunk.size()));
        source.ReadBuffer(chunk.data(), n);
        WriteBuffer(chunk.data(), n);
        left -= n;
    }
    return count;
}

TComponent* TStream::ReadComponent(TComponent* instance) {
    TReader reader(*this);
    return reader.ReadRootComponent(instance);
}

void TStream::WriteComponent(TComponent* instance) {
    TWriter writer(*this);
    writer.WriteRootComponent(instance);
}

}  // namespace kvplatform
