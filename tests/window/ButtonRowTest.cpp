// The tool button row: which buttons show, where they lie with and without
// themes, their captions and hints, and the enabled ones on top.
#include "kvprev/platform/forms/Panel.h"
#include "kvprev/platform/forms/SpeedButton.h"
#include "kvprev/window/VisualThemes.h"
#include "tests/window/WindowFixture.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

using namespace kvplatform;

namespace {

struct Slot {
    const char* name;
    int left;
    int width;
};

std::vector<Slot> visibleRow(TkvPrevForm& window) {
    std::vector<Slot> row;
    for (TSpeedButton* b : {window.PrintBtn, window.PrinterSetBtn, window.FirstPageBtn, window.PriorPageBtn,
                            window.NextPageBtn, window.LastPageBtn, window.ZoomDownBtn, window.ZoomUpBtn,
                            window.PageWholeBtn, window.PageWidthBtn, window.HelpBtn, window.InfoBtn, window.CloseBtn})
        if (b->Visible()) row.push_back(Slot{nullptr, b->Left(), b->Width()});
    return row;
}

void expectRow(TkvPrevForm& window, const std::vector<Slot>& expected, int extraWidth) {
    const std::vector<Slot> row = visibleRow(window);
    ASSERT_EQ(row.size(), expected.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
        TSpeedButton* b = dynamic_cast<TSpeedButton*>(window.FindComponent(QString::fromLatin1(expected[i].name)));
        ASSERT_NE(b, nullptr) << expected[i].name;
        EXPECT_TRUE(b->Visible()) << expected[i].name;
        EXPECT_EQ(b->Left(), expected[i].left) << expected[i].name;
        EXPECT_EQ(b->Width(), expected[i].width + extraWidth) << expected[i].name;
        EXPECT_EQ(b->Top(), 0);
        EXPECT_EQ(b->Height(), 50);
    }
}

const std::vector<Slot> kDefaultRow = {
    {"PrintBtn", 5, 80},       {"FirstPageBtn", 86, 52}, {"PriorPageBtn", 139, 52}, {"NextPageBtn", 192, 52},
    {"LastPageBtn", 245, 52},  {"ZoomDownBtn", 298, 52}, {"ZoomUpBtn", 351, 52},    {"PageWholeBtn", 404, 52},
    {"PageWidthBtn", 457, 52}, {"CloseBtn", 510, 52},
};

TEST_F(PreviewWindowTest, TheDefaultRowStartsAtFiveWithOnePixelGaps) {
    auto prev = makePrev();
    recordPages(*prev, 2);
    TkvPrevForm* window = showModeless(*prev);
    expectRow(*window, kDefaultRow, 0);
    prev->Close();
}

TEST_F(PreviewWindowTest, ThemedButtonsAreWiderAndTheEnabledOnesLieOnTop) {
    SetVisualThemesOverride(true);
    auto prev = makePrev();
    recordPages(*prev, 2);
    TkvPrevForm* window = showModeless(*prev);
    expectRow(*window, kDefaultRow, 3);
    // On page 1 the first and prior buttons are disabled: where they overlap
    // an enabled neighbour, the neighbour is on top.
    QWidget* bar = window->CoolBar1->Widget();
    EXPECT_EQ(bar->childAt(86, 25), window->PrintBtn->Widget());
    EXPECT_EQ(bar->childAt(192, 25), window->NextPageBtn->Widget());
    click(window->LastPageBtn);
    EXPECT_EQ(bar->childAt(192, 25), window->PriorPageBtn->Widget()) << "now the next button is disabled";
    prev->Close();
}

// Only the classic "Windows" style counts as unthemed; a program may decide.
TEST(VisualThemes, FollowTheStyleUnlessDecided) {
    const QString before = QApplication::style()->name();
    SetVisualThemesOverride(std::nullopt);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    EXPECT_FALSE(VisualThemesActive());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    EXPECT_TRUE(VisualThemesActive());
    SetVisualThemesOverride(false);
    EXPECT_FALSE(VisualThemesActive());
    QApplication::setStyle(QStyleFactory::create(before));
}

TEST_F(PreviewWindowTest, TheOptionsDecideWhichButtonsShow) {
    const TkvPrevBtnOptions all{boPrintBtn,    boPrinterSetBtn, boFirstPageBtn, boPriorPageBtn, boNextPageBtn,
                                boLastPageBtn, boZoomDownBtn,   boZoomUpBtn,    boPageWholeBtn, boPageWidthBtn,
                                boHelpBtn,     boInfoBtn,       boCloseBtn};
    {
        auto prev = makePrev();
        recordPages(*prev, 1);
        prev->SetBtnOptions(TkvPrevBtnOptions{});
        TkvPrevForm* window = showModeless(*prev);
        EXPECT_TRUE(visibleRow(*window).empty());
        prev->Close();
    }
    {
        // Recorded pages: the printer set-up button stays hidden.
        auto prev = makePrev();
        recordPages(*prev, 1);
        prev->SetBtnOptions(all);
        TkvPrevForm* window = showModeless(*prev);
        EXPECT_FALSE(window->PrinterSetBtn->Visible());
        EXPECT_EQ(window->FirstPageBtn->Left(), 86);
        // Help and information are shown greyed: they have no command.
        EXPECT_TRUE(window->HelpBtn->Visible());
        EXPECT_FALSE(window->HelpBtn->Enabled());
        EXPECT_FALSE(window->InfoBtn->Enabled());
        prev->Close();
    }
    {
        // Pages drawn on demand may follow another paper: the button shows.
        auto prev = makePrev();
        prev->SetProcName(TPrevProc([&] { prev->Canvas()->TextOut(100, 100, QStringLiteral("on demand")); }));
        prev->SetBtnOptions(all);
        TkvPrevForm* window = showModeless(*prev);
        expectRow(*window,
                  {{"PrintBtn", 5, 80},
                   {"PrinterSetBtn", 86, 80},
                   {"FirstPageBtn", 167, 52},
                   {"PriorPageBtn", 220, 52},
                   {"NextPageBtn", 273, 52},
                   {"LastPageBtn", 326, 52},
                   {"ZoomDownBtn", 379, 52},
                   {"ZoomUpBtn", 432, 52},
                   {"PageWholeBtn", 485, 52},
                   {"PageWidthBtn", 538, 52},
                   {"HelpBtn", 591, 52},
                   {"InfoBtn", 644, 52},
                   {"CloseBtn", 697, 52}},
                  0);
        EXPECT_TRUE(window->PrinterSetBtn->Enabled());
        prev->Close();
    }
}

TEST_F(PreviewWindowTest, ButtonsCarryTheirCaptionsAndHints) {
    auto prev = makePrev();
    recordPages(*prev, 1);
    TkvPrevForm* window = showModeless(*prev);
    const struct {
        TSpeedButton* button;
        const char* caption;
        const char* hint;
    } buttons[] = {
        {window->PrintBtn, "印刷 (&P)", "印刷"},    {window->PrinterSetBtn, "プリンタ設定", "プリンタと用紙の設定保存"},
        {window->FirstPageBtn, "先頭頁", "先頭頁"}, {window->PriorPageBtn, "前頁", "前頁"},
        {window->NextPageBtn, "次頁", "次頁"},      {window->LastPageBtn, "最終頁", "最終頁"},
        {window->ZoomDownBtn, "縮小", "縮小"},      {window->ZoomUpBtn, "拡大", "拡大"},
        {window->PageWholeBtn, "全体", "全体表示"}, {window->PageWidthBtn, "頁幅", "横幅基準表示"},
        {window->HelpBtn, "ヘルプ", "ヘルプ"},      {window->InfoBtn, "情報", "バージョン情報"},
        {window->CloseBtn, "閉じる", "閉じる"},
    };
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->Caption(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.button->Hint(), QString::fromUtf8(b.hint));
        EXPECT_EQ(b.button->Layout(), blGlyphTop);
        EXPECT_EQ(b.button->NumGlyphs(), 2);
        EXPECT_EQ(b.button->Font().Name(), QStringLiteral("ＭＳ Ｐゴシック"));
    }
    EXPECT_FALSE(window->PrintBtn->ShowHint()) << "hints are kept but not shown";
    prev->Close();
}

}  // namespace
