// Opening and closing the preview window: the settings it takes over, the
// window states, resizing and moving limits, windows kept between showings
// and windows that live for one showing, re-entry, embedding and the
// window's events.
#include "kvprev/platform/forms/FormErrors.h"
#include "kvprev/platform/forms/Image.h"
#include "kvprev/platform/forms/Panel.h"
#include "kvprev/platform/forms/ScrollBox.h"
#include "kvprev/platform/forms/Shape.h"
#include "kvprev/platform/forms/SpeedButton.h"
#include "kvprev/platform/forms/StatusBar.h"
#include "kvprev/platform/ui/Application.h"
#include "kvprev/platform/ui/Screen.h"
#include "kvprev/printer/kvSetPrinter.h"
#include "tests/window/WindowFixture.h"

#include <QCoreApplication>
#include <QPointer>

using namespace kvplatform;

namespace {

void pump() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

TEST_F(PreviewWindowTest, DefaultSettingsOpenTheWindowAsTheComponentSays) {
    auto prev = makePrev();
    recordPages(*prev, 2);
    QStringList log;
    prev->OnFormShow =
        TNotifyEvent([&](TObject* sender) { log << QStringLiteral("show %1").arg(sender == prev->Form()); });
    prev->Show();
    auto* window = dynamic_cast<TkvPrevForm*>(prev->Form());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(window->Caption(), QStringLiteral("印刷プレビュー[Mr.VOLTEN]"));
    EXPECT_EQ(window->Position(), poDefault);
    EXPECT_EQ(boundsOf(window), QRect(prev->FormLeft(), prev->FormTop(), prev->FormWidth(), prev->FormHeight()));
    EXPECT_EQ(window->BorderIcons(), (TBorderIcons{biSystemMenu, biMinimize, biMaximize}));
    EXPECT_EQ(window->BorderStyle(), bsSizeable);
    EXPECT_TRUE(window->StatusBar->Visible());
    EXPECT_TRUE(window->CoolBar1->Visible());
    EXPECT_TRUE(window->Image1->Visible());
    EXPECT_EQ(window->Name(), QStringLiteral("kvPrevForm"));
    EXPECT_EQ(prev->FormName(), QStringLiteral("kvPrevForm__kvPrev1"));
    EXPECT_TRUE(prev->AutoCreateForm());
    EXPECT_TRUE(prev->IsPrevFormShow());
    EXPECT_TRUE(prev->DisplayGuardOpen()) << "a modeless window leaves the display guard open";
    EXPECT_EQ(log, QStringList{QStringLiteral("show 1")});
    prev->Close();
    EXPECT_FALSE(prev->IsPrevFormShow());
    EXPECT_EQ(prev->Form(), nullptr);
}

TEST_F(PreviewWindowTest, AnEmptyTitleBecomesThePlainPreviewTitle) {
    auto prev = makePrev();
    recordPages(*prev, 1);
    prev->SetTitle(QString());
    TkvPrevForm* window = showModeless(*prev);
    EXPECT_EQ(prev->Title(), QStringLiteral("印刷プレビュー"));
    EXPECT_EQ(window->Caption(), QStringLiteral("印刷プレビュー"));
    prev->Close();
}

TEST_F(PreviewWindowTest, WindowStatesCoverTheWorkAreaOrTheScreen) {
    const RECT work = Screen()->WorkAreaRect();
    const struct {
        TkvPrevFormWindowState state;
        QRect bounds;
        TFormBorderStyle border;
    } cases[] = {
        {fwWorkArea, QRect(work.left, work.top, work.right - work.left, work.bottom - work.top), bsSizeable},
        {fwFullScreen, QRect(0, 0, Screen()->Width(), Screen()->Height()), bsSingle},
    };
    for (const auto& c : cases) {
        auto prev = makePrev();
        recordPages(*prev, 1);
        prev->SetFormLeft(100);
        prev->SetFormTop(90);
        prev->SetFormWidth(400);
        prev->SetFormHeight(380);
        prev->SetFormWindowState(c.state);
        prev->Show();
        auto* window = dynamic_cast<TkvPrevForm*>(prev->Form());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(boundsOf(window), c.bounds) << int(c.state);
        EXPECT_EQ(window->BorderStyle(), c.border) << int(c.state);
        prev->Close();
    }
}

TEST_F(PreviewWindowTest, WithoutFormCanResizeSizesAreRefusedAndTheGripGoes) {
    auto prev = makePrev();
    recordPages(*prev, 1);
    prev->SetFormCanResize(false);
    prev->Show();
    auto* window = dynamic_cast<TkvPrevForm*>(prev->Form());
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->StatusBar->SizeGrip());
    const QRect before = boundsOf(window);
    window->SetBounds(before.left(), before.top(), before.width() + 120, before.height() + 60);
    EXPECT_EQ(boundsOf(window).size(), before.size());

