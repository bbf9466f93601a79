// The driver's document-properties dialog (ShowDialog) and the platform's
// printer-setup dialog (ShowSetupDialog), confirmed and cancelled by script.
#include "tests/printer/SetPrinterTestSupport.h"

#include "kvprev/platform/printing/DialogScript.h"

#include <QComboBox>
#include <QSpinBox>

using namespace kvplatform;

namespace {

class SettingsDialogs : public SetPrinterTest {
protected:
    void SetUp() override {
        SetPrinterTest::SetUp();
        settings_.SetPrinterName(QStringLiteral("Laser 600x1200"));
        settings_.SetOnDialogClose(TkvPrtDialogCloseEvent([this](TObject* sender, int id) {
            EXPECT_EQ(sender, &settings_);
            ids_.push_back(id);
        }));
    }
    static void choose(QDialog& dialog, const char* name, int value) {
        auto* combo = dialog.findChild<QComboBox*>(QLatin1String(name));
        ASSERT_NE(combo, nullptr) << name;
        const int index = combo->findData(value);
        ASSERT_GE(index, 0) << name << " has no item " << value;
        combo->setCurrentIndex(index);
    }

    TkvSetPrinter settings_{nullptr};
    std::vector<int> ids_;
};

TEST_F(SettingsDialogs, ConfirmedDriverDialogBecomesTheSavedCopy) {
    settings_.SetCopies(2);
    QueueDialogAnswer([](QDialog& d) {
        EXPECT_EQ(d.findChild<QSpinBox*>(QStringLiteral("copies"))->value(), 2)
            << "the dialog opens on the component's settings";
        choose(d, "orientation", DMORIENT_LANDSCAPE);
        choose(d, "paper", DMPAPER_A3);
        d.findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(4);
        return true;
    });
    EXPECT_TRUE(settings_.ShowDialog());
    EXPECT_EQ(ids_, std::vector<int>{1});
    EXPECT_EQ(settings_.Orientation(), poLandscape);
    EXPECT_EQ(settings_.PaperName(), QStringLiteral("A3"));
    EXPECT_EQ(settings_.Copies(), 4);
    EXPECT_EQ(DevDataRecordOf(SettingsStreamOf(settings_)), PrinterObjectBlock());
    EXPECT_GT(settings_.PaperWidth(), settings_.PaperHeight()) << "the printer object's device context follows";
}

TEST_F(SettingsDialogs, CancelledDriverDialogChangesNothing) {
    const QByteArray before = PrinterObjectBlock();
    QueueDialogAnswer([](QDialog& d) {
        choose(d, "orientation", DMORIENT_LANDSCAPE);
        return false;
    });
    EXPECT_FALSE(settings_.ShowDialog());
    EXPECT_EQ(ids_, std::vector<int>{2});
    EXPECT_EQ(settings_.Orientation(), poPortrait);
    EXPECT_EQ(PrinterObjectBlock(), before);
}

TEST_F(SettingsDialogs, ConfirmedSetupDialogAdoptsItsPrinterQuietly) {
    std::vector<QString> events;
    TObject* showSender = nullptr;
    settings_.SetOnSetupDialogShow(TNotifyEvent([&](TObject* sender) {
        showSender = sender;
        events.push_back(QStringLiteral("show"));
    }));
    settings_.SetOnSetupDialogClose(TNotifyEvent([&](TObject*) { events.push_back(QStringLiteral("close")); }));
    int changes = 0;
    settings_.SetOnPrinterChange(TNotifyEvent([&](TObject*) { ++changes; }));

    // The component's printer is in force when the dialog opens, even after
    // someone else moved the printer object.
    Printer().SetPrinterIndex(0);
    QueueDialogAnswer([](QDialog& d) {
        auto* printer = d.findChild<QComboBox*>(QStringLiteral("printer"));
        EXPECT_EQ(printer->currentText(), QStringLiteral("Laser 600x1200"));
        printer->setCurrentIndex(printer->findData(3));  // Office
        choose(d, "paper", DMPAPER_A5);
        return true;
    });
    ASSERT_TRUE(settings_.ShowSetupDialog());
    EXPECT_EQ(settings_.PrinterName(), QStringLiteral("Office"));
    EXPECT_EQ(settings_.PrinterNumber(), 3);
    EXPECT_EQ(settings_.dsPrinterName(), QStringLiteral("Office"));
    EXPECT_EQ(settings_.PaperNumber(), DMPAPER_A5);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(events, (std::vector<QString>{"show", "close"}));
    EXPECT_NE(showSender, nullptr);
    EXPECT_NE(showSender, &settings_) << "the dialog is the Sender";
    EXPECT_EQ(settings_.ComponentCount(), 0) << "the dialog is freed";

    // The choice is now the saved copy: re-imposed on the next change.
    Printer().SetPrinterIndex(1);
    settings_.SetCopies(2);
    EXPECT_EQ(Printer().Printers()[Printer().PrinterIndex()], QStringLiteral("Office"));
    EXPECT_EQ(PrinterObjectDevMode().dmPaperSize, DMPAPER_A5);
}

TEST_F(SettingsDialogs, CancelledSetupDialogAdoptsNothing) {
    QueueDialogAnswer([](QDialog& d) {
        auto* printer = d.findChild<QComboBox*>(QStringLiteral("printer"));
        printer->setCurrentIndex(printer->findData(3));
        return false;
    });
    EXPECT_FALSE(settings_.ShowSetupDialog());
    EXPECT_EQ(settings_.PrinterName(), QStringLiteral("Laser 600x1200"));
    EXPECT_EQ(settings_.ComponentCount(), 0);
}

}  // namespace
