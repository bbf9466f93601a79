// The driver's dialog (DocumentPropertiesW mode 14), answered by script.
#include "PrintingTestSupport.h"

#include "kvprev/platform/printing/DialogScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QSpinBox>

using namespace kvplatform;

namespace {

void choose(QDialog& dialog, const char* name, int value) {
    auto* combo = dialog.findChild<QComboBox*>(QLatin1String(name));
    ASSERT_NE(combo, nullptr) << name;
    const int index = combo->findData(value);
    ASSERT_GE(index, 0) << name << " has no item " << value;
    combo->setCurrentIndex(index);
}

class DriverDialog : public SpoolerTest {
protected:
    LONG prompt(const QString& printer, GlobalBlock& block) {
        ScopedPrinter handle(printer, 0);
        GlobalLockGuard lock(block.get());
        auto* dm = lock.as<DEVMODEW>();
        return DocumentPropertiesW(nullptr, handle.get(), nullptr, dm, dm, DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER);
    }
};

TEST_F(DriverDialog, IsWideEnoughForItsWholeTitle) {
    int width = 0, titleWidth = 0;
    QueueDialogAnswer([&](QDialog& d) {
        QFont bold = d.font();
        bold.setBold(true);
        titleWidth = QFontMetrics(bold).horizontalAdvance(d.windowTitle());
        width = d.width();
        return false;
    });
    GlobalBlock block = BlockWith(DefaultsThroughSpooler(QStringLiteral("Laser 600x1200")));
    EXPECT_EQ(prompt(QStringLiteral("Laser 600x1200"), block), IDCANCEL);
    // The title and, beside it, the title bar's icon and three buttons.
    EXPECT_GE(width, titleWidth + 100);
}

TEST_F(DriverDialog, ConfirmedChoicesLandInTheDeviceMode) {
    QString title;
    QueueDialogAnswer([&](QDialog& d) {
        title = d.windowTitle();
        choose(d, "paper", DMPAPER_A3);
        choose(d, "bin", DMBIN_LOWER);
        choose(d, "orientation", DMORIENT_LANDSCAPE);
        choose(d, "color", DMCOLOR_MONOCHROME);
        choose(d, "duplex", DMDUP_HORIZONTAL);
        d.findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(3);
        d.findChild<QCheckBox*>(QStringLiteral("collate"))->setChecked(true);
        return true;
    });
    GlobalBlock block = BlockWith(DefaultsThroughSpooler(QStringLiteral("Laser 600x1200")));
    EXPECT_EQ(prompt(QStringLiteral("Laser 600x1200"), block), IDOK);
    EXPECT_EQ(title, QStringLiteral("Laser 600x1200 のドキュメント プロパティ"));

    const DEVMODEW dm = DevModeHeader(BytesOf(block.get()));
    EXPECT_EQ(dm.dmPaperSize, DMPAPER_A3);
    EXPECT_EQ(dm.dmPaperWidth, 2970) << "the size follows the chosen paper";
    EXPECT_EQ(dm.dmDefaultSource, DMBIN_LOWER);
    EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(dm.dmColor, DMCOLOR_MONOCHROME);
    EXPECT_EQ(dm.dmDuplex, DMDUP_HORIZONTAL);
    EXPECT_EQ(dm.dmCopies, 3);
    EXPECT_EQ(dm.dmCollate, DMCOLLATE_TRUE);
}

TEST_F(DriverDialog, CancelLeavesTheDeviceModeAlone) {
    QueueDialogAnswer([](QDialog& d) {
        choose(d, "paper", DMPAPER_A3);
        return false;
    });
    GlobalBlock block = BlockWith(DefaultsThroughSpooler(QStringLiteral("Laser 600x1200")));
    const DevModeBytes before = BytesOf(block.get());
    EXPECT_EQ(prompt(QStringLiteral("Laser 600x1200"), block), IDCANCEL);
    EXPECT_EQ(BytesOf(block.get()), before);
    EXPECT_EQ(PendingDialogAnswers(), 0u);
}

TEST_F(DriverDialog, WhatTheDriverLacksIsDisabled) {
    bool orientationEnabled = true, binEnabled = true, copiesEnabled = false;
    QueueDialogAnswer([&](QDialog& d) {
        orientationEnabled = d.findChild<QComboBox*>(QStringLiteral("orientation"))->isEnabled();
        binEnabled = d.findChild<QComboBox*>(QStringLiteral("bin"))->isEnabled();
        copiesEnabled = d.findChild<QSpinBox*>(QStringLiteral("copies"))->isEnabled();
        return true;
    });
    GlobalBlock block = BlockWith(DefaultsThroughSpooler(QStringLiteral("Label Fixed")));
    EXPECT_EQ(prompt(QStringLiteral("Label Fixed"), block), IDOK);
    EXPECT_FALSE(orientationEnabled);
    EXPECT_FALSE(binEnabled);
    EXPECT_TRUE(copiesEnabled);
    EXPECT_EQ(DevModeHeader(BytesOf(block.get())).dmOrientation, DMORIENT_PORTRAIT);
}

}  // namespace
