// The printer-settings component on a real CUPS queue: the private scheduler
// of scripts/cups-test-server.sh. The test command may have started it and
// exported CUPS_SERVER; otherwise it is started here when running as root.
// Skipped when neither is possible.
#include "kvprev/platform/printing/Printer.h"
#include "kvprev/platform/printing/Spooler.h"
#include "kvprev/printer/kvSetPrinter.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "tests/support/CupsTestServer.h"
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

using namespace kvplatform;

namespace {

const QString queue = CupsTestServer::Queue();

CupsTestServer* server = nullptr;

ipp_jstate_t waitForJob(int jobId) {
    QDeadlineTimer deadline(60000);
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    while (!deadline.hasExpired()) {
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
        for (int i = 0; i < n; ++i)
            if (jobs[i].id == jobId) state = jobs[i].state;
        cupsFreeJobs(n, jobs);
        if (state >= IPP_JSTATE_STOPPED) return state;
        QThread::msleep(100);
    }
    return state;
}

// The job's attributes as the scheduler holds them.
struct JobAttributes {
    explicit JobAttributes(int jobId) {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        char uri[256];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", jobId);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        response.reset(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/jobs/"));
    }
    int integer(const char* name) const {
        ipp_attribute_t* a = response ? ippFindAttribute(response.get(), name, IPP_TAG_ZERO) : nullptr;
        return a != nullptr ? ippGetInteger(a, 0) : -1;
    }
    QString text(const char* name) const {
        ipp_attribute_t* a = response ? ippFindAttribute(response.get(), name, IPP_TAG_ZERO) : nullptr;
        const char* s = a != nullptr ? ippGetString(a, 0, nullptr) : nullptr;
        return s != nullptr ? QString::fromUtf8(s) : QString();
    }

    struct Free {
        void operator()(ipp_t* p) const { ippDelete(p); }
    };
    std::unique_ptr<ipp_t, Free> response;
};

class CupsSettings : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server->ready()) GTEST_SKIP() << server->why();
        ASSERT_TRUE(temp_.isValid());
        SetFormDatabasePath(temp_.filePath(QStringLiteral("forms.json")));
        UseSystemSpooler();
    }
    void TearDown() override {
        SetSpoolerConfiguration(SpoolerConfiguration{});
        SetFormDatabasePath(QString());
    }
    QTemporaryDir temp_;
};

TEST_F(CupsSettings, SettingsSavedAndLoadedReachTheJob) {
    const QString file = temp_.filePath(QStringLiteral("kvtest.kvp"));
    {
        TkvSetPrinter settings(nullptr);
        settings.SetName(QStringLiteral("Default"));
        settings.SetPrinterName(queue);
        ASSERT_EQ(settings.PrinterName(), queue);
        ASSERT_TRUE(settings.SetPaperNumber(DMPAPER_A4));
        ASSERT_TRUE(settings.SetOrientation(poLandscape));
        settings.SetCopies(2);
        ASSERT_EQ(settings.Copies(), 2);
        EXPECT_GT(settings.PaperWidth(), settings.PaperHeight());
        ASSERT_TRUE(settings.SaveToFile(file));
    }

    // Someone else leaves the printer object on another printer at its defaults.
    const int builtIn = Printer().Printers().indexOf(BuiltInPdfPrinterName());
    ASSERT_GE(builtIn, 0);
    Printer().SetPrinterIndex(builtIn);

    TkvSetPrinter loaded(nullptr);
    ASSERT_TRUE(loaded.LoadFromFile(file));
    EXPECT_EQ(loaded.PrinterName(), queue);
    EXPECT_EQ(loaded.PaperNumber(), DMPAPER_A4);
    EXPECT_EQ(loaded.Orientation(), poLandscape);
    EXPECT_EQ(loaded.Copies(), 2);
    EXPECT_EQ(Printer().Printers()[Printer().PrinterIndex()], queue) << "loading re-applies the settings";

    TPrinter& p = Printer();
    p.SetTitle(QStringLiteral("設定ファイルの試験"));
    p.BeginDoc();
    p.Canvas().TextOut(p.PageWidth() / 10, p.PageHeight() / 10, QStringLiteral("横置き A4 二部"));
    p.EndDoc();
    ASSERT_TRUE(p.LastJob().ok) << p.LastJob().error.toStdString();
    const int jobId = p.LastJob().jobId;
    ASSERT_GT(jobId, 0);
    EXPECT_EQ(waitForJob(jobId), IPP_JSTATE_COMPLETED);

    const JobAttributes job(jobId);
    ASSERT_TRUE(job.response) << cupsLastErrorString();
    EXPECT_EQ(job.integer("copies"), 2);
    EXPECT_EQ(job.integer("orientation-requested"), 4) << "landscape";
    EXPECT_TRUE(job.text("media").contains(QStringLiteral("a4"), Qt::CaseInsensitive))
        << job.text("media").toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    server = new CupsTestServer({}, true);
    ::testing::AddGlobalTestEnvironment(server);
    return RUN_ALL_TESTS();
}
