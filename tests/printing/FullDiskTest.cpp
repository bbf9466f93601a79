// Writers on a full disk (a small tmpfs filled to the last block): each one
// reports the failure and leaves the file that was there whole, and works
// again once there is room. Skipped without root.
#include "PrintingTestSupport.h"

#include "kvprev/platform/component/AtomicFile.h"
#include "kvprev/platform/graphics/RenderTargets.h"
#include "kvprev/platform/printing/LastError.h"
#include "kvprev/platform/printing/Printer.h"
#include "kvprev/platform/printing/VirtualSpooler.h"
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QFile>

using namespace kvplatform;

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The files a folder holds, filler and temporary files included.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

class FullDisk : public SpoolerTest {
protected:
    void SetUp() override {
        SpoolerTest::SetUp();
        if (!disk_.mounted()) GTEST_SKIP() << disk_.why();
    }
    SmallDisk disk_{64};
};

TEST_F(FullDisk, AtomicWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    const QString path = disk_.path(QStringLiteral("data.bin"));
    ASSERT_EQ(WriteFileAtomically(path, "old contents"), AtomicWriteStatus::Written);
    disk_.fill();
    QString error;
    EXPECT_EQ(WriteFileAtomically(path, QByteArray(20000, 'n'), &error), AtomicWriteStatus::NotWritten);
    EXPECT_TRUE(error.contains(QStringLiteral("data.bin"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("space"), Qt::CaseInsensitive)) << error.toStdString();
    EXPECT_EQ(contents(path), QByteArray("old contents"));
    EXPECT_EQ(filesIn(disk_.path(QStringLiteral("."))), (QStringList{".filler", "data.bin"}));
    disk_.makeRoom();
    EXPECT_EQ(WriteFileAtomically(path, QByteArray(20000, 'n')), AtomicWriteStatus::Written);
    EXPECT_EQ(contents(path).size(), 20000);
}

TEST_F(FullDisk, AddingAFormKeepsEveryUserPaper) {
    SetFormDatabasePath(disk_.path(QStringLiteral("forms.json")));
    ScopedPrinter admin(QStringLiteral("Laser 600x1200"), PRINTER_ALL_ACCESS);
    ASSERT_TRUE(admin);
    std::u16string first = u"伝票 100x200", second = u"封筒 120x235";
    FORM_INFO_1W form{FORM_USER, first.data(), SIZE{100000, 200000}, RECT{0, 0, 100000, 200000}};
    ASSERT_TRUE(AddFormW(admin.get(), 1, &form)) << GetLastError();
    const QByteArray before = contents(disk_.path(QStringLiteral("forms.json")));
    ASSERT_FALSE(before.isEmpty());

    disk_.fill();
    form.pName = second.data();
    EXPECT_FALSE(AddFormW(admin.get(), 1, &form));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(contents(disk_.path(QStringLiteral("forms.json"))), before);
    EXPECT_TRUE(PaperNames(QStringLiteral("Laser 600x1200")).contains(QStringLiteral("伝票 100x200")));

    disk_.makeRoom();
    EXPECT_TRUE(AddFormW(admin.get(), 1, &form)) << GetLastError();
}

TEST_F(FullDisk, AJobOnAVirtualPrinterRaisesAndLeavesNoEmptyFile) {
    const QString out = disk_.path(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    CurrentVirtualSpooler()->setOutputFolder(out);
    TPrinter& printer = Printer();
    printer.SetPrinterIndex(printer.Printers().indexOf(QStringLiteral("Dot 180 Tractor")));
    disk_.fill();
    printer.SetTitle(QStringLiteral("full"));
    printer.BeginDoc();
    printer.Canvas().TextOut(100, 100, QStringLiteral("x"));
    try {
        printer.EndDoc();
        ADD_FAILURE() << "a job on a full disk was reported as printed";
    } catch (const EPrinter& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("space"), Qt::CaseInsensitive)) << e.what();
    }
    EXPECT_FALSE(printer.LastJob().ok);
    EXPECT_TRUE(filesIn(out).isEmpty()) << filesIn(out).join(' ').toStdString();

    disk_.makeRoom();
    printer.BeginDoc();
    printer.EndDoc();
    EXPECT_TRUE(printer.LastJob().ok) << printer.LastJob().error.toStdString();
    CurrentVirtualSpooler()->setOutputFolder(QString());
}

TEST_F(FullDisk, APdfTargetReportsTheFullDiskAndKeepsTheOldPdf) {
    const QString path = disk_.path(QStringLiteral("page.pdf"));
    {
        PdfTarget pdf(path, 210, 297, 254);
        pdf.canvas().TextOut(100, 100, QStringLiteral("first"));
        ASSERT_TRUE(pdf.finish()) << pdf.error().toStdString();
    }
    const QByteArray before = contents(path);
    ASSERT_GT(before.size(), 100);
    disk_.fill();
    PdfTarget pdf(path, 210, 297, 254);
    pdf.canvas().TextOut(100, 100, QStringLiteral("second"));
    EXPECT_FALSE(pdf.finish());
    EXPECT_TRUE(pdf.error().contains(QStringLiteral("page.pdf"))) << pdf.error().toStdString();
    EXPECT_EQ(contents(path), before);
}

}  // namespace
