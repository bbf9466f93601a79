#pragma once
// Real outputs for device contexts: a raster image for the screen and a PDF
// document, each owning its painter and its painting context.
#include "kvprev/platform/graphics/Canvas.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <memory>

namespace kvplatform {

class PaintDC;

class RasterTarget {
public:
    RasterTarget(int width, int height, int dpi = 96, QColor background = Qt::white);
    ~RasterTarget();
    RasterTarget(const RasterTarget&) = delete;
    RasterTarget& operator=(const RasterTarget&) = delete;

    HDC dc() const;
    TCanvas& canvas() { return canvas_; }
    // Ends drawing and returns the picture; the target draws nothing afterwards.
    QImage finish();

private:
    QImage image_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<PaintDC> dc_;
    TCanvas canvas_;
};

class PdfTarget {
public:
    // A document whose pages are paperWidthMM x paperHeightMM, drawn at dpi device units per inch.
    PdfTarget(const QString& path, double paperWidthMM, double paperHeightMM, int dpi, const QString& title = {});
    ~PdfTarget();
    PdfTarget(const PdfTarget&) = delete;
    PdfTarget& operator=(const PdfTarget&) = delete;

    bool isValid() const { return painter_ && painter_->isActive(); }
    HDC dc() const;
    TCanvas& canvas() { return canvas_; }
    void newPage();
    // Ends the document and writes the file in one piece; false (and
    // error()) when it could not be written, an older file then stays whole.
    bool finish();
    const QString& error() const { return error_; }

private:
    void makeContext();
    QString path_;
    QBuffer buffer_;
    QString error_;
    bool finished_ = false;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<PaintDC> dc_;
    TCanvas canvas_;
    DeviceCaps caps_;
};

}  // namespace kvplatform
