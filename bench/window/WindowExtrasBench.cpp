// Facing-page paging renders two pages and plays both; Ctrl+wheel zoom only
// plays the picture at a new size and scrolls to keep the point under the
// cursor. Each is timed from the event to the repainted window.
#include "bench/window/WindowExtrasBench.h"

#include "bench/window/BenchSupport.h"

#include "kvprev/platform/forms/ScrollBox.h"
#include "kvprev/platform/forms/SpeedButton.h"
#include "kvprev/window/kvPrevFrm.h"

#include <QCoreApplication>
#include <QWheelEvent>

using namespace kvplatform;

void BenchFacingPaging(TkvPrevForm& window, int rounds) {
    window.SetFacing(true);
    window.PageWholeBtnClick(nullptr);
    ReportTimes("next / prior facing pair, whole pair", TimedRepaints(window, 2 * rounds, [&](int i) {
                    (i % 2 == 0 ? window.NextPageBtn : window.PriorPageBtn)->Click();
                }));
    window.SetFacing(false);
}

void BenchCtrlWheelZoom(TkvPrevForm& window, int rounds) {
    window.PageWidthBtnClick(nullptr);
    QWidget* view = window.ScrollBox1->ClientWidget();
    const QPointF at(view->width() / 3.0, view->height() / 3.0);
    ReportTimes("Ctrl+wheel zoom up / down, from page width", TimedRepaints(window, 2 * rounds, [&](int i) {
                    QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, i % 2 == 0 ? 120 : -120),
                                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
                    QCoreApplication::sendEvent(view, &wheel);
                }));
    window.PageWholeBtnClick(nullptr);
}
