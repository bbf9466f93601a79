#include "kvprev/platform/graphics/MetafilePaintDevice.h"

#include "kvprev/platform/graphics/QtPaintItem.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QTextItem>

#include <cmath>

namespace kvplatform {

class RecordingPaintEngine final : public QPaintEngine {
public:
    RecordingPaintEngine(MetafileDC* dc, int dpi) : QPaintEngine(QPaintEngine::AllFeatures), dc_(dc), dpi_(dpi) {}

    void detach() { dc_ = nullptr; }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}  // read from the painter at each call
    Type type() const override { return QPaintEngine::User; }

    void drawPath(const QPainterPath& path) override {
        QtPaintItem item = withState(QtPaintItem::Kind::Path);
        item.path = path;
        record(item);
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        if (count <= 0) return;
        QtPaintItem item = withState(QtPaintItem::Kind::Path);
        item.path.moveTo(points[0]);
        for (int i = 1; i < count; ++i) item.path.lineTo(points[i]);
        if (mode == PolylineMode)
            item.brush = Qt::NoBrush;
        else
            item.path.closeSubpath();
        item.path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        record(item);
    }

    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override {
        drawImage(target, pixmap.toImage(), source, Qt::AutoColor);
    }

    void drawImage(const QRectF& target, const QImage& image, const QRectF& source, Qt::ImageConversionFlags) override {
        QtPaintItem item = withState(QtPaintItem::Kind::Image);
        item.image = image;
        item.target = target;
        item.source = source;
        record(item);
    }

    // Text is kept as positioned glyphs, so it plays back exactly as laid out
    // here whatever device draws it, and stays text in PDF.
    void drawTextItem(const QPointF& position, const QTextItem& textItem) override {
        QtPaintItem item = withState(QtPaintItem::Kind::Text);
        item.position = position;
        item.text = textItem.text();
        const QFont font = textItem.font();
        QRawFont raw = QRawFont::fromFont(font);
        if (!raw.isValid() || item.text.isEmpty()) return;
        if (font.pixelSize() <= 0 && font.pointSizeF() > 0) raw.setPixelSize(font.pointSizeF() * dpi_ / 72.0);
        const QList<quint32> glyphs = raw.glyphIndexesForString(item.text);
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
        double natural = 0;
        for (const QPointF& a : advances) natural += a.x();
        // Spread to the width the layout gave the run (spacing, justification).
        const double stretch = natural > 0 && textItem.width() > 0 ? textItem.width() / natural : 1.0;
        QList<QPointF> positions;
        positions.reserve(glyphs.size());
        double x = 0;
        for (const QPointF& a : advances) {
            positions.append(QPointF(x, 0));
            x += a.x() * stretch;
        }
        item.glyphs.setRawFont(raw);
        item.glyphs.setGlyphIndexes(glyphs);
        item.glyphs.setPositions(positions);
        record(item);
    }

private:
    QtPaintItem withState(QtPaintItem::Kind kind) const {
        QtPaintItem item;
        item.kind = kind;
        const QPainter* p = painter();
        item.pen = p->pen();
        item.brush = p->brush();
        item.transform = p->combinedTransform();
        item.opacity = p->opacity();
        item.antialiased = p->testRenderHint(QPainter::Antialiasing);
        if (p->hasClipping()) item.clip = item.transform.map(p->clipPath());
        return item;
    }

    void record(const QtPaintItem& item) {
        if (dc_) dc_->execute(OpQtPaint{Ref<QtPaintItem>{&item, 0}});
    }

    MetafileDC* dc_;
    int dpi_;
};

MetafilePaintDevice::MetafilePaintDevice(TMetafile* picture, int width, int height, int dpi)
    : picture_(picture),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      dpi_(std::max(1, dpi)),
      dc_(std::make_unique<MetafileDC>(DeviceCaps::forPixels(width_, height_, dpi_, dpi_))),
      engine_(std::make_unique<RecordingPaintEngine>(dc_.get(), dpi_)) {
    if (picture_) {
        picture_->setReference(dc_->caps());
        picture_->SetWidth(width_);
        picture_->SetHeight(height_);
    }
}

MetafilePaintDevice::~MetafilePaintDevice() { finish(); }

void MetafilePaintDevice::finish() {
    if (!dc_) return;
    engine_->detach();
    if (picture_) {
        auto data = dc_->data();
        data->shrink();
        picture_->setRecording(std::move(data), dc_->caps());
    }
    dc_.reset();
}

QPaintEngine* MetafilePaintDevice::paintEngine() const { return engine_.get(); }

int MetafilePaintDevice::metric(PaintDeviceMetric m) const {
    switch (m) {
        case PdmWidth: return width_;
        case PdmHeight: return height_;
        case PdmWidthMM: return int(std::lround(width_ * 25.4 / dpi_));
        case PdmHeightMM: return int(std::lround(height_ * 25.4 / dpi_));
        case PdmNumColors: return 1 << 24;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return dpi_;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}

}  // namespace kvplatform
