// The demo from end to end, headless: the button opens the preview window on
// the chart page, and the page prints to the built-in PDF printer.
#include "demo/ChartUnit.h"
#include "demo/Unit1.h"
#include "kvprev/platform/forms/StatusBar.h"
#include "kvprev/platform/graphics/MetafileData.h"
#include "kvprev/platform/graphics/OpDump.h"
#include "kvprev/platform/printing/DialogScript.h"
#include "kvprev/platform/ui/Application.h"
#include "kvprev/platform/ui/MessageBox.h"
#include "kvprev/window/kvPrevFrm.h"
#include "tests/support/PdfPrinterTest.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace kvplatform;

namespace {

class Demo : public PdfPrinterTest {
protected:
    void SetUp() override {
        RegisterPreviewWindow();
        PdfPrinterTest::SetUp();
    }
    void TearDown() override {
        delete Form1;
        delete ChartForm;
        Form1 = nullptr;
        ChartForm = nullptr;
        PdfPrinterTest::TearDown();
    }
    void start() {
        Form1 = NewForm<TForm1>(nullptr);
        ChartForm = NewForm<TChartForm>(nullptr);
        Form1->Show();
    }
    // Clicks Button1; `whileOpen` runs once the modal preview window shows, then closes it.
    void pressButton(const std::function<void(TkvPrevForm&)>& whileOpen) {
        // The button's handler pumps events while it records, so wait for the
        // window rather than act on the first turn of the loop.
        bool ran = false;
        int tries = 0;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* window = dynamic_cast<TkvPrevForm*>(Form1->kvPrev1->Form());
            if (!window || !window->Visible() || statusText(*window).isEmpty()) {
                if (++tries > 500) Application()->Terminate();  // never hang the test run
                return;
            }
            poll.stop();
            whileOpen(*window);
            ran = true;
            window->CloseBtnClick(window);
        });
        poll.start();
        // As a person does: the mouse on the button where the stored form puts it.
        QTest::mouseClick(Form1->Button1->Widget(), Qt::LeftButton);
        poll.stop();
        EXPECT_TRUE(ran);
    }
    static QString statusText(TkvPrevForm& w) { return w.StatusBar->Panels()[0]->Text(); }
};

TEST_F(Demo, TheButtonShowsTheChartPageAndItPrintsToPdf) {
    start();
    QString status;
    QStringList page;
    pressButton([&](TkvPrevForm& w) {
        status = statusText(w);
        page = DumpPictureDeep(*Form1->kvPrev1->StoredPage(1)->Handle());
        // The README's screenshot: KV_SCREENSHOT=docs/demo-preview.png
        if (qEnvironmentVariableIsSet("KV_SCREENSHOT")) w.GetFormImage().save(qEnvironmentVariable("KV_SCREENSHOT"));
    });
    EXPECT_TRUE(status.startsWith(QStringLiteral(" Page  1/1  A4"))) << status.toStdString();
    EXPECT_EQ(page.filter(QStringLiteral("Rectangle 200,300,1900,1394")).size(), 1);
    EXPECT_EQ(page.filter(QStringLiteral("PlayMetafile 200,300,1900,1394")).size(), 1);
    // Qt splits text into runs by script; joined in drawing order they read as drawn.
    QString text;
    for (const QString& op : page)
        if (op.trimmed().startsWith(QStringLiteral("QtPaint text"))) text += op.section(QLatin1Char('\''), 1, -2);
    for (const char16_t* label :
         {u"東京都 1231", u"大阪府 881", u"神奈川県 869", u"愛知県 716", u"埼玉県 703", u"その他 8362"})
        EXPECT_EQ(text.count(QString::fromUtf16(label)), 1) << QString::fromUtf16(label).toStdString();
    EXPECT_GE(page.filter(QStringLiteral("QtPaint path")).size(), 6);  // the six slices and more

    // Again: a fresh chart of six slices, and this time print from the window.
    pressButton([&](TkvPrevForm& w) {
        EXPECT_EQ(ChartForm->PieSeries1().Count(), 6);
        QueueDialogAnswer([](QDialog&) { return true; });
        w.PrintBtnClick(&w);
    });
    QString printed;
    printedText(QStringLiteral("demo.pdf"), {}, printed);
    if (HasFatalFailure() || IsSkipped()) return;
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty()) GTEST_SKIP() << "pdfinfo is not installed";
    const QString info = ToolOutput(pdfinfo, {pdfPath(QStringLiteral("demo.pdf"))}).value_or(QString());
    EXPECT_TRUE(info.simplified().contains(QStringLiteral("Pages: 1"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
    printed = printed.simplified().remove(QLatin1Char(' '));
    for (const char16_t* label : {u"東京都1231", u"大阪府881", u"神奈川県869", u"愛知県716", u"埼玉県703",
                                  u"その他8362", u"都道府県別の推計人口"})
        EXPECT_TRUE(printed.contains(QString::fromUtf16(label))) << QString::fromUtf16(label).toStdString() << "\n"
                                                                 << printed.toStdString();
}

TEST_F(Demo, WithoutPrintersThePageShowsOnTheStoredPaperAndPrintingSaysSo) {
    SetSpoolerConfiguration(QStringLiteral(KV_TEST_DATA "/printers/empty.json"));
    start();
    TMessageBoxRecorder boxes;
    QString status;
    int width = 0, height = 0;
    pressButton([&](TkvPrevForm& w) {
        status = statusText(w);
        width = Form1->kvPrev1->PaperWidth();
        height = Form1->kvPrev1->PaperHeight();
        w.PrintBtnClick(&w);
    });
    EXPECT_EQ(width, 2099);
    EXPECT_EQ(height, 2968);
    EXPECT_TRUE(status.startsWith(QStringLiteral(" Page  1/1"))) << status.toStdString();
    bool reported = false;
    for (const MessageBoxCall& call : boxes.Calls())
        reported |= call.Text == QStringLiteral("プリンタがインストールされていないので印刷できません．　　");
    EXPECT_TRUE(reported);
}

}  // namespace
