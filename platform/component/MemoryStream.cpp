#include "kvprev/platform/component/MemoryStream.h"

#include "kvprev/platform/component/AtomicFile.h"
#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/component/FileStream.h"

#include <algorithm>
#include <cstring>

namespace kvplatform {

qint64 TMemoryStream::Read(void* buffer, qint64 count) {
    if (count <= 0 || FPosition >= FData.size()) return 0;
    const qint64 n = std::min(count, qint64(FData.size()) - FPosition);
    std::memcpy(buffer, FData.constData() + FPosition, size_t(n));
    FPosition += n;
    return n;
}

qint64 TMemoryStream::Write(const void* buffer, qint64 count) {
    if (count <= 0) return 0;
    const qint64 end = FPosition + count;
    if (end > FData.size()) FData.resize(end, '\0');
    std::memcpy(FData.data() + FPosition, buffer, size_t(count));
    FPosition = end;
    return count;
}

qint64 TMemoryStream::Seek(qint64 offset, TSeekOrigin origin) {
    qint64 base = 0;
    switch (origin) {
        case soBeginning: base = 0; break;
        case soCurrent: base = FPosition; break;
        case soEnd: base = FData.size(); break;
    }
    const qint64 target = base + offset;
    if (target < 0) throw EStreamError(QStringLiteral("Seek before the start of the stream"));
    FPosition = target;
    return FPosition;
}

void TMemoryStream::SetSize(qint64 newSize) {
    if (newSize < 0) throw EStreamError(QStringLiteral("Negative stream size"));
    FData.resize(newSize, '\0');
    FPosition = std::min(FPosition, newSize);
}

void TMemoryStream::Clear() {
    FData.clear();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
    source.SetPosition(0);
    const qint64 size = source.Size();
    SetSize(size);
    source.ReadBuffer(FData.data(), size);
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const QString& fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream& dest) { dest.WriteBuffer(FData.constData(), FData.size()); }

void TMemoryStream::SaveToFile(const QString& fileName) { SaveFileAtomically(fileName, FData); }

}  // namespace kvplatform
