#include "kvprev/platform/pictures/Picture.h"

#include "kvprev/platform/pictures/Bitmap.h"
#include "kvprev/platform/pictures/GifImage.h"
#include "kvprev/platform/pictures/Icon.h"
#include "kvprev/platform/pictures/JpegImage.h"
#include "kvprev/platform/pictures/MetafileGraphic.h"
#include "kvprev/platform/pictures/PictureError.h"
#include "kvprev/platform/pictures/PngImage.h"

#include <QFileInfo>

#include <map>

namespace kvplatform {

namespace {

struct FileFormat {
    QString description;
    TPicture::GraphicFactory factory;
};

template <class T>
std::unique_ptr<TGraphic> make() {
    return std::make_unique<T>();
}

std::map<QString, FileFormat>& formats() {
    static std::map<QString, FileFormat> table{
        {"bmp", {"Bitmaps", make<TBitmap>}},
        {"ico", {"Icons", make<TIcon>}},
        {"jpg", {"JPEG Image File", make<TJPEGImage>}},
        {"jpeg", {"JPEG Image File", make<TJPEGImage>}},
        {"png", {"Portable Network Graphics", make<TPngImage>}},
        {"gif", {"GIF Image", make<TGIFImage>}},
        {"emf", {"Enhanced Metafiles", make<TMetafileGraphic>}},
        {"wmf", {"Metafiles", make<TMetafileGraphic>}},
    };
    return table;
}

}  // namespace

void TPicture::LoadFromFile(const QString& fileName) {
    const QString extension = QFileInfo(fileName).suffix().toLower();
    const auto found = formats().find(extension);
    if (found == formats().end())
        throw EInvalidGraphic(
            QStringLiteral("Cannot read picture file \"%1\": unknown picture kind \".%2\"").arg(fileName, extension));
    std::unique_ptr<TGraphic> graphic = found->second.factory();
    graphic->LoadFromFile(fileName);
    graphic_ = std::move(graphic);
}

void TPicture::RegisterFileFormat(const QString& extension, const QString& description, GraphicFactory factory) {
    formats()[extension.toLower()] = FileFormat{description, std::move(factory)};
}

void TPicture::UnregisterFileFormat(const QString& extension) { formats().erase(extension.toLower()); }

QStringList TPicture::RegisteredExtensions() {
    QStringList out;
    for (const auto& [extension, format] : formats()) out << extension;
    return out;
}

QString TPicture::FileFormatDescription(const QString& extension) {
    const auto found = formats().find(extension.toLower());
    return found == formats().end() ? QString() : found->second.description;
}

}  // namespace kvplatform
