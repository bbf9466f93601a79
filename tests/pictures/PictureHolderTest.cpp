// The picture holder: choosing the kind by extension whatever its case, the
// registry of kinds, and holding copies.
#include "PictureTestSupport.h"

#include "kvprev/platform/component/MemoryStream.h"
#include "kvprev/platform/pictures/Bitmap.h"
#include "kvprev/platform/pictures/GifImage.h"
#include "kvprev/platform/pictures/Icon.h"
#include "kvprev/platform/pictures/JpegImage.h"
#include "kvprev/platform/pictures/Picture.h"
#include "kvprev/platform/pictures/PictureError.h"
#include "kvprev/platform/pictures/PngImage.h"

#include <gtest/gtest.h>

#include <QFile>

#include <typeinfo>

using namespace kvplatform;

namespace {

TEST(PictureHolderTest, TheExtensionChoosesTheKindWhateverItsCase) {
    struct Case {
        const char* fixture;
        const char* name;
        const std::type_info& kind;
    };
    const Case cases[] = {
        {"bmp-24bit.bmp", "A.BMP", typeid(TBitmap)},         {"icon-png.ico", "B.Ico", typeid(TIcon)},
        {"jpeg-baseline.jpg", "C.JPG", typeid(TJPEGImage)},  {"jpeg-baseline.jpg", "D.jpg", typeid(TJPEGImage)},
        {"jpeg-baseline.jpg", "E.JPEG", typeid(TJPEGImage)}, {"png-rgba.png", "F.PNG", typeid(TPngImage)},
        {"gif-plain.gif", "G.Gif", typeid(TGIFImage)},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(QFile::copy(FixturePath(c.fixture), path));
        TPicture picture;
        picture.LoadFromFile(path);
        ASSERT_NE(picture.Graphic(), nullptr) << c.name;
        const TGraphic& graphic = *picture.Graphic();
        EXPECT_EQ(typeid(graphic), c.kind) << c.name;
    }
}

TEST(PictureHolderTest, TheBuiltInKindsAreRegisteredFromTheStart) {
    const QStringList extensions = TPicture::RegisteredExtensions();
    for (const char* e : {"bmp", "ico", "jpg", "jpeg", "png", "gif", "emf"}) EXPECT_TRUE(extensions.contains(e)) << e;
    EXPECT_FALSE(TPicture::FileFormatDescription("JPG").isEmpty());
    EXPECT_TRUE(TPicture::FileFormatDescription("xyz").isEmpty());
}

// A stand-in kind for registering: reports the size of the file in bytes.
class TByteCount : public TGraphic {
public:
    int Width() const override { return size_; }
    int Height() const override { return 1; }
    bool Empty() const override { return size_ == 0; }
    void LoadFromBuffer(std::span<const std::uint8_t> data) override { size_ = int(data.size()); }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TByteCount>(*this); }

private:
    int size_ = 0;
};

TEST(PictureHolderTest, KindsCanBeRegisteredAndRemoved) {
    QTemporaryDir dir;
    const QString path = dir.filePath("sample.XYZ");
    WriteBytes(path, {1, 2, 3});
    TPicture picture;
    EXPECT_THROW(picture.LoadFromFile(path), EInvalidGraphic);

    TPicture::RegisterFileFormat("xyz", "Test pictures", [] { return std::make_unique<TByteCount>(); });
    picture.LoadFromFile(path);
    EXPECT_NE(dynamic_cast<TByteCount*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 3);

    TPicture::UnregisterFileFormat("Xyz");
    EXPECT_THROW(picture.LoadFromFile(path), EInvalidGraphic);
}

TEST(PictureHolderTest, AssignHoldsACopy) {
    TJPEGImage jpeg;
    jpeg.LoadFromFile(FixturePath("jpeg-baseline.jpg"));
    jpeg.DIBNeeded();
    TPicture picture;
    picture.Assign(&jpeg);
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_NE(picture.Graphic(), &jpeg);
    EXPECT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 37);

    TPicture other;
    other.Assign(picture);
    EXPECT_NE(other.Graphic(), picture.Graphic());
    EXPECT_EQ(other.Height(), 23);

    other.Assign(static_cast<const TGraphic*>(nullptr));
    EXPECT_EQ(other.Graphic(), nullptr);
    EXPECT_EQ(other.Width(), 0);
}

TEST(PictureHolderTest, AGraphicLoadsFromTheRestOfAStream) {
    const std::vector<std::uint8_t> png = FixtureBytes("png-rgba.png");
    QByteArray bytes("head");
    bytes.append(reinterpret_cast<const char*>(png.data()), qsizetype(png.size()));
    TMemoryStream stream(bytes);
    stream.SetPosition(4);
    TPngImage image;
    image.LoadFromStream(stream);
    EXPECT_EQ(image.Width(), 37);
    EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(PictureHolderTest, AFileErrorSaysWhatIsWrong) {
    std::vector<std::uint8_t> cut = FixtureBytes("png-rgba.png");
    cut.resize(100);
    QTemporaryDir dir;
    WriteBytes(dir.filePath("cut.png"), cut);
    TPicture picture;
    try {
        picture.LoadFromFile(dir.filePath("cut.png"));
        FAIL() << "no error";
    } catch (const EInvalidGraphic& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("cut.png"), std::string::npos) << message;
        EXPECT_NE(message.find("truncated"), std::string::npos) << message;
    }
}

}  // namespace
