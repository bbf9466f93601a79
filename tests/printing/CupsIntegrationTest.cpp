// Printing through a real CUPS scheduler: a private cupsd (scripts/cups-test-
// server.sh) with a file: queue on the Generic PDF driver. The printer object
// prints to it and the job's output PDF is checked with poppler's tools.
// Needs root (the scheduler runs as root) and cupsd; skipped otherwise.
#include "kvprev/platform/printing/DeviceMetrics.h"
#include "kvprev/platform/printing/Printer.h"
#include "kvprev/platform/printing/Spooler.h"
#include "kvprev/platform/printing/SystemSpooler.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "tests/support/CupsTestServer.h"
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace kvplatform;

namespace {

const QString queue = CupsTestServer::Queue();

CupsTestServer* server = nullptr;

int jobCount(int which) {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, which);
    cupsFreeJobs(n, jobs);
    return n;
}

// Waits until the scheduler has completed the job, so that its file is written.
bool waitForCompletion(int jobId) {
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
        ipp_jstate_t state = IPP_JSTATE_PENDING;
        for (int i = 0; i < n; ++i)
            if (jobs[i].id == jobId) state = jobs[i].state;
        cupsFreeJobs(n, jobs);
        if (state == IPP_JSTATE_COMPLETED) return true;
        if (state >= IPP_JSTATE_STOPPED && state != IPP_JSTATE_COMPLETED) return false;
        QThread::msleep(100);
    }
    return false;
}

class CupsPrinting : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server->ready()) GTEST_SKIP() << server->why();
        UseSystemSpooler();
        const int i = Printer().Printers().indexOf(queue);
        ASSERT_GE(i, 0) << Printer().Printers().join(QStringLiteral(", ")).toStdString();
        Printer().SetPrinterIndex(i);
    }
    void TearDown() override { SetSpoolerConfiguration(SpoolerConfiguration{}); }

    // Two pages: Japanese text in a frame, then a second page.
    void printTwoPages(const QString& title) {
        TPrinter& p = Printer();
        p.SetTitle(title);
        p.BeginDoc();
        const int w = p.PageWidth(), h = p.PageHeight();
        TCanvas& c = p.Canvas();
        c.Font().SetHeight(-120);
        c.Rectangle(w / 10, h / 10, w * 9 / 10, h * 9 / 10);
        c.TextOut(w / 5, h / 5, QStringLiteral("日本語の印刷試験"));
        p.NewPage();
        p.Canvas().Font().SetHeight(-120);
        p.Canvas().TextOut(w / 5, h / 5, QStringLiteral("二頁目の文字"));
        p.EndDoc();
        ASSERT_TRUE(p.LastJob().ok) << p.LastJob().error.toStdString();
        ASSERT_GT(p.LastJob().jobId, 0);
        ASSERT_TRUE(waitForCompletion(p.LastJob().jobId)) << "job " << p.LastJob().jobId << " did not complete";
    }

    QString pageText(int page) {
        return RunProgram(QStringLiteral("pdftotext"),
                          {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                           server->output(), QStringLiteral("-")});
    }
};

TEST_F(CupsPrinting, TheQueueIsListedBeforeTheBuiltInPdfPrinter) {
    const QStringList& names = Printer().Printers();
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names.at(0), queue);
    EXPECT_EQ(names.at(1), BuiltInPdfPrinterName());
    EXPECT_EQ(CurrentSpooler().defaultPrinter(), queue);

    const PrinterDescription& d = Printer().Description();
    EXPECT_EQ(d.backend, PrinterBackendKind::Cups);
    EXPECT_EQ(d.defaults.paper, DMPAPER_A4) << "the queue's media-default";
    ASSERT_NE(d.paper(DMPAPER_A4), nullptr);
    EXPECT_EQ(d.paper(DMPAPER_A4)->margins, (PaperMargins{64, 127, 64, 127})) << "margins from the media database";
    EXPECT_NE(d.paper(DMPAPER_B5), nullptr) << "JIS B5";
    EXPECT_NE(d.paper(DMPAPER_ENV_B5), nullptr) << "ISO B5";
    EXPECT_TRUE(d.supports(DM_DUPLEX | DM_COLOR | DM_COLLATE));

    const DeviceMetrics m = Printer().Metrics();
    EXPECT_EQ(m.logPixelsX, 600);
    EXPECT_EQ(m.physicalOffsetX, 151);  // 6.35 mm, rounded up to 6.4 mm, at 600 dpi
}

