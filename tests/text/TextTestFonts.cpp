#include "tests/text/TextTestFonts.h"

#include <hb.h>

#include <algorithm>

using namespace kvplatform;

LOGFONTW MakeLogFont(const QString& face, LONG height, LONG width, LONG weight, bool italic) {
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    const qsizetype n = std::min<qsizetype>(face.size(), LF_FACESIZE - 1);
    for (qsizetype i = 0; i < n; ++i) lf.lfFaceName[i] = face[i].unicode();
    return lf;
}

QRawFont OracleRawFont(const char* file, double pixelSize) {
    return QRawFont(QString::fromLatin1(file), pixelSize, QFont::PreferNoHinting);
}

QVector<quint32> OracleGlyphs(const char* file, const QString& text) {
    return OracleRawFont(file, 100).glyphIndexesForString(text);
}

QVector<quint32> OracleVerticalGlyphs(const char* file, const QString& text) {
    hb_blob_t* blob = hb_blob_create_from_file(file);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.utf16()), int(text.size()), 0, int(text.size()));
    hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned length = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &length);
    QVector<quint32> glyphs;
    for (unsigned i = 0; i < length; ++i) glyphs.push_back(info[i].codepoint);
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return glyphs;
}
