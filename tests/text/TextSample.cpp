// Draws Japanese and Latin text, horizontal and vertical, through ScaledFont
// layouts into a PNG and a PDF, to look at and to check with pdftotext.
// Usage: text_sample OUTDIR
#include "kvprev/platform/text/ScaledFont.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

using namespace kvplatform;

namespace {

LOGFONTW LogFont(const QString& face, LONG height, LONG weight = FW_NORMAL, bool italic = false) {
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = italic;
    for (qsizetype i = 0; i < face.size() && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i].unicode();
    return lf;
}

// Draws one line with its cell's top-left corner at `origin`, turned by the
// escapement (tenths of a degree, counter-clockwise), in logical units.
void DrawLine(QPainter& p, const ScaledFont& font, QStringView text, QPointF origin, int escapement) {
    const TextLayout layout = font.layout(text);
    QTransform lineToLogical;
    lineToLogical.translate(origin.x(), origin.y());
    lineToLogical.rotate(-escapement / 10.0);
    const QTransform base = p.transform();
    // A synthetic bold is drawn twice, the second time shifted along the line.
    for (int pass = 0; pass < (layout.emboldenOffset > 0 ? 2 : 1); ++pass) {
        const QTransform shift = QTransform::fromTranslate(pass * layout.emboldenOffset, 0);
        for (const PlacedGlyphs& run : layout.runs) {
            QGlyphRun glyphs;
            glyphs.setRawFont(run.font);
            glyphs.setGlyphIndexes(run.glyphs);
            glyphs.setPositions(run.positions);
            p.setTransform(run.toLine * shift * lineToLogical * base);
            p.drawGlyphRun(QPointF(0, 0), glyphs);
        }
    }
    p.setTransform(lineToLogical * base);
    if (layout.underline)
        p.fillRect(QRectF(0, layout.underlineY - layout.lineThickness / 2, layout.advance, layout.lineThickness),
                   Qt::black);
    // The cell's outline, to see where the layout put the glyphs.
    p.setPen(QPen(Qt::red, 0));
    p.drawRect(QRectF(0, 0, layout.advance, font.textMetrics().tmHeight));
    p.setTransform(base);
    p.setPen(Qt::black);
}

void DrawPage(QPainter& p) {
    const ScaledFont gothic(LogFont(QStringLiteral("ＭＳ Ｐゴシック"), -37));
    const ScaledFont mincho(LogFont(QStringLiteral("ＭＳ 明朝"), -50));
    const ScaledFont vertical(LogFont(QStringLiteral("@ＭＳ 明朝"), -50));
    const ScaledFont dejavu(LogFont(QStringLiteral("DejaVu Sans"), -37));
    const ScaledFont synthetic(LogFont(QStringLiteral("MS Gothic"), -37, FW_BOLD, true));
    const ScaledFont dejavuBold(LogFont(QStringLiteral("DejaVu Sans"), -37, FW_BOLD, true));
    DrawLine(p, gothic, u"印刷プレビュー「縦書き」、Latin text 123。", {50, 50}, 0);
    DrawLine(p, mincho, u"明朝体の見本：ー「」、。ABC", {50, 120}, 0);
    DrawLine(p, dejavu, u"AVATAR WAVE Kerning off", {50, 200}, 0);
    DrawLine(p, synthetic, u"合成の太字と斜体 Bold Italic", {50, 260}, 0);
    DrawLine(p, dejavuBold, u"Real Bold Oblique", {50, 320}, 0);
    // A downward line: its cell extends to the left of the reference point.
    DrawLine(p, vertical, u"縦書き「ー」、。AB 12", {880, 50}, 2700);
    DrawLine(p, gothic, u"斜め45度", {100, 650}, 450);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);

    QImage image(1150, 1000, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(1.25, 1.25);
        DrawPage(p);
    }
    const bool pngOk = image.save(dir + QStringLiteral("/text_sample.png"));

    QPdfWriter pdf(dir + QStringLiteral("/text_sample.pdf"));
    pdf.setResolution(254);  // one device unit = one page unit (0.1 mm)
    pdf.setPageSize(QPageSize(QPageSize::A4));
    {
        QPainter p(&pdf);
        DrawPage(p);
    }
    std::printf("%s %s\n", pngOk ? "wrote" : "failed", qPrintable(dir));
    return pngOk ? 0 : 1;
}
