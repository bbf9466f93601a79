#pragma once
// Logical fonts and independent oracles (QRawFont and HarfBuzz reading the font
// files directly) for the text tests.
#include "kvprev/platform/base/GdiTypes.h"

#include <QRawFont>
#include <QString>
#include <QVector>

inline constexpr const char* kIpaGothicFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
inline constexpr const char* kIpaPGothicFile = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";
inline constexpr const char* kDejaVuSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

kvplatform::LOGFONTW MakeLogFont(const QString& face, kvplatform::LONG height, kvplatform::LONG width = 0,
                                 kvplatform::LONG weight = kvplatform::FW_NORMAL, bool italic = false);

// The font file loaded by Qt on its own, at a pixel size.
QRawFont OracleRawFont(const char* file, double pixelSize);
// Nominal glyphs of `text` in the file, as Qt maps them.
QVector<quint32> OracleGlyphs(const char* file, const QString& text);
// Glyphs HarfBuzz gives for `text` shaped top to bottom (vertical forms applied).
QVector<quint32> OracleVerticalGlyphs(const char* file, const QString& text);
