#include "kvprev/platform/pictures/Graphic.h"

#include "kvprev/platform/component/FileStream.h"
#include "kvprev/platform/pictures/PictureError.h"
#include "kvprev/platform/pictures/PictureLimits.h"

namespace kvplatform {

namespace {

[[noreturn]] void failFile(const QString& fileName, const QString& why) {
    throw EInvalidGraphic(QStringLiteral("Cannot read picture file \"%1\": %2").arg(fileName, why));
}

}  // namespace

TGraphic::~TGraphic() = default;

void TGraphic::LoadFromFile(const QString& fileName) {
    const std::vector<std::uint8_t> bytes = ReadPictureFile(fileName);
    try {
        LoadFromBuffer(bytes);
    } catch (const EInvalidGraphic& e) {
        failFile(fileName, e.Message());
    }
}

void TGraphic::LoadFromStream(TStream& stream) { LoadFromBuffer(ReadPictureStream(stream)); }

std::vector<std::uint8_t> ReadPictureStream(TStream& stream) {
    const qint64 size = stream.Size() - stream.Position();
    if (size < 0 || std::uint64_t(size) > kMaxPictureFileBytes)
        throw EInvalidGraphic("the data is too large for a picture");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    stream.ReadBuffer(bytes.data(), size);
    return bytes;
}

std::vector<std::uint8_t> ReadPictureFile(const QString& fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    try {
        return ReadPictureStream(file);
    } catch (const Exception& e) {
        failFile(fileName, e.Message());
    }
}

}  // namespace kvplatform
