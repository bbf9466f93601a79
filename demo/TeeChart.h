#pragma once
// The demo's chart control: a pie chart on Qt Charts with the few operations
// the demo page needs, and its export into a vector picture.
#include "kvprev/platform/base/Color.h"
#include "kvprev/platform/base/GdiTypes.h"
#include "kvprev/platform/graphics/Metafile.h"

#include <QString>

#include <memory>

class QChart;
class QGraphicsScene;
class QPieSeries;

class TPieSeries {
public:
    explicit TPieSeries(QPieSeries* series) : series_(series) {}
    void Clear();
    // Appends one slice, in call order.
    void Add(double value, const QString& label, kvplatform::TColor color);
    int Count() const;
    // Fixed pie radii in screen pixels (0: the chart's own size).
    void SetCustomXRadius(int r) { xRadius_ = r; }
    void SetCustomYRadius(int r) { yRadius_ = r; }
    int CustomXRadius() const { return xRadius_; }
    int CustomYRadius() const { return yRadius_; }
    QPieSeries* series() const { return series_; }

private:
    QPieSeries* series_;
    int xRadius_ = 0;
    int yRadius_ = 0;
};

class TChart {
public:
    TChart(int width, int height);
    ~TChart();
    TChart(const TChart&) = delete;
    TChart& operator=(const TChart&) = delete;

    kvplatform::RECT ClientRect() const { return kvplatform::RECT{0, 0, width_, height_}; }
    void SetSize(int width, int height);
    TPieSeries& PieSeries1() { return pie_; }
    QChart* chart() const { return chart_; }

    // A new vector picture of the whole chart drawn into rect; its Width and
    // Height are the rectangle's (at least 1). The caller owns it.
    std::unique_ptr<kvplatform::TMetafile> TeeCreateMetafile(bool enhanced, const kvplatform::RECT& rect);

private:
    void applyPieSize();
    std::unique_ptr<QGraphicsScene> scene_;
    QChart* chart_;  // owned by the scene
    TPieSeries pie_;
    int width_, height_;
};
