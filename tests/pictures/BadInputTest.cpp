// Input the readers must refuse with EInvalidGraphic, never a crash or a huge
// allocation: missing and unknown files, truncated, corrupt and mislabelled
// data, and headers that claim giant pictures.
#include "PictureTestSupport.h"

#include "kvprev/platform/pictures/Bitmap.h"
#include "kvprev/platform/pictures/GifImage.h"
#include "kvprev/platform/pictures/Icon.h"
#include "kvprev/platform/pictures/JpegImage.h"
#include "kvprev/platform/pictures/Picture.h"
#include "kvprev/platform/pictures/PictureError.h"
#include "kvprev/platform/pictures/PngImage.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <new>

using namespace kvplatform;

// The largest single request to operator new, so that a test can show that a
// refused picture never asked for its pixels.
namespace {
std::atomic<std::size_t> largestAllocation{0};
}

void* operator new(std::size_t size) {
    std::size_t seen = largestAllocation.load(std::memory_order_relaxed);
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {}
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Reader = TDib (*)(std::span<const std::uint8_t>);

// Runs load and returns the text of the error of kind E it raises; fails the
// test when it raises nothing.
template <class E = EInvalidGraphic, class F>
std::string ErrorOf(F load) {
    try {
        load();
    } catch (const E& e) {
        return e.what();
    }
    ADD_FAILURE() << "nothing raised";
    return {};
}

class BadFileTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(BadFileTest, MissingFilesRaiseTheOpenErrorNamingTheFile) {
    for (const char* name :
         {"absent.bmp", "absent.ico", "absent.jpg", "absent.jpeg", "absent.png", "absent.gif", "absent.emf"}) {
        TPicture picture;
        const std::string message = ErrorOf<EFOpenError>([&] { picture.LoadFromFile(Path(name)); });
        EXPECT_NE(message.find(Path(name).toStdString()), std::string::npos) << message;
        EXPECT_EQ(picture.Graphic(), nullptr);
    }
}

TEST_F(BadFileTest, UnknownKindsRaiseAnErrorNamingTheFile) {
    for (const char* name : {"picture.xyz", "no-extension", "picture.bmp.txt", "picture.tif"}) {
        WriteBytes(Path(name), FixtureBytes("bmp-24bit.bmp"));
        TPicture picture;
        const std::string message = ErrorOf([&] { picture.LoadFromFile(Path(name)); });
        EXPECT_NE(message.find(Path(name).toStdString()), std::string::npos) << message;
        EXPECT_NE(message.find("unknown picture kind"), std::string::npos) << message;
    }
}

TEST_F(BadFileTest, ADirectoryIsNotAPicture) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
    TPicture picture;
    EXPECT_THROW(picture.LoadFromFile(Path("folder.png")), Exception);
}

TEST_F(BadFileTest, DataOfAnotherKindUnderAnExtensionIsRefused) {
    struct Case {
        const char* name;
        const char* fixture;
    };
    const Case cases[] = {
        {"png.bmp", "png-rgba.png"},       {"bmp.png", "bmp-24bit.bmp"}, {"gif.jpg", "gif-plain.gif"},
        {"jpeg.gif", "jpeg-baseline.jpg"}, {"bmp.ico", "bmp-24bit.bmp"}, {"ico.jpeg", "icon-png.ico"},
    };
    for (const Case& c : cases) {
        WriteBytes(Path(c.name), FixtureBytes(c.fixture));
        TPicture picture;
        const std::string message = ErrorOf([&] { picture.LoadFromFile(Path(c.name)); });
        EXPECT_NE(message.find(Path(c.name).toStdString()), std::string::npos) << message;
    }
}

TEST_F(BadFileTest, DataThatIsNoMetafileIsNotCalledABrokenEmf) {
    for (const char* name : {"bmp.wmf", "bmp.emf"}) {
        WriteBytes(Path(name), FixtureBytes("bmp-24bit.bmp"));
        TPicture picture;
        const std::string message = ErrorOf([&] { picture.LoadFromFile(Path(name)); });
        EXPECT_NE(message.find(Path(name).toStdString()), std::string::npos) << message;
        EXPECT_NE(message.find("not a metafile"), std::string::npos) << message;
        EXPECT_EQ(message.find("not an EMF"), std::string::npos) << message;
    }
}

TEST_F(BadFileTest, AFailedLoadKeepsWhatTheHolderHeld) {
    TPicture picture;
    picture.LoadFromFile(FixturePath("bmp-24bit.bmp"));
    const TGraphic* before = picture.Graphic();
    std::vector<std::uint8_t> cut = FixtureBytes("png-rgba.png");
    cut.resize(cut.size() / 2);
    WriteBytes(Path("cut.png"), cut);
    EXPECT_THROW(picture.LoadFromFile(Path("cut.png")), EInvalidGraphic);
    EXPECT_EQ(picture.Graphic(), before);
    EXPECT_EQ(picture.Width(), 37);
}

struct ReaderCase {
    const char* fixture;
    Reader read;
};

const ReaderCase kReaders[] = {
    {"bmp-1bit.bmp", DecodeBmp},          {"bmp-8bit-rle.bmp", DecodeBmp},   {"bmp-24bit.bmp", DecodeBmp},
    {"bmp-32bit-alpha.bmp", DecodeBmp},   {"bmp-os2-4bit.bmp", DecodeBmp},   {"png-palette.png", DecodePng},
    {"png-interlaced.png", DecodePng},    {"png-rgba16.png", DecodePng},     {"jpeg-baseline.jpg", DecodeJpeg},
    {"jpeg-progressive.jpg", DecodeJpeg}, {"gif-plain.gif", DecodeGif},      {"gif-interlaced.gif", DecodeGif},
    {"icon-32bit.ico", DecodeIco},        {"icon-4bit-mask.ico", DecodeIco}, {"icon-png.ico", DecodeIco},
};

