#pragma once
// Tests that print to the built-in PDF printer and read the PDF back with
// poppler's tools. Jobs land in the fixture's own folder.
#include "kvprev/platform/printing/PrintersFile.h"
#include "kvprev/platform/printing/Spooler.h"
#include "kvprev/platform/printing/VirtualSpooler.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

// stdout of `program args`, or nothing when it does not finish within a minute.
inline std::optional<QString> ToolOutput(const QString& program, const QStringList& args) {
    QProcess tool;
    tool.start(program, args);
    if (!tool.waitForFinished(60000)) return std::nullopt;
    return QString::fromUtf8(tool.readAllStandardOutput());
}

class PdfPrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvplatform::SetFormDatabasePath(dir_.filePath(QStringLiteral("forms.json")));
        kvplatform::SetSpoolerConfiguration(kvplatform::BuiltInPdfConfiguration());
        if (kvplatform::VirtualSpooler* spooler = kvplatform::CurrentVirtualSpooler())
            spooler->setOutputFolder(dir_.path());
    }
    void TearDown() override { kvplatform::SetFormDatabasePath(QString()); }

    // Writes the last job's PDF to `fileName` in the fixture's folder and sets
    // `text` to what pdftotext `options` reads from it. Skips the test when
    // pdftotext is not installed; callers go on only when
    // !HasFatalFailure() && !IsSkipped().
    void printedText(const QString& fileName, const QStringList& options, QString& text) {
        const kvplatform::VirtualSpooler* spooler = kvplatform::CurrentVirtualSpooler();
        ASSERT_TRUE(spooler && !spooler->jobs().empty());
        const QString pdf = pdfPath(fileName);
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(spooler->jobs().back().pdf);
        file.close();
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
        const std::optional<QString> out = ToolOutput(pdftotext, options + QStringList{pdf, QStringLiteral("-")});
        ASSERT_TRUE(out.has_value());
        text = *out;
    }
    QString pdfPath(const QString& fileName) const { return dir_.filePath(fileName); }

    QTemporaryDir dir_;
};
