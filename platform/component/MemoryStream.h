#pragma once
// TMemoryStream: a stream held in memory; writing past the end extends it.
#include "kvprev/platform/component/Stream.h"

#include <QByteArray>
#include <QString>

namespace kvplatform {

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(const QByteArray& bytes) : FData(bytes) {}

    qint64 Read(void* buffer, qint64 count) override;
    qint64 Write(const void* buffer, qint64 count) override;
    qint64 Seek(qint64 offset, TSeekOrigin origin) override;
    qint64 Size() override { return FData.size(); }
    void SetSize(qint64 newSize) override;

    void Clear();
    char* Memory() { return FData.data(); }
    const QByteArray& Bytes() const { return FData; }

    // Replaces the contents with all of source (from its start) or a file.
    void LoadFromStream(TStream& source);
    void LoadFromFile(const QString& fileName);
    void SaveToStream(TStream& dest);
    void SaveToFile(const QString& fileName);

private:
    QByteArray FData;
    qint64 FPosition = 0;
};

}  // namespace kvplatform
