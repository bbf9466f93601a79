#include "PictureTestSupport.h"

#include "kvprev/platform/graphics/MetafileData.h"
#include "kvprev/platform/graphics/OpDump.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <stdexcept>

using namespace kvplatform;

QString FixturePath(const QString& name) { return QStringLiteral(KV_TEST_DATA "/pictures/") + name; }

std::vector<std::uint8_t> FixtureBytes(const QString& name) {
    QFile file(FixturePath(name));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing fixture " + name.toStdString());
    const QByteArray data = file.readAll();
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

void WriteBytes(const QString& path, const std::vector<std::uint8_t>& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size()))
        throw std::runtime_error("cannot write " + path.toStdString());
}

int MaxChannelDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    const QImage pa = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage pb = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int worst = 0;
    for (int y = 0; y < pa.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(pa.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(pb.constScanLine(y));
        for (int x = 0; x < pa.width(); ++x)
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((ra[x] >> shift) & 0xFF) - int((rb[x] >> shift) & 0xFF)));
    }
    return worst;
}

void PutU16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

void SetU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.at(at + std::size_t(i)) = std::uint8_t(v >> (8 * i));
}

void SetU16BE(std::vector<std::uint8_t>& out, std::size_t at, unsigned v) {
    out.at(at) = std::uint8_t(v >> 8);
    out.at(at + 1) = std::uint8_t(v);
}

void SetU32BE(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    SetU16BE(out, at, v >> 16);
    SetU16BE(out, at + 2, v & 0xFFFF);
}

QStringList OpsBeforeEndMarker(const MetafileData& recording) {
    const QStringList ops = DumpPicture(recording);
    EXPECT_EQ(ops.value(0), "SaveDC");
    const qsizetype end = ops.indexOf("SetBkMode 2");
    EXPECT_GE(end, 1);
    return ops.mid(1, end - 1);
}
