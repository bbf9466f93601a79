// The settings file and the user papers on a full disk (a small tmpfs filled
// to the last block): False, and the files already there stay whole. Skipped
// without root.
#include "SetPrinterTestSupport.h"

#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/printing/Spooler.h"
#include "tests/support/SmallDisk.h"

#include <QFile>

using namespace kvplatform;

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SettingsOnAFullDisk : public SetPrinterTest {
protected:
    void SetUp() override {
        SetPrinterTest::SetUp();
        if (!disk_.mounted()) GTEST_SKIP() << disk_.why();
    }
    SmallDisk disk_{64};
};

TEST_F(SettingsOnAFullDisk, SaveToFileReturnsFalseAndKeepsTheOldFile) {
    const QString file = disk_.path(QStringLiteral("settings.kvp"));
    TkvSetPrinter settings(nullptr);
    settings.SetName(QStringLiteral("Saved"));
    settings.SetCopies(2);
    ASSERT_TRUE(settings.SaveToFile(file));
    const QByteArray before = contents(file);
    ASSERT_GT(before.size(), 100);

    disk_.fill();
    settings.SetCopies(5);
    EXPECT_FALSE(settings.SaveToFile(file)) << "a full disk was reported as saved";
    EXPECT_EQ(contents(file), before);

    TkvSetPrinter loaded(nullptr);
    ASSERT_TRUE(loaded.LoadFromFile(file));
    EXPECT_EQ(loaded.Copies(), 2);
    disk_.makeRoom();
    EXPECT_TRUE(settings.SaveToFile(file));
    // A file that cannot be made at all still raises the platform's error.
    EXPECT_THROW(settings.SaveToFile(disk_.path(QStringLiteral("missing/settings.kvp"))), EFCreateError);
}

TEST_F(SettingsOnAFullDisk, AUserPaperThatCannotBeStoredLeavesTheOthers) {
    SetFormDatabasePath(disk_.path(QStringLiteral("forms.json")));
    TkvSetPrinter settings(nullptr);
    settings.SetPrinterName(QStringLiteral("Laser 600x1200"));
    ASSERT_TRUE(settings.SetUserPaper(QStringLiteral("伝票 100x200"), 1000, 2000));
    const QByteArray before = contents(disk_.path(QStringLiteral("forms.json")));
    ASSERT_FALSE(before.isEmpty());

    disk_.fill();
    // The result follows the page size the printer reports (it takes custom
    // sizes); the form database must simply stay as it was.
    settings.SetUserPaper(QStringLiteral("封筒 120x235"), 1200, 2350);
    EXPECT_EQ(contents(disk_.path(QStringLiteral("forms.json"))), before);
    EXPECT_GE(settings.PaperList()->IndexOf(QStringLiteral("伝票 100x200")), 0);
}

}  // namespace
