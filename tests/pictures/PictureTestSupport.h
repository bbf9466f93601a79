#pragma once
// Helpers shared by the picture tests: fixture paths and bytes, scratch files,
// and the pixel comparison against a reference render.
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// Readable failure messages for texts and lists of them.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

QString FixturePath(const QString& name);
std::vector<std::uint8_t> FixtureBytes(const QString& name);
void WriteBytes(const QString& path, const std::vector<std::uint8_t>& bytes);

// The largest difference of any premultiplied channel between the two images,
// or -1 when their sizes differ. Fully transparent pixels compare equal
// whatever colour they carry.
int MaxChannelDifference(const QImage& a, const QImage& b);

namespace kvplatform {
class MetafileData;
}
// What a metafile reader recorded between its opening SaveDC and the opaque
// background mode (SetBkMode 2) that the hand-made test files end with.
QStringList OpsBeforeEndMarker(const kvplatform::MetafileData& recording);

// Little-endian writers for hand-made headers.
void PutU16(std::vector<std::uint8_t>& out, unsigned v);
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v);
void SetU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v);
void SetU16BE(std::vector<std::uint8_t>& out, std::size_t at, unsigned v);
void SetU32BE(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v);
