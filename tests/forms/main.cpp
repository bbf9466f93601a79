// Widgets need a QApplication; offscreen runs them without a display.
#include "kvprev/platform/ui/Application.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace kvplatform;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Forms go while the window system is still there.
    Application()->DestroyComponents();
    return result;
}