    // Proposed sizes below 350 are raised first, whatever the answer.
    int w = 200, h = 100;
    bool resize = true;
    window->FormCanResize(window, w, h, resize);
    EXPECT_EQ(QSize(w, h), QSize(350, 350));
    EXPECT_FALSE(resize);
    prev->Close();
}

TEST_F(PreviewWindowTest, WithoutFormCanMoveTheUserCannotMoveTheWindow) {
    auto prev = makePrev();
    recordPages(*prev, 1);
    prev->SetFormCanMove(false);
    TkvPrevForm* window = showModeless(*prev);
    const QPoint at(window->Left(), window->Top());
    window->Widget()->move(at + QPoint(40, 30));  // as a drag of the title bar would
    pump();
    EXPECT_EQ(QPoint(window->Left(), window->Top()), at);
    window->SetWidth(window->Width() + 50);
    EXPECT_EQ(QPoint(window->Left(), window->Top()), at) << "resizing still works and does not move it";
    prev->Close();
}

TEST_F(PreviewWindowTest, AKeptWindowIsBoundAgainAtEveryShowing) {
    TkvPrevForm* kept = nullptr;
    Application()->CreateForm(kept);
    const QPointer<QWidget> alive = kept->Widget();
    auto prev = makePrev();
    prev->SetFormName(QStringLiteral("KVPREVFORM"));  // names match ignoring case
    prev->SetFormColor(clYellow);

    std::vector<std::vector<QRect>> rows;
    std::vector<TColor> colours;
    for (int showing = 0; showing < 2; ++showing) {
        recordPages(*prev, 2);
        prev->SetFormColor(showing == 0 ? clYellow : clAqua);
        showModalDoing(*prev, [&](TkvPrevForm& window) {
            EXPECT_EQ(&window, kept);
            EXPECT_TRUE(window.Modal());
            EXPECT_FALSE(prev->DisplayGuardOpen()) << "the guard stays closed while the window is modal";
            std::vector<QRect> row;
            for (TSpeedButton* b :
                 {window.PrintBtn, window.FirstPageBtn, window.PriorPageBtn, window.NextPageBtn, window.LastPageBtn,
                  window.ZoomDownBtn, window.ZoomUpBtn, window.PageWholeBtn, window.PageWidthBtn, window.CloseBtn})
                row.push_back(boundsOf(b));
            rows.push_back(row);
            colours.push_back(window.ScrollBox1->Color());
        });
        ASSERT_TRUE(alive) << "a window the component did not create outlives its showings";
        EXPECT_EQ(prev->Form(), kept);
        EXPECT_EQ(prev->FormName(), QStringLiteral("KVPREVFORM"));
        EXPECT_FALSE(kept->Visible());
        EXPECT_TRUE(prev->DisplayGuardOpen());
    }
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_EQ(colours, (std::vector<TColor>{clYellow, clYellow})) << "the page area keeps its first colour";
    delete kept;
    EXPECT_EQ(prev->Form(), nullptr);
}

