// Choosing the printer: name matching in spooler order, hidden printers,
// default-printer fallbacks, OnPrinterChange, and adopting the printer
// object's state after someone else changed it.
#include "tests/printer/SetPrinterTestSupport.h"

#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/printing/DialogScript.h"

#include <QFile>

#include <memory>

using namespace kvplatform;

namespace {

class PrinterSelection : public SetPrinterTest {
protected:
    void SetUp() override {
        SetPrinterTest::SetUp();
        usePrinters(OwnFixture(QStringLiteral("names.json")));
    }
};

struct NameCase {
    const char* label;
    QString value;
    QString selected;
    int number;
};

TEST_F(PrinterSelection, PrinterNameFindsTheFirstEnumeratedNameInsideTheText) {
    // names.json: 0 "Hidden Laser" (hidden), 1 "Laser", 2 "Laser Color",
    // 3 "Imprimante Éco", 4 "ｐｒｉｎｔｅｒ", 5 "Fallback Plotter" (default).
    const NameCase cases[] = {
        {"exact name", QStringLiteral("Laser"), QStringLiteral("Laser"), 1},
        {"a longer name holding an earlier one", QStringLiteral("Laser Color"), QStringLiteral("Laser"), 1},
        {"ASCII letters in another case", QStringLiteral("my LASER on the desk"), QStringLiteral("Laser"), 1},
        {"a hidden printer's name finds a visible one inside it", QStringLiteral("Hidden Laser"),
         QStringLiteral("Laser"), 1},
        {"non-ASCII letters compare exactly", QStringLiteral("IMPRIMANTE ÉCO"), QStringLiteral("Imprimante Éco"), 3},
        {"É is not folded to é", QStringLiteral("imprimante éco"), QStringLiteral("Fallback Plotter"), 5},
        {"full-width letters are not folded", QStringLiteral("ＰＲＩＮＴＥＲ"), QStringLiteral("Fallback Plotter"), 5},
        {"full-width text with more around it", QStringLiteral("ｐｒｉｎｔｅｒ #2"), QStringLiteral("ｐｒｉｎｔｅｒ"),
         4},
        {"empty text selects the default", QString(), QStringLiteral("Fallback Plotter"), 5},
        {"no match selects the default", QStringLiteral("Plotter"), QStringLiteral("Fallback Plotter"), 5},
    };
    for (const NameCase& c : cases) {
        TkvSetPrinter settings(nullptr);
        settings.SetPrinterName(c.value);
        EXPECT_EQ(settings.PrinterName(), c.selected) << c.label;
        EXPECT_EQ(settings.PrinterNumber(), c.number) << c.label;
        EXPECT_EQ(Printer().PrinterIndex(), c.number) << c.label << ": the printer object follows";
    }
}

TEST_F(PrinterSelection, HiddenPrintersCountButAreNotListed) {
    TkvSetPrinter settings(nullptr);
    EXPECT_EQ(settings.PrintersCount(), 6);
    EXPECT_EQ(settings.PrinterList()->Count(), 5);
    settings.SetPrinterName(QStringLiteral("Imprimante Éco"));
    EXPECT_EQ(Printer().Printers()[settings.PrinterNumber()], QStringLiteral("Imprimante Éco"))
        << "the number stays an index into the printer object's list";
}

TEST_F(PrinterSelection, PrinterNumberOutOfRangeOrHiddenSelectsTheDefault) {
    const struct {
        int value;
        QString selected;
    } cases[] = {
        {1, QStringLiteral("Laser")},
        {4, QStringLiteral("ｐｒｉｎｔｅｒ")},
        {-1, QStringLiteral("Fallback Plotter")},
        {6, QStringLiteral("Fallback Plotter")},
        // The hidden printer's name is looked up like any text: it finds "Laser" inside.
        {0, QStringLiteral("Laser")},
    };
    for (const auto& c : cases) {
        TkvSetPrinter settings(nullptr);
        settings.SetPrinterName(QStringLiteral("Imprimante Éco"));
        settings.SetPrinterNumber(c.value);
        EXPECT_EQ(settings.PrinterName(), c.selected) << c.value;
        EXPECT_EQ(Printer().Printers()[settings.PrinterNumber()], c.selected) << c.value;
    }
}

TEST_F(PrinterSelection, OnPrinterChangeFiresOnlyWhenTheNameChanges) {
    const struct {
        const char* label;
        QString from;
        QString to;
        bool fires;
    } cases[] = {
        {"another printer", QStringLiteral("Laser"), QStringLiteral("Imprimante Éco"), true},
        {"the same printer by another text", QStringLiteral("Laser"), QStringLiteral("LASER COLOR"), false},
        {"empty from the default", QStringLiteral("Fallback Plotter"), QString(), false},
        {"no match from another printer", QStringLiteral("Laser"), QStringLiteral("Plotter"), true},
    };
    for (const auto& c : cases) {
        TkvSetPrinter settings(nullptr);
        settings.SetPrinterName(c.from);
        std::vector<TObject*> senders;
        settings.SetOnPrinterChange(TNotifyEvent([&](TObject* sender) { senders.push_back(sender); }));
        settings.SetPrinterName(c.to);
        EXPECT_EQ(senders.size(), c.fires ? 1u : 0u) << c.label;
        if (!senders.empty()) {
            EXPECT_EQ(senders.front(), &settings) << c.label;
        }
    }
}

TEST_F(PrinterSelection, DesignModeSilencesOnlyTheNameSetter) {
    TkvSetPrinter settings(nullptr);
    settings.SetDesigning(true);
    settings.SetPrinterName(QStringLiteral("Laser"));
    int fired = 0;
    settings.SetOnPrinterChange(TNotifyEvent([&](TObject*) { ++fired; }));
    settings.SetPrinterName(QStringLiteral("Imprimante Éco"));
    EXPECT_EQ(fired, 0);
    settings.SetPrinterNumber(4);
    EXPECT_EQ(fired, 1);
}

TEST_F(PrinterSelection, APrinterThatWentAwayReadsEmpty) {
    TkvSetPrinter settings(nullptr);
    settings.SetPrinterName(QStringLiteral("Imprimante Éco"));
    usePrinters(PlatformFixture(QStringLiteral("standard.json")));
    EXPECT_EQ(settings.PrinterName(), QString());
    EXPECT_EQ(settings.dsPrinterName(), QStringLiteral("Imprimante Éco")) << "the stored name stays";
}

// ---- the device-mode cycle on the standard printers ---------------------------------

class DeviceModeCycle : public SetPrinterTest {};

TEST_F(DeviceModeCycle, EveryOperationReleasesItsLock) {
    TkvSetPrinter settings(nullptr);
    settings.SetPrinterName(QStringLiteral("Laser 600x1200"));
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"SetOrientation", [&] { settings.SetOrientation(poLandscape); }},
        {"SetPaperName", [&] { settings.SetPaperName(QStringLiteral("A3")); }},
        {"SetBinName", [&] { settings.SetBinName(QStringLiteral("トレイ 2")); }},
        {"SetCopies", [&] { settings.SetCopies(3); }},
        {"PaperList", [&] { settings.PaperList(); }},
        {"ColorBit", [&] { settings.ColorBit(); }},
        {"SetUserPaper", [&] { settings.SetUserPaper(QStringLiteral("Slip"), 1000, 2000); }},
        {"ShowDialog (cancelled)",
         [&] {
             QueueDialogAnswer([](QDialog&) { return false; });
             settings.ShowDialog();
         }},
        {"CallSetting", [&] { settings.CallSetting(); }},
        {"GetPrinterInfo", [&] { settings.GetPrinterInfo(false); }},
    };
    for (const auto& [label, run] : operations) {
        run();
        EXPECT_EQ(PrinterObjectLockCount(), 0) << label;
    }
}

