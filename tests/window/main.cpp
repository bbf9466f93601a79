// Preview windows run headless. A main form exists first, as in a program:
// closing any other window then only closes that window.
#include "kvprev/platform/forms/Form.h"
#include "kvprev/platform/ui/Application.h"
#include "kvprev/window/kvPrevFrm.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace kvplatform;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    TForm* mainForm = nullptr;
    Application()->CreateForm(mainForm);
    mainForm->SetName(QStringLiteral("MainForm"));
    RegisterPreviewWindow();
    const int result = RUN_ALL_TESTS();
    Application()->DestroyComponents();
    return result;
}
