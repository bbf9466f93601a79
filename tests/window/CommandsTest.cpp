// The window's commands: print through the print dialog, printer set-up,
// page copy, window copy and hard copy, with their messages.
#include "kvprev/platform/forms/Image.h"
#include "kvprev/platform/forms/Menus.h"
#include "kvprev/platform/forms/ScrollBox.h"
#include "kvprev/platform/forms/SpeedButton.h"
#include "kvprev/platform/forms/StatusBar.h"
#include "kvprev/platform/graphics/MetafileData.h"
#include "kvprev/platform/graphics/OpDump.h"
#include "kvprev/platform/printing/DialogScript.h"
#include "kvprev/platform/printing/Printer.h"
#include "kvprev/platform/printing/Spooler.h"
#include "kvprev/platform/printing/VirtualSpooler.h"
#include "kvprev/platform/ui/Clipboard.h"
#include "kvprev/printer/kvSetPrinter.h"
#include "kvprev/window/HardCopyLayout.h"
#include "tests/window/WindowFixture.h"

#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>

#include <stdexcept>

using namespace kvplatform;

namespace {

template <class W>
W* child(QDialog& d, const char* name) {
    W* w = d.findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

void choosePrinter(QDialog& d, const char* name) {
    QComboBox* printers = child<QComboBox>(d, "printer");
    printers->setCurrentIndex(printers->findData(int(Printer().Printers().indexOf(QString::fromUtf8(name)))));
}

// A component that starts its window's print command itself.
class TPrintingPrev : public TkvPrev {
public:
    using TCustomkvPrev::PrintFromForm;
    using TkvPrev::TkvPrev;
};

class Commands : public PreviewWindowTest {
protected:
    TkvPrevForm* open(int pages, int page = 1) {
        prev_ = makePrev();
        recordPages(*prev_, pages);
        TkvPrevForm* w = showModeless(*prev_);
        prev_->Display(page);
        return w;
    }
    void TearDown() override {
        if (prev_) prev_->Close();
        prev_.reset();
        PreviewWindowTest::TearDown();
    }
    QString panel(TkvPrevForm* w) const { return w->StatusBar->Panels()[0]->Text(); }

    std::unique_ptr<TkvPrev> prev_;
};

TEST_F(Commands, ThePrintDialogProposesTheCurrentPageAndTakesTheRange) {
    TkvPrevForm* w = open(5, 3);
    int from = 0, to = 0, min = 0, max = 0;
    QueueDialogAnswer([&](QDialog& d) {
        from = child<QSpinBox>(d, "fromPage")->value();
        to = child<QSpinBox>(d, "toPage")->value();
        min = child<QSpinBox>(d, "fromPage")->minimum();
        max = child<QSpinBox>(d, "toPage")->maximum();
        EXPECT_FALSE(child<QRadioButton>(d, "selection")->isEnabled());
        child<QRadioButton>(d, "allPages")->setChecked(true);
        return true;
    });
    click(w->PrintBtn);
    EXPECT_EQ((std::vector<int>{from, to, min, max}), (std::vector<int>{3, 3, 1, 5}));
    EXPECT_EQ(prev_->PrintFromPage(), 1);
    EXPECT_EQ(prev_->PrintToPage(), 5);
    EXPECT_EQ(printedPageCount(), 5);
    EXPECT_EQ(prev_->PageNumber(), 3);
    EXPECT_TRUE(panel(w).startsWith(QStringLiteral(" Page  3/5")));
    EXPECT_TRUE(w->PrintBtn->Enabled());

    QueueDialogAnswer([&](QDialog& d) {
        child<QRadioButton>(d, "pageNums")->setChecked(true);
        child<QSpinBox>(d, "fromPage")->setValue(2);
        child<QSpinBox>(d, "toPage")->setValue(4);
        return true;
    });
    click(w->PrintBtn);
    EXPECT_EQ(prev_->PrintFromPage(), 2);
    EXPECT_EQ(prev_->PrintToPage(), 4);
    EXPECT_EQ(printedPageCount(), 3);
    EXPECT_EQ(prev_->PageNumber(), 3);
}

TEST_F(Commands, CancellingThePrintDialogPrintsNothing) {
    TkvPrevForm* w = open(2);
    const int jobs = jobCount();
    QueueDialogAnswer([](QDialog&) { return false; });
    click(w->PrintBtn);
    EXPECT_EQ(jobCount(), jobs);
    EXPECT_TRUE(w->PrintBtn->Enabled());
}

TEST_F(Commands, PrintingToAnotherPrinterRestoresTheDocumentsPrinter) {
    TkvPrevForm* w = open(2);
    const QString before = panel(w);
    ASSERT_EQ(before, QStringLiteral(" Page  1/2  A4 210 x 297 mm"));
    QueueDialogAnswer([](QDialog& d) {
        choosePrinter(d, "Laser 600x1200");
        return true;
    });
    click(w->PrintBtn);
    EXPECT_EQ(lastJobPrinter(), QStringLiteral("Laser 600x1200"));
    EXPECT_EQ(printedPageCount(), 2);
    EXPECT_EQ(prev_->kvSetPrinter()->PrinterName(), QStringLiteral("Dot 180 Tractor"));
    EXPECT_EQ(panel(w), before) << "the paper of the document's printer, not of the one used";
}

TEST_F(Commands, AFailingPrintIsShownAndThePreviewGoesOn) {
    TkvPrevForm* w = open(3, 2);
    prev_->OnPrint = TkvPrevPageEvent([](TObject*, int) { throw std::runtime_error("paper jam"); });
    QueueDialogAnswer([](QDialog&) { return true; });
    EXPECT_NO_THROW(w->PrintBtnClick(w->PrintBtn));
    ASSERT_EQ(boxes_.Calls().size(), 1u) << "the failure is shown";
    EXPECT_EQ(boxes_.Calls()[0].Text, QStringLiteral("paper jam"));
    EXPECT_EQ(boxes_.Calls()[0].Caption, w->Caption());
    EXPECT_EQ(prev_->PageNumber(), 2);
    EXPECT_TRUE(w->PrintBtn->Enabled());
    EXPECT_FALSE(prev_->Printing());
}

struct VetoCase {
    const char* what;
    const char* printers;
    int answer;  // -1: no handler; else what the handler sets CanPrint to
    bool messageShown;
    bool dialogShown;
};

class PrintVeto : public Commands, public ::testing::WithParamInterface<VetoCase> {};

TEST_P(PrintVeto, TheHandlerAndTheNoPrinterMessageDecide) {
    const VetoCase& c = GetParam();
    usePrinters(c.printers);
    TkvPrevForm* w = open(1);
    std::vector<bool> offered;
    if (c.answer >= 0)
        prev_->OnPrintButtonClick = TkvPrintButtonEvent([&](TObject* sender, bool& canPrint) {
            EXPECT_EQ(sender, w);
            offered.push_back(canPrint);
            canPrint = c.answer == 1;
        });
    bool dialogShown = false;
    QueueDialogAnswer([&](QDialog&) {
        dialogShown = true;
        return false;
    });
    w->PrintBtnClick(w->PrintBtn);
    EXPECT_EQ(!boxes_.Calls().empty(), c.messageShown);
    if (c.messageShown) {
        EXPECT_EQ(boxes_.Calls()[0].Text, QStringLiteral("プリンタがインストールされていないので印刷できません．　　"));
        EXPECT_EQ(boxes_.Calls()[0].Caption, QStringLiteral("　印刷"));
        EXPECT_EQ(boxes_.Calls()[0].Flags, UINT(MB_OK | MB_ICONINFORMATION));
    }
    EXPECT_EQ(dialogShown, c.dialogShown);
    if (c.answer >= 0) {
        EXPECT_EQ(offered, std::vector<bool>{std::string(c.printers) != "empty.json"});
    }
}

INSTANTIATE_TEST_SUITE_P(Window, PrintVeto,
                         ::testing::Values(VetoCase{"NoPrinter", "empty.json", -1, true, false},
                                           VetoCase{"NoPrinterHandlerSaysPrint", "empty.json", 1, true, false},
                                           VetoCase{"NoPrinterHandlerAgrees", "empty.json", 0, false, false},
                                           VetoCase{"HandlerVetoes", "standard.json", 0, false, false},
                                           VetoCase{"HandlerAllows", "standard.json", 1, false, true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Commands, PrintFromFormRunsTheWindowsPrintCommand) {
    auto prev = std::make_unique<TPrintingPrev>(nullptr);
    recordPages(*prev, 2);
    showModeless(*prev);
    QueueDialogAnswer([](QDialog&) { return true; });
    prev->PrintFromForm();
    EXPECT_EQ(PendingDialogAnswers(), 0u);
    EXPECT_EQ(printedPageCount(), 2);
    prev->Close();
}

// Pages drawn on demand, so that the printer set-up button is offered.
class PrinterSetup : public Commands {
protected:
    TkvPrevForm* openOnDemand() {
        prev_ = makePrev();
        prev_->SetBtnOptions(TkvPrevBtnOptions{boPrintBtn, boPrinterSetBtn, boZoomUpBtn, boPageWidthBtn, boCloseBtn});
        prev_->SetProcName(TPrevProc([this] { prev_->Canvas()->Rectangle(100, 100, 1000, 1000); }));
        return showModeless(*prev_);
    }
};

TEST_F(PrinterSetup, ALandscapePaperEndsInWholePageWithAWidePage) {
    TkvPrevForm* w = openOnDemand();
    click(w->PageWidthBtn);
    click(w->ZoomUpBtn);
    ASSERT_LT(w->Image1->Width(), w->Image1->Height());
    int events = 0;
    prev_->OnPrinterSetupDialog = TNotifyEvent([&](TObject* sender) {
        EXPECT_EQ(sender, w);
        ++events;
    });
    QueueDialogAnswer([](QDialog& d) {
        child<QRadioButton>(d, "landscape")->setChecked(true);
        return true;
    });
    click(w->PrinterSetBtn);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(prev_->ZoomType(), ztWholePage);
    EXPECT_GT(w->Image1->Width(), w->Image1->Height());
    EXPECT_GT(prev_->ViewWidth(), prev_->ViewHeight());
    EXPECT_FALSE(w->ScrollBox1->VertScrollBar().Visible());
    EXPECT_TRUE(w->PrinterSetBtn->Enabled());
    EXPECT_TRUE(w->Widget()->updatesEnabled());
    EXPECT_TRUE(prev_->SavedPrinterSettings().contains(QStringLiteral("DesignValue")));
    EXPECT_EQ(prev_->kvSetPrinter()->Orientation(), poLandscape);

    // The new set-up is the document's now: printing keeps it.
    QueueDialogAnswer([](QDialog&) { return true; });
    click(w->PrintBtn);
    EXPECT_EQ(prev_->kvSetPrinter()->Orientation(), poLandscape);
}

TEST_F(PrinterSetup, FromCodeTheCurrentSetUpIsTakenWithoutADialog) {
    TkvPrevForm* w = openOnDemand();
    ASSERT_TRUE(prev_->kvSetPrinter()->SetOrientation(poLandscape));
    w->PrinterSetBtnClick(nullptr);
    EXPECT_EQ(PendingDialogAnswers(), 0u);
    EXPECT_GT(w->Image1->Width(), w->Image1->Height());
}

TEST_F(PrinterSetup, CancellingChangesNothing) {
    TkvPrevForm* w = openOnDemand();
    const QRect before = boundsOf(w->Image1);
    const QString snapshot = prev_->SavedPrinterSettings();
    QueueDialogAnswer([](QDialog& d) {
        child<QRadioButton>(d, "landscape")->setChecked(true);
        return false;
    });
    click(w->PrinterSetBtn);
    EXPECT_EQ(boundsOf(w->Image1), before);
    EXPECT_EQ(prev_->SavedPrinterSettings(), snapshot);
}

TEST_F(Commands, WithoutPrintersSetUpOnlyShowsItsMessage) {
    usePrinters("empty.json");
    TkvPrevForm* w = open(1);
    w->PrinterSetBtnClick(w->PrinterSetBtn);
    ASSERT_EQ(boxes_.Calls().size(), 1u);
    EXPECT_EQ(boxes_.Calls()[0].Text, QStringLiteral("プリンタがインストールされていないので設定できません．　　"));
    EXPECT_EQ(boxes_.Calls()[0].Caption, QStringLiteral("　プリンタと用紙の設定"));
    EXPECT_EQ(boxes_.Calls()[0].Flags, UINT(MB_OK | MB_ICONINFORMATION));
}

TEST_F(Commands, ThePageCopyIsTheViewPictureAtAnyZoom) {
    TkvPrevForm* w = open(1);
    w->ActionPageCopyExecute(w->N1);
    ASSERT_TRUE(Clipboard()->HasPicture());
    ASSERT_TRUE(Clipboard()->HasImage());
    const QByteArray whole = Clipboard()->Svg();
    const QSize size = Clipboard()->Image().size();
    for (int i = 0; i < 4; ++i) click(w->ZoomUpBtn);
    w->ActionPageCopyExecute(w->N1);
    EXPECT_EQ(Clipboard()->Svg(), whole);
    EXPECT_EQ(Clipboard()->Image().size(), size);
    // 96 dpi of the view picture's size, not of the screen image.
    EXPECT_NEAR(size.width(), prev_->ViewWidth() / 254.0 * 96, 1.5);
}

TEST_F(Commands, TheWindowCopyIsAnImageOfTheWindow) {
    TkvPrevForm* w = open(1);
    Clipboard()->Clear();
    w->ActionDispCopyExecute(w->N2);
    ASSERT_TRUE(Clipboard()->HasImage());
    EXPECT_EQ(Clipboard()->Image().size(), w->WindowImage().size());
    EXPECT_EQ(Clipboard()->Image().size(), QSize(w->ClientWidth(), w->ClientHeight()));
}

struct LayoutCase {
    int pageWidth;
    double ratio;
    RECT expected;
};

TEST(HardCopyLayout, MarginsAreATenthAndHalfATenthOfTheWidth) {
    const LayoutCase cases[] = {
        {4800, 750.0 / 1000.0, RECT{480, 240, 4320, 3120}},
        {4800, 0.5, RECT{480, 240, 4320, 2160}},
        {100, 0.53125, RECT{10, 5, 90, 47}},  // 42.5 goes to the even 42
        {100, 0.59375, RECT{10, 5, 90, 53}},  // 47.5 goes to the even 48
    };
    for (const LayoutCase& c : cases) {
        const RECT r = HardCopyRect(c.pageWidth, c.ratio);
        EXPECT_EQ(QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)),
                  QRect(QPoint(c.expected.left, c.expected.top), QPoint(c.expected.right, c.expected.bottom)))
            << c.pageWidth << " " << c.ratio;
    }
}

TEST_F(Commands, TheHardCopyPrintsTheWindowImageOnOneSheet) {
    TkvPrevForm* w = open(2, 2);
    const QImage shot = w->WindowImage();
    QueueDialogAnswer([](QDialog& d) {
        choosePrinter(d, "Laser 600x1200");
        return true;
    });
    w->ActionHardCopyExecute(w->N3);
    ASSERT_EQ(lastJobPrinter(), QStringLiteral("Laser 600x1200"));
    ASSERT_EQ(printedPageCount(), 1);
    const VirtualSpooler* spooler = CurrentVirtualSpooler();
    const QStringList ops = DumpPicture(*spooler->jobs().back().pages[0]->Handle());
    const QStringList images = ops.filter(QStringLiteral("dest="));
    ASSERT_EQ(images.size(), 1);
    // The Laser's printable width at 600 dpi.
    Printer().SetPrinterIndex(int(Printer().Printers().indexOf(QStringLiteral("Laser 600x1200"))));
    const RECT into = HardCopyRect(Printer().PageWidth(), double(shot.height()) / shot.width());
    EXPECT_TRUE(images[0].contains(QStringLiteral("image=%1x%2").arg(shot.width()).arg(shot.height())))
        << images[0].toStdString();
    // The record holds the destination's corner and size.
    EXPECT_TRUE(images[0].contains(QStringLiteral("dest=%1,%2,%3,%4 ")
                                       .arg(into.left)
                                       .arg(into.top)
                                       .arg(into.right - into.left)
                                       .arg(into.bottom - into.top)))
        << images[0].toStdString();
    EXPECT_EQ(prev_->kvSetPrinter()->PrinterName(), QStringLiteral("Dot 180 Tractor")) << "the snapshot is back";
    EXPECT_EQ(prev_->PageNumber(), 2);
}

TEST_F(Commands, ACancelledHardCopyPrintsNothing) {
    TkvPrevForm* w = open(1);
    const int jobs = jobCount();
    QueueDialogAnswer([](QDialog&) { return false; });
    w->ActionHardCopyExecute(w->N3);
    EXPECT_EQ(jobCount(), jobs);
    EXPECT_TRUE(w->PrintBtn->Enabled());
}

}  // namespace