// A window designed as a descendant, with its own component on it.
class TQuotationForm : public TkvPrevForm {
public:
    explicit TQuotationForm(TComponent* AOwner) : TkvPrevForm(AOwner), kvPrev1(new TkvPrev(this)) {
        kvPrev1->SetName(QStringLiteral("kvPrev1"));
        kvPrev1->SetTitle(QStringLiteral("見積書"));
    }
    TkvPrev* kvPrev1;
};

TEST_F(PreviewWindowTest, AComponentOnADescendantWindowBindsItAtCreation) {
    TQuotationForm* window = nullptr;
    Application()->CreateForm(window);
    TkvPrev* prev = window->kvPrev1;
    EXPECT_EQ(window->kvPrev(), prev);
    EXPECT_EQ(prev->Form(), window);
    EXPECT_EQ(prev->FormName(), window->Name());
    EXPECT_EQ(window->Caption(), QStringLiteral("見積書")) << "the settings are applied at once";
    recordPages(*prev, 2);
    bool started = false;
    whenModal([&] {
        started = window->NextPageBtn->Enabled();
        window->CloseBtnClick(window);
    });
    prev->ShowModal();
    EXPECT_TRUE(started);
    EXPECT_EQ(prev->Form(), window) << "not created by the component: kept";
    delete window;
}

TEST_F(PreviewWindowTest, AnAutoCreatedWindowLivesForOneShowing) {
    auto prev = makePrev();
    recordPages(*prev, 1);
    QPointer<QWidget> first;
    showModalDoing(*prev, [&](TkvPrevForm& window) { first = window.Widget(); });
    pump();
    EXPECT_TRUE(first.isNull()) << "freed after closing";
    EXPECT_EQ(prev->Form(), nullptr);
    EXPECT_EQ(prev->FormName(), QString());
    EXPECT_FALSE(prev->IsPrevFormShow());

    recordPages(*prev, 1);
    QString name;
    bool fresh = false;
    showModalDoing(*prev, [&](TkvPrevForm& window) {
        name = prev->FormName();
        fresh = window.Widget() != first.data();
    });
    EXPECT_EQ(name, QStringLiteral("kvPrevForm__kvPrev1"));
    EXPECT_TRUE(fresh);
}

TEST_F(PreviewWindowTest, APlainFormNamedByFormNameIsShownAsItIs) {
    TForm* plain = nullptr;
    Application()->CreateForm(plain);
    plain->SetName(QStringLiteral("PlainForm"));
    auto prev = makePrev();
    recordPages(*prev, 1);
    prev->SetFormName(QStringLiteral("PlainForm"));
    bool showing = false;
    whenModal([&] {
        showing = prev->IsPrevFormShow();
        plain->Close();
    });
    prev->ShowModal();
    EXPECT_TRUE(showing);
    EXPECT_EQ(prev->Form(), plain);
    EXPECT_FALSE(prev->IsPrevFormShow());
    EXPECT_EQ(prev->ViewWidth(), 0);

    // Its errors are dropped, and the component is reset all the same.
    recordPages(*prev, 1);
    plain->OnShow = TNotifyEvent([](TObject*) { throw EInvalidOperation(QStringLiteral("broken form")); });
    EXPECT_NO_THROW(prev->ShowModal());
    EXPECT_FALSE(prev->IsPrevFormShow());
    EXPECT_EQ(prev->ViewWidth(), 0);
    EXPECT_TRUE(prev->DisplayGuardOpen());
    prev->SetForm(nullptr);
    delete plain;

    // A name that nothing carries shows nothing.
    prev->SetFormName(QStringLiteral("Nowhere"));
    prev->ShowModal();
    EXPECT_EQ(prev->Form(), nullptr);
    EXPECT_FALSE(prev->IsPrevFormShow());
}

