#pragma once
// TControl: a component that is a visible control, wrapping one Qt widget.
// Bounds, visibility and enabling read and write the widget; alignment
// (alTop ... alClient) is laid out by the parent control the way stored
// forms expect; mouse, wheel and drag events arrive as the classic events.
//
// The control owns its widget. A parent control destroys its child controls
// with it, whoever owns them (so controls are made with new), and a widget
// never outlives its control nor a control its widget.
#include "kvprev/platform/component/Component.h"
#include "kvprev/platform/forms/FormTypes.h"
#include "kvprev/platform/graphics/Canvas.h"
#include "kvprev/platform/ui/Screen.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QEvent;
namespace kvplatform {

// Size limits of a control; 0 means no limit.
class TSizeConstraints {
public:
    int MinWidth() const { return FMinWidth; }
    int MinHeight() const { return FMinHeight; }
    int MaxWidth() const { return FMaxWidth; }
    int MaxHeight() const { return FMaxHeight; }
    void SetMinWidth(int v);
    void SetMinHeight(int v);
    void SetMaxWidth(int v);
    void SetMaxHeight(int v);
    // Clamps a proposed size to the limits.
    void Apply(int& width, int& height) const;

    std::function<void()> OnChange;

private:
    void Changed();
    int FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
};

class TControl : public TComponent {
    KV_CLASS(TControl)
public:
    ~TControl() override;

    // The control's widget; null only while the control is being destroyed.
    QWidget* Widget() const { return FWidget.data(); }
    // Where the widgets of child controls live (the widget itself for most).
    virtual QWidget* ClientWidget() const { return Widget(); }
    // The control a widget belongs to (the widget or its nearest parent), or null.
    static TControl* FromWidget(const QWidget* widget);

    TControl* Parent() const { return FParent; }
    virtual void SetParent(TControl* parent);
    // A control read from a stream lies on the control it is nested in;
    // EReadError when that is not a control (a stream read with no parent
    // leaves the control unplaced).
    TComponent* GetParentComponent() const override { return FParent; }
    void SetParentComponent(TComponent* parent) override;
    int ControlCount() const { return int(FControls.size()); }
    TControl* Controls(int index) const;  // EListError when out of range

    int Left() const { return CurrentBounds().x(); }
    int Top() const { return CurrentBounds().y(); }
    int Width() const { return CurrentBounds().width(); }
    int Height() const { return CurrentBounds().height(); }
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
    // A size change asks CanResize (OnCanResize, then Constraints) first.
    void SetBounds(int left, int top, int width, int height);
    RECT BoundsRect() const;
    void SetBoundsRect(const RECT& r) { SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top); }
    virtual int ClientWidth() const;
    virtual int ClientHeight() const;
    void SetClientWidth(int v) { SetWidth(Width() - ClientWidth() + v); }
    void SetClientHeight(int v) { SetHeight(Height() - ClientHeight() + v); }
    RECT ClientRect() const { return RECT{0, 0, ClientWidth(), ClientHeight()}; }
    TSizeConstraints& Constraints() { return FConstraints; }

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible on screen: this control, its parents and their window.
    bool Showing() const;
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool value);
    const QString& Hint() const { return FHint; }
    void SetHint(const QString& value);
    // Hints show as tool tips when ShowHint is on; by default a control
    // follows its parent (ParentShowHint).
    bool ShowHint() const;
    void SetShowHint(bool value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool value);
    TColor Color() const { return FColor; }
    virtual void SetColor(TColor value);
    // The font: until changed, the widget keeps the font it inherits.
    TFont& Font() { return FFont; }
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor value);
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value);
    // Stored; placement follows the left and top edges (the default).
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors value) { FAnchors = value; }
    bool DoubleBuffered() const { return FDoubleBuffered; }
    // Widgets always paint through a back buffer; the flag is kept for callers.
    void SetDoubleBuffered(bool value) { FDoubleBuffered = value; }
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool value);

    void BringToFront();
    void SendToBack();
    void Invalidate();
    // Paints what is invalid now, without waiting for the event loop.
    void Update();
    void Repaint();
    void Refresh() { Repaint(); }
    void SetFocus();
    bool Focused() const;
    POINT ClientToScreen(POINT p) const;
    POINT ScreenToClient(POINT p) const;
    // Lays the aligned child controls out again.
    void Realign();

    // Drag and drop inside the application. The drag follows the mouse until
    // its button is released (or Escape cancels it); the control under the
    // cursor gets OnDragOver, and OnDragDrop when it accepted the drop.
    // Immediate starts at once, otherwise after threshold pixels of movement
    // (-1: the platform's drag distance).
    void BeginDrag(bool immediate, int threshold = -1);
    void EndDrag(bool drop);
    bool Dragging() const;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TMouseWheelEvent OnMouseWheel;
    TNotifyEvent OnResize;
    TCanResizeEvent OnCanResize;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;

    // Runs the drag events for a target; used by the drag tracker.
    bool DoDragOver(TObject* source, int x, int y, TDragState state);
    void DoDragDrop(TObject* source, int x, int y);
    void DoEndDrag(TObject* target, int x, int y);