TEST_F(CupsPrinting, TwoPagesOfJapaneseTextArriveAsPdf) {
    printTwoPages(QStringLiteral("CUPS 試験"));
    const QString info = RunProgram(QStringLiteral("pdfinfo"), {server->output()});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))))
        << info.toStdString();
    EXPECT_TRUE(pageText(1).contains(QStringLiteral("日本語の印刷試験"))) << pageText(1).toStdString();
    EXPECT_TRUE(pageText(2).contains(QStringLiteral("二頁目の文字"))) << pageText(2).toStdString();
}

TEST_F(CupsPrinting, CopiesAndCollationFromTheDeviceModeReachTheQueue) {
    WCHAR device[512], driver[512], port[512];
    HGLOBAL h = 0;
    Printer().GetPrinter(device, driver, port, h);
    {
        GlobalLockGuard lock(h);
        lock.as<DEVMODEW>()->dmCopies = 2;
        lock.as<DEVMODEW>()->dmCollate = DMCOLLATE_TRUE;
    }
    Printer().SetPrinter(device, driver, port, h);
    printTwoPages(QStringLiteral("collated"));
    EXPECT_TRUE(RunProgram(QStringLiteral("pdfinfo"), {server->output()})
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\b"))));
    // Collated: 1, 2, 1, 2.
    EXPECT_TRUE(pageText(2).contains(QStringLiteral("二頁目")));
    EXPECT_TRUE(pageText(3).contains(QStringLiteral("日本語")));
}

TEST_F(CupsPrinting, ARefusedJobRaisesAndLeavesNoJobBehind) {
    int code = 0;
    RunProgram(QStringLiteral("cupsreject"), {QStringLiteral("-h"), server->server(), queue}, &code);
    ASSERT_EQ(code, 0);
    const int before = jobCount(CUPS_WHICHJOBS_ALL);
    TPrinter& p = Printer();
    p.BeginDoc();
    p.Canvas().TextOut(0, 0, QStringLiteral("x"));
    EXPECT_THROW(p.EndDoc(), EPrinter);
    EXPECT_FALSE(p.Printing());
    EXPECT_FALSE(p.LastJob().ok);
    EXPECT_TRUE(p.LastJob().error.contains(QStringLiteral("CUPS"))) << p.LastJob().error.toStdString();
    EXPECT_EQ(jobCount(CUPS_WHICHJOBS_ACTIVE), 0) << "nothing pending on the queue";
    EXPECT_EQ(jobCount(CUPS_WHICHJOBS_ALL), before);
    RunProgram(QStringLiteral("cupsaccept"), {QStringLiteral("-h"), server->server(), queue});
}

// The scheduler runs as root and its file: queues write as root: another local
// user must not be able to add a queue, nor print to one.
TEST_F(CupsPrinting, AnotherLocalUserCannotReachTheServer) {
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) GTEST_SKIP() << "setpriv is not installed (package util-linux)";
    QTemporaryDir victimDir;
    const QString victim = victimDir.filePath(QStringLiteral("victim"));
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    const QStringList asNobody{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                               QStringLiteral("--clear-groups")};
    int code = 0;
    const QString added =
        RunProgram(setpriv,
                   asNobody + QStringList{QStringLiteral("lpadmin"), QStringLiteral("-h"), server->server(),
                                          QStringLiteral("-p"), QStringLiteral("EVIL"), QStringLiteral("-E"),
                                          QStringLiteral("-v"), QStringLiteral("file://") + victim},
                   &code);
    EXPECT_NE(code, 0) << "lpadmin as nobody: " << added.toStdString();
    const QString printed =
        RunProgram(setpriv,
                   asNobody + QStringList{QStringLiteral("lp"), QStringLiteral("-h"), server->server(),
                                          QStringLiteral("-d"), queue, QStringLiteral("/etc/passwd")},
                   &code);
    EXPECT_NE(code, 0) << "lp as nobody: " << printed.toStdString();
    const QString status = RunProgram(setpriv, asNobody + QStringList{QStringLiteral("lpstat"), QStringLiteral("-h"),
                                                                      server->server(), QStringLiteral("-r")});
    EXPECT_FALSE(status.contains(QStringLiteral("is running"))) << "lpstat as nobody: " << status.toStdString();
    RunProgram(QStringLiteral("lpstat"),
               {QStringLiteral("-h"), server->server(), QStringLiteral("-p"), QStringLiteral("EVIL")}, &code);
    EXPECT_NE(code, 0) << "the queue EVIL exists";
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("kept"));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    server =
        new CupsTestServer({QStringLiteral("lpadmin"), QStringLiteral("pdfinfo"), QStringLiteral("pdftotext")}, false);
    ::testing::AddGlobalTestEnvironment(server);
    return RUN_ALL_TESTS();
}
