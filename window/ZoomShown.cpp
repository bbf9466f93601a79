// The zoom shown in the status bar: the page image's width as a share of the
// paper's real width at the screen's resolution. Panel 1 shows it while the
// application leaves StatusBarText empty; otherwise the page panel's tool tip.
#include "kvprev/platform/forms/Image.h"
#include "kvprev/platform/forms/StatusBar.h"
#include "kvprev/platform/ui/Screen.h"
#include "kvprev/recorder/kvPrev.h"
#include "kvprev/window/kvPrevFrm.h"

#include <cmath>

using namespace kvplatform;

namespace {
constexpr double kPageUnitsPerInch = 254.0;
}  // namespace

double TkvPrevForm::ZoomPercent() const {
    if (!FPrev) return 0.0;
    const int units = FPrev->ViewWidth() > 0 ? FPrev->ViewWidth() : FPrev->PaperWidth();
    if (units <= 0) return 0.0;
    const double realWidth = units / kPageUnitsPerInch * Screen()->PixelsPerInch();
    const double shown = FFacing ? Image1->Width() / 2.0 : Image1->Width();
    return shown / realWidth * 100.0;
}

void TkvPrevForm::ShowZoom() {
    if (!FPrev) return;
    const double percent = ZoomPercent();
    const QString text = QStringLiteral("%1%").arg(std::lround(percent));
    if (FPrev->StatusBarText().isEmpty()) {
        StatusBar->Panels()[1]->SetText(text);
        FPagePanelTip.clear();
    } else {
        FPagePanelTip = QStringLiteral("表示倍率 %1").arg(text);
    }
    if (OnZoomShown) OnZoomShown(percent);
}
