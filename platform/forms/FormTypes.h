#pragma once
// The value types that forms and controls share: alignment, window policies
// and styles, modal results, close actions, mouse and drag state, and the
// event signatures built on them. Identifiers are the ones stored forms use
// (poMainFormCenter, [biSystemMenu], bsSizeable); the *Info tables name them.
#include "kvprev/platform/base/GdiTypes.h"
#include "kvprev/platform/component/Events.h"
#include "kvprev/platform/component/Sets.h"
#include "kvprev/platform/component/TypeInfo.h"

#define KV_ALIGN_VALUES(X) X(alNone) X(alTop) X(alBottom) X(alLeft) X(alRight) X(alClient)
namespace kvplatform {

enum TAlign { KV_ALIGN_VALUES(KV_ENUM_IDENT) };
#define KV_ANCHOR_KINDS(X) X(akLeft) X(akTop) X(akRight) X(akBottom)
enum TAnchorKind { KV_ANCHOR_KINDS(KV_ENUM_IDENT) };
using TAnchors = TSet<TAnchorKind>;

// clang-format off
#define KV_POSITIONS(X)                                                                  \
    X(poDesigned)        /* where Left and Top say */                                    \
    X(poDefault)         /* the three poDefault kinds keep the designed bounds too: */   \
    X(poDefaultPosOnly)  /* a form always has bounds of its own, so the window */        \
    X(poDefaultSizeOnly) /* system is never asked to choose */                           \
    X(poScreenCenter)    /* centred in the work area of the screen */                    \
    X(poDesktopCenter)   /* centred on the whole desktop */                              \
    X(poMainFormCenter)  /* centred over the application's main form */                  \
    X(poOwnerFormCenter) /* centred over the owning form (else the main form) */
// clang-format on
enum TPosition { KV_POSITIONS(KV_ENUM_IDENT) };

#define KV_BORDER_ICONS(X) X(biSystemMenu) X(biMinimize) X(biMaximize) X(biHelp)
enum TBorderIcon { KV_BORDER_ICONS(KV_ENUM_IDENT) };
using TBorderIcons = TSet<TBorderIcon>;

#define KV_FORM_BORDER_STYLES(X) X(bsNone) X(bsSingle) X(bsSizeable) X(bsDialog) X(bsToolWindow) X(bsSizeToolWin)
enum TFormBorderStyle { KV_FORM_BORDER_STYLES(KV_ENUM_IDENT) };
// Controls use the first two values only.
using TBorderStyle = TFormBorderStyle;

#define KV_WINDOW_STATES(X) X(wsNormal) X(wsMinimized) X(wsMaximized)
enum TWindowState { KV_WINDOW_STATES(KV_ENUM_IDENT) };
#define KV_FORM_STYLES(X) X(fsNormal) X(fsMDIChild) X(fsMDIForm) X(fsStayOnTop)
enum TFormStyle { KV_FORM_STYLES(KV_ENUM_IDENT) };

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

enum TCloseAction { caNone, caHide, caFree, caMinimize };

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
enum TDragMode { dmManual, dmAutomatic };

using TCloseEvent = TEvent<TObject*, TCloseAction&>;
using TCloseQueryEvent = TEvent<TObject*, bool&>;
// (Sender, NewWidth, NewHeight, Resize): the handler may change the size or refuse it.
using TCanResizeEvent = TEvent<TObject*, int&, int&, bool&>;
// (Sender, Button, Shift, X, Y) in the control's client coordinates.
using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;
// (Sender, Shift, WheelDelta, MousePos in screen coordinates, Handled).
using TMouseWheelEvent = TEvent<TObject*, TShiftState, int, POINT, bool&>;
// (Sender, Source, X, Y, State, Accept): Source is the control being dragged.
using TDragOverEvent = TEvent<TObject*, TObject*, int, int, TDragState, bool&>;
using TDragDropEvent = TEvent<TObject*, TObject*, int, int>;
// (Sender, Target, X, Y): Target is null when the drag was cancelled.
using TEndDragEvent = TEvent<TObject*, TObject*, int, int>;

const TEnumInfo& AlignInfo();
const TEnumInfo& AnchorKindInfo();
const TEnumInfo& PositionInfo();
const TEnumInfo& BorderIconInfo();
const TEnumInfo& FormBorderStyleInfo();
const TEnumInfo& WindowStateInfo();
const TEnumInfo& FormStyleInfo();

}  // namespace kvplatform
