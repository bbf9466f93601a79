#pragma once
// Preview components with their windows on the virtual printers of a
// fixture, driven headless; message boxes are recorded, not shown, and
// themes are off unless a test turns them on.
#include "kvprev/platform/ui/MessageBox.h"
#include "kvprev/recorder/kvPrev.h"
#include "kvprev/window/kvPrevFrm.h"

#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kvplatform {
class TControl;
}

class PreviewWindowTest : public ::testing::Test {
protected:
    // Printers "Dot 180 Tractor" (the default, A4), "Laser 600x1200",
    // "Office" and others.
    void SetUp() override;
    void TearDown() override;
    void usePrinters(const char* fixture);  // a file of tests/data/printers

    // A component named kvPrev1.
    std::unique_ptr<TkvPrev> makePrev();
    // Records pages that say "page n" (recorded mode).
    static void recordPages(TkvPrev& prev, int count);
    // Shows the window modelessly with a client area of that size (the page
    // area is then 80 pixels lower: tool bar 54, status bar 26).
    static TkvPrevForm* showModeless(TkvPrev& prev, int clientWidth = 878, int clientHeight = 521);
    // Runs f once a modal loop runs (not in the pumps before it).
    static void whenModal(std::function<void()> f);
    // Runs `during` inside the modal loop of prev.ShowModal(), then closes.
    static void showModalDoing(TkvPrev& prev, const std::function<void(TkvPrevForm&)>& during);

    static QRect boundsOf(const kvplatform::TControl* control);
    static void click(kvplatform::TControl* button);
    // Pages the virtual printer received in its last job, and the printer's name.
    static int printedPageCount();
    static QString lastJobPrinter();
    static int jobCount();

    QTemporaryDir dir_;
    kvplatform::TMessageBoxRecorder boxes_;
};