TEST_F(PreviewWindowTest, ShowingAgainDuringAShowingIsRefusedOrIgnored) {
    auto prev = makePrev();
    recordPages(*prev, 2);
    TkvPrevForm* window = showModeless(*prev);
    prev->ShowModal();
    ASSERT_EQ(boxes_.Calls().size(), 1u);
    EXPECT_EQ(boxes_.Calls()[0].Text,
              QStringLiteral("表示中のフォームをモーダル表示で開くことはできません(矛盾)．　　"));
    EXPECT_EQ(boxes_.Calls()[0].Caption, QStringLiteral("印刷プレビュー制御コンポーネント"));
    EXPECT_EQ(boxes_.Calls()[0].Flags, UINT(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(prev->Form(), window);
    EXPECT_TRUE(window->Visible());
    EXPECT_FALSE(window->Modal());
    prev->Show();  // brings the same window up
    EXPECT_EQ(prev->Form(), window);
    prev->Close();

    // During a modal showing nothing shows again and Display does nothing.
    boxes_.Clear();
    recordPages(*prev, 2);
    bool displayed = true;
    QString panel;
    showModalDoing(*prev, [&](TkvPrevForm& modal) {
        prev->Show();
        prev->ShowModal();
        displayed = prev->Display(2);
        panel = modal.StatusBar->Panels()[0]->Text();
    });
    EXPECT_FALSE(displayed);
    EXPECT_TRUE(panel.startsWith(QStringLiteral(" Page  1/2"))) << panel.toStdString();
    EXPECT_TRUE(boxes_.Calls().empty());
}

TEST_F(PreviewWindowTest, DisplayShowsAnotherPageOfAnOpenWindow) {
    auto prev = makePrev();
    recordPages(*prev, 3);
    EXPECT_FALSE(prev->Display(2)) << "no window yet";
    TkvPrevForm* window = showModeless(*prev);
    EXPECT_FALSE(prev->Display(0));
    EXPECT_FALSE(prev->Display(4));
    EXPECT_TRUE(prev->Display(3));
    EXPECT_TRUE(window->StatusBar->Panels()[0]->Text().startsWith(QStringLiteral(" Page  3/3")));
    prev->Close();
}

TEST_F(PreviewWindowTest, CloseQueryMayKeepTheWindowOpen) {
    auto prev = makePrev();
    recordPages(*prev, 1);
    bool allow = false;
    QStringList log;
    prev->OnFormCloseQuery = TCloseQueryEvent([&](TObject* sender, bool& canClose) {
        log << QStringLiteral("query %1").arg(sender == prev->Form());
        canClose = allow;
    });
    prev->OnFormClose = TCloseEvent([&](TObject* sender, TCloseAction& action) {
        log << QStringLiteral("close %1 %2").arg(sender == prev->Form()).arg(int(action));
    });
    prev->OnFormDestroy = TNotifyEvent([&](TObject*) { log << QStringLiteral("destroy"); });
    TkvPrevForm* window = showModeless(*prev);
    const int viewWidth = prev->ViewWidth();
    window->CloseBtnClick(window);
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(prev->ViewWidth(), viewWidth);
    allow = true;
    window->CloseBtnClick(window);
    pump();
    EXPECT_EQ(prev->ViewWidth(), 0) << "the next document takes its size from the paper";
    EXPECT_EQ(prev->ViewHeight(), 0);
    EXPECT_EQ(log, (QStringList{QStringLiteral("query 1"), QStringLiteral("query 1"),
                                QStringLiteral("close 1 %1").arg(int(caHide)), QStringLiteral("destroy")}));
}

TEST_F(PreviewWindowTest, AnEmbeddedWindowFillsItsParent) {
    TForm* host = NewForm<TForm>(nullptr);
    host->SetClientWidth(700);
    host->SetClientHeight(600);
    auto* panel = new TPanel(host);
    panel->SetParent(host);
    panel->SetAlign(alClient);
    host->Show();
    auto prev = makePrev();
    recordPages(*prev, 1);
    prev->SetFormParent(panel);
    prev->Show();
    auto* window = dynamic_cast<TkvPrevForm*>(prev->Form());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Parent(), panel);
    EXPECT_EQ(window->Align(), alClient);
    EXPECT_EQ(boundsOf(window), QRect(0, 0, panel->ClientWidth(), panel->ClientHeight()));
    EXPECT_TRUE(window->Image1->Visible());
    EXPECT_GT(window->Image1->Width(), 0);
    prev->Close();
    pump();
    delete host;
}

TEST_F(PreviewWindowTest, AnMdiChildStartsItsViewWhenShown) {
    TForm* main = Application()->MainForm();
    main->SetFormStyle(fsMDIForm);
    main->Show();
    auto* window = NewForm<TkvPrevForm>(nullptr);
    window->SetFormStyle(fsMDIChild);
    EXPECT_TRUE(window->Visible()) << "an MDI child shows from its creation";
    auto prev = makePrev();
    recordPages(*prev, 2);
    prev->SetForm(window);
    prev->Show();
    EXPECT_EQ(window->kvPrev(), prev.get());
    EXPECT_EQ(prev->FormName(), window->Name());
    EXPECT_TRUE(window->Image1->Visible());
    EXPECT_TRUE(window->NextPageBtn->Enabled());
    int closes = 0;
    prev->OnFormClose = TCloseEvent([&](TObject*, TCloseAction&) { ++closes; });
    prev->Close();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(prev->IsPrevFormShow()) << "an MDI child's close stops after the event";
    delete window;
    main->SetFormStyle(fsNormal);
    main->Hide();
}

TEST_F(PreviewWindowTest, WithoutADocumentOnlyTheCloseButtonWorks) {
    auto prev = makePrev();
    prev->Show();
    auto* window = dynamic_cast<TkvPrevForm*>(prev->Form());
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->Image1->Visible());
    for (TSpeedButton* b :
         {window->PrintBtn, window->FirstPageBtn, window->NextPageBtn, window->ZoomUpBtn, window->PageWholeBtn})
        EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
    EXPECT_TRUE(window->CloseBtn->Enabled());
    click(window->CloseBtn);
    EXPECT_FALSE(prev->IsPrevFormShow());
}

