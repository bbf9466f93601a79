#pragma once
// A QPaintDevice whose QPainter drawing is recorded into a vector picture, so
// that anything Qt draws (a chart, a widget's rendering) lands on a page as
// vectors and text rather than as a bitmap.
#include "kvprev/platform/graphics/Metafile.h"
#include "kvprev/platform/graphics/MetafileData.h"

#include <QPaintDevice>

#include <memory>

namespace kvplatform {

class RecordingPaintEngine;

class MetafilePaintDevice : public QPaintDevice {
public:
    // The picture gets the recording when the device finishes (or is freed); it
    // measures width x height pixels at dpi.
    MetafilePaintDevice(TMetafile* picture, int width, int height, int dpi = 96);
    ~MetafilePaintDevice() override;
    MetafilePaintDevice(const MetafilePaintDevice&) = delete;
    MetafilePaintDevice& operator=(const MetafilePaintDevice&) = delete;

    // Hands the recording to the picture; later drawing is not recorded.
    void finish();
    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    TMetafile* picture_;
    int width_, height_, dpi_;
    std::unique_ptr<MetafileDC> dc_;
    std::unique_ptr<RecordingPaintEngine> engine_;
};

}  // namespace kvplatform
