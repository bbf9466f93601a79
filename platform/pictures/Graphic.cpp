#include "platform/pictures/Graphic.h"

#include "platform/pictures/PictureError.h"
#include "platform/pictures/PictureLimits.h"

#include <QFile>

namespace {

[[noreturn]] void failFile(const QString& fileName, const std::string& why)
{
    throw EInvalidGraphic("cannot read picture file \"" + fileName.toStdString() + "\": " + why);
}

}  // namespace

TGraphic::~TGraphic() = default;

void TGraphic::LoadFromFile(const QString& fileName)
{
    const std::vector<std::uint8_t> bytes = ReadPictureFile(fileName);
    try {
        LoadFromBuffer(bytes);
    } catch (const EInvalidGraphic& e) {
        failFile(fileName, e.what());
    }
}

std::vector<std::uint8_t> ReadPictureFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        failFile(fileName, file.errorString().toStdString());
    const qint64 size = file.size();
    if (size < 0 || std::uint64_t(size) > kMaxPictureFileBytes)
        failFile(fileName, "the file is too large for a picture");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (size > 0 && file.read(reinterpret_cast<char*>(bytes.data()), size) != size)
        failFile(fileName, file.errorString().toStdString());
    return bytes;
}