TEST(TruncatedDataTest, EveryReaderRefusesACutFile) {
    for (const ReaderCase& c : kReaders) {
        const std::vector<std::uint8_t> whole = FixtureBytes(c.fixture);
        ASSERT_NO_THROW(c.read(whole)) << c.fixture;
        for (std::size_t length : {std::size_t(0), std::size_t(1), std::size_t(8), std::size_t(20), whole.size() / 4,
                                   whole.size() / 2, whole.size() * 3 / 4}) {
            const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(length));
            EXPECT_THROW(c.read(cut), EInvalidGraphic) << c.fixture << " cut to " << length;
        }
    }
}

// The directory entry of the 32-pixel image of icon-32bit.ico, listed second.
constexpr std::size_t kLargestIconEntry = 6 + 16;

TEST(CorruptDataTest, DamagedChecksumsAndRecordsAreRefused) {
    std::vector<std::uint8_t> png = FixtureBytes("png-rgba.png");
    png[40] ^= 0x55;  // inside the first chunk after the header: its checksum fails
    EXPECT_THROW(DecodePng(png), EInvalidGraphic);

    std::vector<std::uint8_t> gif = FixtureBytes("gif-plain.gif");
    const std::size_t descriptor = 13 + 3 * 64 + 8;  // header, global table, graphic control block
    ASSERT_EQ(gif.at(descriptor), 0x2C);
    gif[descriptor] = 0x99;  // no such record
    EXPECT_THROW(DecodeGif(gif), EInvalidGraphic);

    std::vector<std::uint8_t> ico = FixtureBytes("icon-32bit.ico");
    SetU32(ico, kLargestIconEntry + 12, 0x7FFFFFF0);  // the image lies far past the end
    EXPECT_THROW(DecodeIco(ico), EInvalidGraphic);
    ico = FixtureBytes("icon-32bit.ico");
    ico[2] = 3;  // neither icon nor cursor
    EXPECT_THROW(DecodeIco(ico), EInvalidGraphic);
}

// Fixes the checksum of the PNG chunk starting at offset (its length field).
void FixPngCrc(std::vector<std::uint8_t>& png, std::size_t offset, std::size_t length) {
    const uLong crc = crc32(0, png.data() + offset + 4, uInt(length + 4));
    SetU32BE(png, offset + 8 + length, std::uint32_t(crc));
}

std::size_t FindJpegFrameHeader(const std::vector<std::uint8_t>& jpeg) {
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) return i;
    return 0;
}

struct HugeCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    Reader read;
};

std::vector<HugeCase> HugeCases() {
    std::vector<HugeCase> out;
    auto bmp = [&](const char* name, std::uint32_t width, std::uint32_t height) {
        std::vector<std::uint8_t> b = FixtureBytes("bmp-24bit.bmp");
        SetU32(b, 18, width);
        SetU32(b, 22, height);
        out.push_back({name, b, DecodeBmp});
    };
    bmp("BMP 30000 x 30000", 30000, 30000);
    bmp("BMP 100000 wide", 100000, 23);
    bmp("BMP height -2^31", 37, 0x80000000u);
    {
        std::vector<std::uint8_t> b = FixtureBytes("bmp-8bit-rle.bmp");  // run-length data says nothing of size
        SetU32(b, 18, 20000);
        SetU32(b, 22, 20000);
        out.push_back({"RLE8 BMP 20000 x 20000", b, DecodeBmp});
    }
    {
        std::vector<std::uint8_t> p = FixtureBytes("png-rgba.png");
        SetU32BE(p, 16, 30000);
        SetU32BE(p, 20, 30000);
        FixPngCrc(p, 8, 13);
        out.push_back({"PNG 30000 x 30000", p, DecodePng});
        SetU32BE(p, 16, 1000000);
        FixPngCrc(p, 8, 13);
        out.push_back({"PNG 1000000 wide", p, DecodePng});
    }
    {
        std::vector<std::uint8_t> j = FixtureBytes("jpeg-baseline.jpg");
        const std::size_t sof = FindJpegFrameHeader(j);
        SetU16BE(j, sof + 5, 65000);
        SetU16BE(j, sof + 7, 65000);
        out.push_back({"JPEG 65000 x 65000", j, DecodeJpeg});
    }
    {
        std::vector<std::uint8_t> g = FixtureBytes("gif-plain.gif");
        g[6] = g[7] = g[8] = g[9] = 0xFF;  // screen 65535 x 65535
        out.push_back({"GIF screen 65535 x 65535", g, DecodeGif});
    }
    {
        std::vector<std::uint8_t> i = FixtureBytes("icon-32bit.ico");
        const std::size_t at = kLargestIconEntry + 12;
        const std::size_t image = i[at] | i[at + 1] << 8 | i[at + 2] << 16 | std::size_t(i[at + 3]) << 24;
        SetU32(i, image + 4, 30000);
        SetU32(i, image + 8, 60000);
        out.push_back({"ICO bitmap 30000 x 30000", i, DecodeIco});
    }
    return out;
}

TEST(HugeClaimTest, GiantSizesAreRefusedBeforeThePixelsAreAllocated) {
    for (const HugeCase& c : HugeCases()) {
        largestAllocation = 0;
        const std::string message = ErrorOf([&] { c.read(c.bytes); });
        EXPECT_NE(message.find("too large"), std::string::npos) << c.name << ": " << message;
        EXPECT_LT(largestAllocation.load(), std::size_t(1) << 20) << c.name;
    }
}

}  // namespace
