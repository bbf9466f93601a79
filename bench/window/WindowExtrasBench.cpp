// Facing-page paging renders two pages and plays both; Ctrl+wheel zoom only
// plays the picture at a new size and scrolls to keep the point under the
// cursor. Each is timed from the event to the repainted window.
#include "bench/window/WindowExtrasBench.h"

#include "platform/forms/ScrollBox.h"
#include "platform/forms/SpeedButton.h"
#include "window/kvPrevFrm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

void timeAndReport(TkvPrevForm& window, const char* what, int runs, const std::function<void(int)>& action) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        action(i);
        window.Widget()->repaint();
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %6.1f ms   max %6.1f ms   (%zu runs)\n", what, ms[ms.size() / 2], ms.back(), ms.size());
}

}  // namespace

void BenchFacingPaging(TkvPrevForm& window, int rounds) {
    window.SetFacing(true);
    window.PageWholeBtnClick(nullptr);
    timeAndReport(window, "next / prior facing pair, whole pair", 2 * rounds, [&](int i) {
        (i % 2 == 0 ? window.NextPageBtn : window.PriorPageBtn)->Click();
    });
    window.SetFacing(false);
}

void BenchCtrlWheelZoom(TkvPrevForm& window, int rounds) {
    window.PageWidthBtnClick(nullptr);
    QWidget* view = window.ScrollBox1->ClientWidget();
    const QPointF at(view->width() / 3.0, view->height() / 3.0);
    timeAndReport(window, "Ctrl+wheel zoom up / down, from page width", 2 * rounds, [&](int i) {
        QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, i % 2 == 0 ? 120 : -120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &wheel);
    });
    window.PageWholeBtnClick(nullptr);
}
