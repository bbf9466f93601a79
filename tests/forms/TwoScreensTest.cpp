// Two screens side by side: the desktop is larger than the primary screen's
// work area, so the centring policies that take one or the other differ.
#include "kvprev/platform/forms/Form.h"
#include "kvprev/platform/ui/Application.h"
#include "kvprev/platform/ui/Screen.h"

#include <QApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

using namespace kvplatform;

namespace {

// Shows one form centred on the desktop and one centred on the work area, then compares each
// position with arithmetic on the screen's own rectangles. main must set the two-screen platform
// before it builds the QApplication, because Qt reads that variable in the constructor.
int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

TEST(TwoScreens, DesktopCenterTakesTheWholeDesktopScreenCenterTheWorkArea) {
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    const RECT desktop = Screen()->DesktopRect(), work = Screen()->WorkAreaRect();
    ASSERT_EQ(width(desktop), 2304);
    ASSERT_EQ(width(work), 1024);

    const std::unique_ptr<TForm> onDesktop(NewForm<TForm>(nullptr));
    // The bounds start at 3, 4 so that a policy which did nothing would fail the checks.
    onDesktop->SetBounds(3, 4, 300, 200);
    onDesktop->SetPosition(poDesktopCenter);
    onDesktop->Show();
    // The desktop is 2304 wide, so the form starts (2304 - 300) / 2 = 1002 from its left edge; the
    // 1024 work area gives 362.
    EXPECT_EQ(onDesktop->Left(), desktop.left + (width(desktop) - 300) / 2);
    EXPECT_EQ(onDesktop->Top(), desktop.top + (height(desktop) - 200) / 2);

    const std::unique_ptr<TForm> onScreen(NewForm<TForm>(nullptr));
    onScreen->SetBounds(3, 4, 300, 200);
    onScreen->SetPosition(poScreenCenter);
    onScreen->Show();
    EXPECT_EQ(onScreen->Left(), work.left + (width(work) - 300) / 2);
    EXPECT_EQ(onScreen->Top(), work.top + (height(work) - 200) / 2);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KV_TEST_DATA "/forms/two-screens.json");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    Application()->DestroyComponents();
    return result;
}
