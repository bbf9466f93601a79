#include "demo/TeeChart.h"

#include "kvprev/platform/graphics/MetafilePaintDevice.h"
#include "kvprev/platform/text/FaceSubstitution.h"

#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadialGradient>

#include <algorithm>

using namespace kvplatform;

namespace {

// A face as the stored forms name it, at a height in pixels.
QFont chartFont(const QString& face, int pixelHeight) {
    QFont font(SubstituteFaceName(face));
    font.setPixelSize(pixelHeight);
    return font;
}

}  // namespace

void TPieSeries::Clear() { series_->clear(); }

int TPieSeries::Count() const { return int(series_->count()); }

void TPieSeries::Add(double value, const QString& label, TColor color) {
    auto* slice = new QPieSlice(label, value);
    const QColor c = ToQColor(color);
    // A radial gradient from a light centre to the slice's colour.
    QRadialGradient gradient(QPointF(0.5, 0.5), 0.5);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, c.lighter(160));
    gradient.setColorAt(1, c);
    slice->setBrush(gradient);
    slice->setPen(Qt::NoPen);  // no frame around the pie
    // Marks: label and value, transparent, no frame, black arrows.
    slice->setLabel(QStringLiteral("%1 %2").arg(label).arg(value));
    slice->setLabelVisible(true);
    slice->setLabelPosition(QPieSlice::LabelOutside);
    slice->setLabelFont(chartFont(QStringLiteral("ＭＳ Ｐゴシック"), 15));
    slice->setLabelColor(Qt::black);
    slice->setLabelArmLengthFactor(0.12);
    series_->append(slice);
}

TChart::TChart(int width, int height)
    : scene_(std::make_unique<QGraphicsScene>()),
      chart_(new QChart),
      pie_(new QPieSeries),
      width_(width),
      height_(height) {
    scene_->addItem(chart_);
    chart_->addSeries(pie_.series());
    chart_->legend()->hide();
    chart_->setBackgroundBrush(ToQColor(15658734));
    chart_->setBackgroundPen(QPen(Qt::black, 1));
    chart_->setBackgroundRoundness(0);
    chart_->setMargins(QMargins(2, 2, 2, 2));
    chart_->layout()->setContentsMargins(1, 1, 1, 1);
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->setTitle(QStringLiteral("都道府県別の推計人口(万人) 平成15年10月1日現在<br>&nbsp;"));
    chart_->setTitleFont(chartFont(QStringLiteral("ＭＳ ゴシック"), 19));
    chart_->setTitleBrush(Qt::black);
    SetSize(width, height);
}

TChart::~TChart() = default;

void TChart::SetSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    chart_->setGeometry(QRectF(0, 0, width_, height_));
}

void TChart::applyPieSize() {
    // Fixed radii: the pie stays circular at the smaller of the two, less the
    // room its outside labels need, since labels outside the plot area are cut.
    constexpr int kLabelRoom = 24;
    const int r = std::min(pie_.CustomXRadius() > 0 ? pie_.CustomXRadius() : 1 << 20,
                           pie_.CustomYRadius() > 0 ? pie_.CustomYRadius() : 1 << 20);
    chart_->layout()->activate();
    const QRectF plot = chart_->plotArea();
    const double room = std::min(plot.width(), plot.height());
    pie_.series()->setPieSize(r < (1 << 20) && room > 0 ? std::clamp(2.0 * (r - kLabelRoom) / room, 0.1, 0.8) : 0.7);
}

std::unique_ptr<TMetafile> TChart::TeeCreateMetafile(bool, const RECT& rect) {
    const int w = std::max(1, int(rect.right - rect.left));
    const int h = std::max(1, int(rect.bottom - rect.top));
    SetSize(w, h);
    applyPieSize();
    // The chart lays out new slices in posted events; let them run before painting.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    auto picture = std::make_unique<TMetafile>();
    {
        MetafilePaintDevice device(picture.get(), w, h);
        QPainter painter(&device);
        painter.setRenderHint(QPainter::Antialiasing);
        scene_->render(&painter, QRectF(0, 0, w, h), QRectF(0, 0, w, h));
    }
    return picture;
}