TEST_F(DeviceModeCycle, AfterAChangeTheSavedCopyIsThePrinterObjectsWholeBlock) {
    TkvSetPrinter settings(nullptr);
    settings.SetPrinterName(QStringLiteral("Laser 600x1200"));
    settings.SetCopies(4);
    const QByteArray block = PrinterObjectBlock();
    EXPECT_EQ(block.size(), 220 + 1044);
    EXPECT_EQ(PrinterObjectDevMode().dmCopies, 4);
    EXPECT_EQ(DevDataRecordOf(SettingsStreamOf(settings)), block);
}

TEST_F(DeviceModeCycle, EachChangeImposesTheComponentsPrinterAndSettingsAgain) {
    TkvSetPrinter settings(nullptr);
    settings.SetPrinterName(QStringLiteral("Laser 600x1200"));
    settings.SetOrientation(poLandscape);
    // Someone else moves the shared printer object to another printer.
    Printer().SetPrinterIndex(3);
    settings.SetCopies(2);
    EXPECT_EQ(Printer().Printers()[Printer().PrinterIndex()], QStringLiteral("Laser 600x1200"));
    EXPECT_EQ(PrinterObjectDevMode().dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(PrinterObjectDevMode().dmCopies, 2);

    // Someone else changes the device mode of the component's own printer.
    ChangePrinterObjectDevMode([](DEVMODEW& dm) { dm.dmOrientation = DMORIENT_PORTRAIT; });
    settings.SetCopies(3);
    EXPECT_EQ(PrinterObjectDevMode().dmOrientation, DMORIENT_LANDSCAPE) << "the saved copy wins";
}

TEST_F(DeviceModeCycle, CallSettingReappliesTheSavedCopy) {
    TkvSetPrinter settings(nullptr);
    settings.SetPrinterName(QStringLiteral("Laser 600x1200"));
    settings.SetPaperNumber(DMPAPER_A3);
    Printer().SetPrinterIndex(0);
    settings.CallSetting();
    EXPECT_EQ(Printer().PrinterIndex(), 1);
    EXPECT_EQ(PrinterObjectDevMode().dmPaperSize, DMPAPER_A3);
}

TEST_F(DeviceModeCycle, GetPrinterInfoAdoptsWhatAPlatformDialogLeft) {
    // As after the platform's print dialog: the printer object holds the
    // user's choice; GetPrinterInfo(False) makes it the component's.
    TkvSetPrinter settings(nullptr);
    settings.SetPrinterName(QStringLiteral("Laser 600x1200"));

    ChangePrinterObjectDevMode([](DEVMODEW& dm) {
        dm.dmCopies = 5;
        dm.dmOrientation = DMORIENT_LANDSCAPE;
    });
    settings.GetPrinterInfo(false);
    EXPECT_EQ(settings.Copies(), 5) << "same printer: every setting survives";
    EXPECT_EQ(settings.Orientation(), poLandscape);

    // The dialog switched to another printer and chose A5 landscape, 3 copies.
    Printer().SetPrinterIndex(3);  // Office
    ChangePrinterObjectDevMode([](DEVMODEW& dm) {
        dm.dmCopies = 3;
        dm.dmOrientation = DMORIENT_LANDSCAPE;
        dm.dmPaperSize = DMPAPER_A5;
    });
    int changes = 0;
    settings.SetOnPrinterChange(TNotifyEvent([&](TObject*) { ++changes; }));
    settings.GetPrinterInfo(false);
    EXPECT_EQ(settings.PrinterName(), QStringLiteral("Office"));
    EXPECT_EQ(settings.PaperNumber(), DMPAPER_A5);
    EXPECT_EQ(settings.Orientation(), poLandscape);
    EXPECT_EQ(settings.Copies(), 1) << "another printer: only orientation, paper and bin carry over";
    EXPECT_EQ(changes, 0);
}

TEST_F(DeviceModeCycle, GetPrinterInfoTrueTakesTheDriversDefaults) {
    TkvSetPrinter settings(nullptr);
    settings.SetPrinterName(QStringLiteral("Laser 600x1200"));
    settings.SetCopies(4);
    Printer().SetPrinterIndex(3);
    ChangePrinterObjectDevMode([](DEVMODEW& dm) { dm.dmCopies = 3; });
    settings.GetPrinterInfo(true);
    EXPECT_EQ(settings.PrinterName(), QStringLiteral("Office"));
    EXPECT_EQ(settings.Copies(), 1);
    EXPECT_EQ(settings.dsPrinterName(), QStringLiteral("Laser 600x1200")) << "the saved copy is left as it was";
}

// ---- no printer ----------------------------------------------------------------------

class NoPrinterState : public SetPrinterTest {
protected:
    void SetUp() override {
        SetPrinterTest::SetUp();
        usePrinters(PlatformFixture(QStringLiteral("empty.json")));
        settings_ = std::make_unique<TkvSetPrinter>(nullptr);
    }
    std::unique_ptr<TkvSetPrinter> settings_;
};

TEST_F(NoPrinterState, SelectionChangesNothing) {
    TkvSetPrinter& s = *settings_;
    int fired = 0;
    s.SetOnPrinterChange(TNotifyEvent([&](TObject*) { ++fired; }));
    s.SetPrinterName(QStringLiteral("Laser"));
    s.SetPrinterNumber(0);
    s.GetPrinterInfo(false);
    s.GetPrinterInfo(true);
    EXPECT_EQ(s.PrinterName(), QString());
    EXPECT_EQ(s.PrinterNumber(), 0);
    EXPECT_EQ(s.PrintersCount(), 0);
    EXPECT_EQ(fired, 0);
    EXPECT_THROW(s.CallSetting(), EPrinter) << "the printer object has no default printer";
}

TEST_F(NoPrinterState, PropertiesReadTheirNoneValues) {
    TkvSetPrinter& s = *settings_;
    EXPECT_EQ(s.Orientation(), poPortrait);
    EXPECT_EQ(s.PaperNumber(), 0);
    EXPECT_EQ(s.PaperName(), QString());
    EXPECT_EQ(s.BinNumber(), 0);
    EXPECT_EQ(s.BinName(), QString());
    EXPECT_EQ(s.Color(), 1);
    EXPECT_EQ(s.Collate(), 0);
    EXPECT_EQ(s.Copies(), 1);
    EXPECT_EQ(s.Duplex(), 1);
    EXPECT_EQ(s.DriverVersion(), 0);
    EXPECT_EQ(s.ColorBit(), 0);
    const int metrics[] = {s.YResolution(), s.XResolution(), s.PaperWidth(),   s.PaperHeight(), s.PageWidth(),
                           s.PageHeight(),  s.TopOffset(),   s.BottomOffset(), s.LeftOffset(),  s.RightOffset()};
    for (int m : metrics) EXPECT_EQ(m, 0);
    EXPECT_EQ(s.PaperList()->Count(), 0);
    EXPECT_EQ(s.BinList()->Count(), 0);
    EXPECT_EQ(s.PrinterList()->Count(), 0);
}

TEST_F(NoPrinterState, RequestsSucceedOnlyForTheNoneValues) {
    TkvSetPrinter& s = *settings_;
    EXPECT_TRUE(s.SetPaperNumber(0));
    EXPECT_TRUE(s.SetOrientation(poPortrait));
    EXPECT_TRUE(s.SetPaperName(QString()));
    EXPECT_TRUE(s.SetBinName(QString()));
    EXPECT_FALSE(s.SetPaperNumber(9));
    EXPECT_FALSE(s.SetOrientation(poLandscape));
    EXPECT_FALSE(s.SetPaperName(QStringLiteral("A4")));
    EXPECT_FALSE(s.SetBinName(QStringLiteral("Auto")));
    EXPECT_FALSE(s.SetUserPaper(QStringLiteral("Slip"), 1000, 2000));
    EXPECT_FALSE(s.DeleteUserPaper(QStringLiteral("Slip")));
}

TEST_F(NoPrinterState, FilesAndDialogsFailWithoutEvents) {
    TkvSetPrinter& s = *settings_;
    int events = 0;
    s.SetOnDialogClose(TkvPrtDialogCloseEvent([&](TObject*, int) { ++events; }));
    s.SetOnSetupDialogShow(TNotifyEvent([&](TObject*) { ++events; }));
    const QString file = tempPath(QStringLiteral("settings.kvp"));
    EXPECT_FALSE(s.SaveToFile(file));
    EXPECT_FALSE(QFile::exists(file)) << "no file is touched";
    EXPECT_FALSE(s.LoadFromFile(OwnFixture(QStringLiteral("demo-settings.kvp"))));
    EXPECT_FALSE(s.ShowSetupDialog());
    EXPECT_FALSE(s.ShowDialog());
    EXPECT_EQ(events, 0);
}

TEST_F(NoPrinterState, ReadingThePrinterListEndsItOncePrintersExist) {
    TkvSetPrinter& s = *settings_;
    usePrinters(PlatformFixture(QStringLiteral("standard.json")));
    s.SetPrinterName(QStringLiteral("Office"));
    EXPECT_EQ(s.PrinterName(), QString()) << "still without printers until an enumeration says otherwise";
    EXPECT_EQ(s.PrinterList()->Count(), 7);
    s.SetPrinterName(QStringLiteral("Office"));
    EXPECT_EQ(s.PrinterName(), QStringLiteral("Office"));

    usePrinters(PlatformFixture(QStringLiteral("empty.json")));
    s.PrinterList();
    usePrinters(PlatformFixture(QStringLiteral("standard.json")));
    s.SetPrinterName(QStringLiteral("Laser 600x1200"));
    EXPECT_EQ(s.PrinterName(), QStringLiteral("Laser 600x1200"))
        << "an empty enumeration does not bring the state back";
}

}  // namespace
