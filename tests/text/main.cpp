// QRawFont needs a GUI application. The tests are headless: without a platform
// named (as when CTest lists the tests), the offscreen one is used.
#include "kvprev/platform/text/FontAvailability.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdio>

using namespace kvplatform;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Without fonts every test here would fail on its own; say why once.
    if (!TextFacesInstalled()) {
        std::fprintf(stderr, "no installed font can draw text (fonts-ipafont-gothic, fonts-ipafont-mincho)\n");
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
