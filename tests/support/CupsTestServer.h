#pragma once
// The private print server of the CUPS tests (scripts/cups-test-server.sh), as
// a GoogleTest environment: started as root on a Unix socket only this user
// can reach, with one queue, stopped by its pid at the end. With reuseRunning, a server the test command
// already started (CUPS_SERVER) is used instead.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

// Runs a program; its output and error output together.
inline QString RunProgram(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode != nullptr) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

class CupsTestServer : public ::testing::Environment {
public:
    static QString Queue() { return QStringLiteral("KVTEST"); }

    // tools: programs the tests need besides cupsd.
    CupsTestServer(QStringList tools, bool reuseRunning) : tools_(std::move(tools)), reuseRunning_(reuseRunning) {}

    void SetUp() override {
        if (reuseRunning_ && !qEnvironmentVariableIsEmpty("CUPS_SERVER")) {
            server_ = qEnvironmentVariable("CUPS_SERVER");
            cupsSetServer(server_.toUtf8().constData());
            ready_ = true;
            return;
        }
        if (geteuid() != 0) {
            why_ = "not running as root: the test scheduler needs root";
            return;
        }
        for (const QString& tool : QStringList{QStringLiteral("cupsd")} + tools_)
            if (QStandardPaths::findExecutable(tool, {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}).isEmpty()) {
                why_ = tool.toStdString() + " is not installed (packages cups, poppler-utils)";
                return;
            }
        int code = 0;
        const QString out = RunProgram(script(), {QStringLiteral("start"), dir_.path(), Queue()}, &code);
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("CUPS_SERVER=(\\S+)")).match(out);
        if (code != 0 || !m.hasMatch()) {
            why_ = "the test scheduler did not start: " + out.toStdString();
            return;
        }
        server_ = m.captured(1);
        startedHere_ = true;
        qputenv("CUPS_SERVER", server_.toUtf8());
        cupsSetServer(server_.toUtf8().constData());
        ready_ = true;
    }

    void TearDown() override {
        if (startedHere_) RunProgram(script(), {QStringLiteral("stop"), dir_.path()});
    }

    bool ready() const { return ready_; }
    const std::string& why() const { return why_; }
    // Where the queue writes each job's PDF (a server started here).
    QString output() const { return dir_.filePath(QStringLiteral("out/KVTEST.pdf")); }
    const QString& server() const { return server_; }
    // The scheduler's pid (a server started here), else 0.
    pid_t pid() const {
        QFile file(dir_.filePath(QStringLiteral("cupsd.pid")));
        return startedHere_ && file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().trimmed().toInt()) : 0;
    }

private:
    static QString script() { return QStringLiteral(KV_SOURCE_DIR "/scripts/cups-test-server.sh"); }
    QStringList tools_;
    bool reuseRunning_;
    QTemporaryDir dir_;
    QString server_;
    bool ready_ = false;
    bool startedHere_ = false;
    std::string why_;
};
