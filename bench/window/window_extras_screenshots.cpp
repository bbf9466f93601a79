// Writes the README's screenshots of the facing view and of KvPreviewWidget
// in a small Qt application:
//   window_extras_screenshots FACING.png HOST.png
#include "bench/window/BenchSupport.h"

#include "kvprev/recorder/kvPrev.h"
#include "kvprev/window/KvPreviewWidget.h"
#include "kvprev/window/kvPrevFrm.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <cstdio>

using namespace kvplatform;

namespace {

// A four-page report: a heading, lines of text and a table per page.
void recordReport(TkvPrev& prev) {
    prev.BeginDoc();
    for (int p = 1; p <= 4; ++p) {
        TCanvas& c = *prev.Canvas();
        c.Font().SetName(QStringLiteral("ＭＳ 明朝"));
        c.Brush().SetStyle(bsClear);
        c.Font().SetHeight(-70);
        c.TextOut(200, 180, QStringLiteral("月次報告書　第%1章").arg(p));
        c.Pen().SetWidth(4);
        c.MoveTo(200, 290);
        c.LineTo(1900, 290);
        c.Font().SetHeight(-37);
        for (int i = 0; i < 24; ++i)
            c.TextOut(200, 380 + i * 60,
                      QStringLiteral("%1.%2　売上と経費の推移を部門ごとにまとめました。").arg(p).arg(i + 1));
        c.Pen().SetWidth(2);
        for (int r = 0; r <= 6; ++r) {
            c.MoveTo(200, 2000 + r * 100);
            c.LineTo(1900, 2000 + r * 100);
        }
        for (int x = 200; x <= 1900; x += 425) {
            c.MoveTo(x, 2000);
            c.LineTo(x, 2600);
        }
        c.Font().SetHeight(-28);
        c.TextOut(1000, 2860, QStringLiteral("- %1 -").arg(p));
        if (p < 4) prev.NewPage();
    }
    prev.EndDoc();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_extras_screenshots FACING.png HOST.png\n");
        return 2;
    }
    auto app = StartPreviewApplication(argc, argv);
    int result = 0;
    {
        TkvPrev prev(nullptr);
        PrepareScreenshotPreview(prev, QStringLiteral("月次報告書"));
        recordReport(prev);

        TkvPrevForm& window = ShowPreviewWindow(prev, 960, 640);
        window.SetFacing(true);
        window.NextPageBtnClick(nullptr);  // pages 2 and 3
        QCoreApplication::processEvents();
        if (!SaveScreenshot(window.WindowImage(), argv[1])) result = 1;
        ClosePreviewWindow(prev);

        // The widget host in an application's own layout. Closing the window
        // dropped the view size: the document is recorded afresh.
        recordReport(prev);
        QWidget top;
        top.setWindowTitle(QStringLiteral("報告書ビューア"));
        auto* layout = new QHBoxLayout(&top);
        auto* side = new QVBoxLayout;
        auto* pages = new QListWidget(&top);
        for (int p = 1; p <= prev.PageCount(); ++p) pages->addItem(QStringLiteral("第%1章").arg(p));
        auto* zoom = new QLabel(&top);
        side->addWidget(pages);
        side->addWidget(zoom);
        layout->addLayout(side);
        auto* preview = new KvPreviewWidget(&prev, &top);
        layout->addWidget(preview, 1);
        QObject::connect(pages, &QListWidget::currentRowChanged, preview,
                         [preview](int row) { preview->setCurrentPage(row + 1); });
        QObject::connect(preview, &KvPreviewWidget::currentPageChanged, pages,
                         [pages](int page) { pages->setCurrentRow(page - 1); });
        QObject::connect(preview, &KvPreviewWidget::zoomChanged, zoom, [zoom](double percent) {
            zoom->setText(QStringLiteral("表示倍率 %1%").arg(qRound(percent)));
        });
        top.resize(900, 620);
        top.show();
        QCoreApplication::processEvents();
        pages->setCurrentRow(1);
        QCoreApplication::processEvents();
        if (!SaveScreenshot(top.grab().toImage(), argv[2])) result = 1;
    }
    FinishPreviewApplication();
    return result;
}