TEST_F(PreviewWindowTest, AnAcrobatPrinterPrintsInsteadOfShowing) {
    auto prev = makePrev();
    prev->kvSetPrinter()->SetPrinterName(QStringLiteral("Adobe Acrobat Writer"));
    recordPages(*prev, 2);
    ASSERT_TRUE(prev->AcrobatOut());
    const int jobs = jobCount();
    prev->ShowModal();
    EXPECT_EQ(prev->Form(), nullptr);
    EXPECT_EQ(jobCount(), jobs + 1);
    EXPECT_EQ(printedPageCount(), 2);
    prev->Show();
    EXPECT_EQ(prev->Form(), nullptr);
}

TEST_F(PreviewWindowTest, ImageVisibleHidesAndShowsThePageOfAnOpenWindow) {
    auto prev = makePrev();
    recordPages(*prev, 2);
    TkvPrevForm* window = showModeless(*prev);
    prev->SetImageVisible(false);
    EXPECT_FALSE(window->Image1->Visible());
    EXPECT_FALSE(window->Shape1->Visible());
    EXPECT_FALSE(window->Shape2->Visible());
    prev->SetPageNumber(2);
    prev->SetImageVisible(true);
    EXPECT_TRUE(window->Image1->Visible());
    EXPECT_TRUE(window->Shape1->Visible());
    EXPECT_TRUE(window->Shape2->Visible());
    EXPECT_TRUE(window->StatusBar->Panels()[0]->Text().startsWith(QStringLiteral(" Page  2/2")));
    prev->Close();
}

}  // namespace