protected:
    // The control takes ownership of widget.
    TControl(TComponent* AOwner, QWidget* widget);

    // The bounds as the control reports them, and how they are applied; a
    // form measures its frame, an MDI child its sub-window.
    virtual QRect CurrentBounds() const;
    virtual void ApplyBounds(const QRect& bounds);
    // The widget that is shown and hidden for the control.
    virtual QWidget* OuterWidget() const { return Widget(); }
    // Widget events before the widget sees them; true consumes the event.
    virtual bool WidgetEvent(QObject* watched, QEvent* event);
    // Hooks another widget of the control (a scroll area's viewport).
    void WatchWidget(QWidget* widget);
    virtual void Click();
    // After the size changed: realigns the children, then OnResize.
    virtual void Resize();
    // A proposed size; false refuses it. The base raises OnCanResize, then
    // applies the constraints.
    virtual bool CanResize(int& newWidth, int& newHeight);
    // A child control moved, changed size, alignment or visibility.
    virtual void ChildChanged(TControl* child);
    // The room left inside the client area after the aligned children.
    virtual void AlignRemainder(const QRect&) {}
    // Controls without a window of their own (shapes, images) let the mouse
    // through to what lies below while they are disabled.
    virtual bool IsGraphicControl() const { return false; }
    // Left and Top are this control's own properties, not design positions.
    void DefineProperties(TFiler&) override {}

    // Whether a left press and release inside the control is a click (buttons
    // take their clicks from the widget instead).
    void SetClicksOnRelease(bool value) { FClicksOnRelease = value; }
    // True while SetBounds is applying new bounds (the widget's own events
    // then echo the program's change, not the user's).
    bool ApplyingBounds() const { return FApplyingBounds; }
    // Calls Resize when the size differs from the one last reported.
    void SizeMaybeChanged();
    // Records the visible flag without showing or hiding anything (forms
    // start hidden and show themselves).
    void StoreVisible(bool value) { FVisible = value; }
    // Shows or hides the outer widget as the flag says, once it has a parent.
    void ApplyVisibility();
    void ApplyHint();

private:
    class Hook;

    void handleMouse(QObject* watched, QEvent* event);
    // Ends a drag of this control without any event (it is going away).
    void dropDragSilently();
    // Where the mouse was at the last event a control saw, in screen pixels.
    static QPoint& lastMousePoint();
    void handleExternalResize();
    void applyFont();
    void removeChild(TControl* child);
    bool effectiveShowHint() const;

    QPointer<QWidget> FWidget;
    std::vector<QPointer<Hook>> FHooks;
    TControl* FParent = nullptr;
    std::vector<TControl*> FControls;
    TSizeConstraints FConstraints;
    bool FVisible = true;
    bool FEnabled = true;
    QString FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TColor FColor = clDefault;
    TFont FFont;
    TCursor FCursor = crDefault;
    TAlign FAlign = alNone;
    TAnchors FAnchors{akLeft, akTop};
    bool FDoubleBuffered = false;
    bool FTabStop = false;
    bool FApplyingBounds = false;
    bool FAligning = false;
    bool FClickPending = false;
    bool FClicksOnRelease = true;
    QSize FReportedSize{-1, -1};
};

}  // namespace kvplatform
