// Draws a two-page document in page units of 0.1 mm, opens the preview
// window on it and prints the page count. With --close it closes the window
// again at once (headless runs: QT_QPA_PLATFORM=offscreen).
#include <kvprev/platform/forms/Form.h>
#include <kvprev/platform/ui/Application.h>
#include <kvprev/recorder/kvPrev.h>
#include <kvprev/window/kvPrevFrm.h>

#include <QApplication>
#include <QString>

#include <cstdio>

using namespace kvplatform;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool closeAtOnce = app.arguments().contains(QStringLiteral("--close"));

    TForm* mainForm = nullptr;
    Application()->CreateForm(mainForm);
    RegisterPreviewWindow();

    TkvPrev prev(mainForm);
    prev.SetTitle(QStringLiteral("見積書"));
    prev.BeginDoc();
    prev.Canvas()->Font().SetName(QStringLiteral("ＭＳ 明朝"));
    prev.Canvas()->TextOut(200, 300, QStringLiteral("御見積書"));
    prev.Canvas()->Rectangle(200, 400, 1900, 1400);
    prev.NewPage();
    prev.Canvas()->TextOut(200, 300, QStringLiteral("2 頁目"));
    prev.EndDoc();

    prev.Show();
    const bool shown = prev.Form() != nullptr && prev.Form()->Visible();
    std::printf("pages: %d, preview window %s\n", prev.PageCount(), shown ? "open" : "not open");
    if (!shown || prev.PageCount() != 2) return 1;
    if (closeAtOnce) {
        prev.Close();
        return 0;
    }
    return app.exec();
}
