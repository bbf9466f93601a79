#include "kvprev/window/PreviewButtons.h"

using namespace kvplatform;

const std::array<PreviewButtonRow, kPreviewButtonCount>& PreviewButtons() {
    using F = TkvPrevForm;
    using G = PreviewGlyph;
    static const std::array<PreviewButtonRow, kPreviewButtonCount> buttons{{
        {boPrintBtn, &F::PrintBtn, "PrintBtn", "印刷 (&P)", "印刷", 5, 80, G::Print, &F::PrintBtnClick},
        {boPrinterSetBtn, &F::PrinterSetBtn, "PrinterSetBtn", "プリンタ設定", "プリンタと用紙の設定保存", 86, 80,
         G::PrinterSet, &F::PrinterSetBtnClick},
        {boFirstPageBtn, &F::FirstPageBtn, "FirstPageBtn", "先頭頁", "先頭頁", 168, 52, G::FirstPage,
         &F::FirstPageBtnClick},
        {boPriorPageBtn, &F::PriorPageBtn, "PriorPageBtn", "前頁", "前頁", 222, 52, G::PriorPage,
         &F::PriorPageBtnClick},
        {boNextPageBtn, &F::NextPageBtn, "NextPageBtn", "次頁", "次頁", 276, 52, G::NextPage, &F::NextPageBtnClick},
        {boLastPageBtn, &F::LastPageBtn, "LastPageBtn", "最終頁", "最終頁", 329, 52, G::LastPage, &F::LastPageBtnClick},
        {boZoomDownBtn, &F::ZoomDownBtn, "ZoomDownBtn", "縮小", "縮小", 382, 52, G::ZoomDown, &F::ZoomDownBtnClick},
        {boZoomUpBtn, &F::ZoomUpBtn, "ZoomUpBtn", "拡大", "拡大", 434, 52, G::ZoomUp, &F::ZoomUpBtnClick},
        {boPageWholeBtn, &F::PageWholeBtn, "PageWholeBtn", "全体", "全体表示", 487, 52, G::PageWhole,
         &F::PageWholeBtnClick},
        {boPageWidthBtn, &F::PageWidthBtn, "PageWidthBtn", "頁幅", "横幅基準表示", 540, 52, G::PageWidth,
         &F::PageWidthBtnClick},
        {boHelpBtn, &F::HelpBtn, "HelpBtn", "ヘルプ", "ヘルプ", 593, 52, G::Help, nullptr},
        {boInfoBtn, &F::InfoBtn, "InfoBtn", "情報", "バージョン情報", 646, 52, G::Info, nullptr},
        {boCloseBtn, &F::CloseBtn, "CloseBtn", "閉じる", "閉じる", 699, 52, G::Close, &F::CloseBtnClick},
    }};
    return buttons;
}
