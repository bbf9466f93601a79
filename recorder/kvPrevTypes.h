#pragma once
// Types of the preview component: its modes, zoom kinds, window buttons and
// states, and its event signatures.
#include "platform/component/Events.h"
#include "platform/component/Sets.h"
#include "platform/component/TypeInfo.h"

enum TkvPrevDrawType { dtCont, dtStat, dtNone };
enum TkvPrevZoomType { ztWholePage, ztPageWidth, ztOther };
enum TkvPrevBtnOption {
    boPrintBtn,
    boPrinterSetBtn,
    boFirstPageBtn,
    boPriorPageBtn,
    boNextPageBtn,
    boLastPageBtn,
    boZoomDownBtn,
    boZoomUpBtn,
    boPageWholeBtn,
    boPageWidthBtn,
    boHelpBtn,
    boInfoBtn,
    boCloseBtn,
};
using TkvPrevBtnOptions = TSet<TkvPrevBtnOption>;
enum TkvPrevFormWindowState { fwNormal, fwMaximized, fwMinimized, fwWorkArea, fwFullScreen };

using TPrevProc = TEvent<>;
using TkvPrevPageEvent = TEvent<TObject*, int>;
using TkvPrintButtonEvent = TEvent<TObject*, bool&>;

// Every button but the printer set-up, help and information buttons.
inline TkvPrevBtnOptions DefaultBtnOptions() {
    return TkvPrevBtnOptions{boPrintBtn,   boFirstPageBtn, boPriorPageBtn, boNextPageBtn,  boLastPageBtn,
                             boZoomDownBtn, boZoomUpBtn,   boPageWholeBtn, boPageWidthBtn, boCloseBtn};
}

const TEnumInfo& TkvPrevZoomTypeInfo();
const TEnumInfo& TkvPrevBtnOptionInfo();
const TEnumInfo& TkvPrevFormWindowStateInfo();
