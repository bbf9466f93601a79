#include "bench/shared/DensePage.h"

#include "kvprev/platform/text/FaceSubstitution.h"

#include <QPainter>
#include <QRawFont>

#include <cmath>

using namespace kvplatform;

namespace densepage {

namespace {

const QString kFace = QStringLiteral("ＭＳ 明朝");

QPen hairline() {
    QPen pen(Qt::black);
    pen.setCosmetic(true);
    pen.setWidthF(1);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

}  // namespace

QString RunText(int i, int page) {
    return (i % 3 == 0) ? QStringLiteral("請求書 第%1号　品目　数量").arg(i + page)
                        : QStringLiteral("Line %1: quantity %2").arg(i).arg((i + page) * 7);
}

QPoint RunOrigin(int i) { return QPoint(100 + (i % 3) * 650, 60 + (i / 3) * 28); }

std::vector<QString> Texts(int page) {
    std::vector<QString> texts;
    texts.reserve(kRuns);
    for (int i = 0; i < kRuns; ++i) texts.push_back(RunText(i, page));
    return texts;
}

void Draw(TCanvas& c, int page) { Draw(c, Texts(page)); }

void Draw(TCanvas& c, const std::vector<QString>& texts) {
    c.Font().SetName(kFace);
    c.Font().SetHeight(-kFontHeight);
    c.Brush().SetStyle(bsClear);
    for (int i = 0; i < kRuns; ++i) c.TextOut(RunOrigin(i).x(), RunOrigin(i).y(), texts[std::size_t(i)]);
    c.Pen().SetWidth(0);
    for (int i = 0; i < 200; ++i) {
        c.MoveTo(80, 50 + i * 14);
        c.LineTo(2020, 50 + i * 14);
    }
    c.Pen().SetWidth(3);
    for (int i = 0; i < 25; ++i) c.Rectangle(100 + i * 70, 2850, 160 + i * 70, 2900);
    c.Brush().SetColor(clSilver);
    for (int i = 0; i < 25; ++i) c.Ellipse(100 + i * 70, 2910, 160 + i * 70, 2960);
}

ShapedPage Shape(const std::vector<QString>& texts) {
    QFont font(SubstituteFaceName(kFace));
    font.setPixelSize(kFontHeight);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QRawFont raw = QRawFont::fromFont(font);
    const double baseline = std::lround(raw.ascent());
    ShapedPage page;
    for (int i = 0; i < kRuns; ++i) {
        const QVector<quint32> glyphs = raw.glyphIndexesForString(texts[std::size_t(i)]);
        const QVector<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
        QVector<QPointF> positions;
        double x = RunOrigin(i).x();
        for (const QPointF& a : advances) {
            positions.append(QPointF(x, RunOrigin(i).y() + baseline));
            x += std::lround(a.x());
        }
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        page.runs.push_back(run);
    }
    return page;
}

namespace {

void drawShapes(QPainter& p) {
    p.setPen(hairline());
    for (int i = 0; i < 200; ++i) p.drawLine(QPointF(80, 50 + i * 14), QPointF(2020, 50 + i * 14));
    QPen thick = hairline();
    thick.setCosmetic(false);
    thick.setWidthF(3);
    p.setPen(thick);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 25; ++i) p.drawRect(QRectF(100 + i * 70, 2850, 60, 50));
    p.setBrush(QColor(192, 192, 192));
    for (int i = 0; i < 25; ++i) p.drawEllipse(QRectF(100 + i * 70, 2910, 60, 50));
}

}  // namespace

void DrawWithQt(QPainter& p, const ShapedPage& page) {
    p.setPen(Qt::black);
    for (const QGlyphRun& run : page.runs) p.drawGlyphRun(QPointF(0, 0), run);
    drawShapes(p);
}

void DrawTextWithQt(QPainter& p, const std::vector<QString>& texts) {
    QFont font(SubstituteFaceName(kFace));
    font.setPixelSize(kFontHeight);
    font.setHintingPreference(QFont::PreferNoHinting);
    p.setFont(font);
    p.setPen(Qt::black);
    const int baseline = int(std::lround(QRawFont::fromFont(font).ascent()));
    for (int i = 0; i < kRuns; ++i)
        p.drawText(QPointF(RunOrigin(i).x(), RunOrigin(i).y() + baseline), texts[std::size_t(i)]);
    drawShapes(p);
}

long long InkedPixels(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    long long n = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if ((line[x] & 0xffffff) != 0xffffff) ++n;
    }
    return n;
}

}  // namespace densepage
