// Drag and drop between controls of the application, the way the classic
// controls do it: no data is packed, the source control itself is offered to
// the control under the cursor.
#include "kvprev/platform/forms/Control.h"

#include "kvprev/platform/ui/Application.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace kvplatform {

namespace {

// Follows the mouse for one drag; an application event filter, so that the
// drag sees every move and the release wherever they happen.
class DragTracker final : public QObject {
public:
    DragTracker(TControl* source, bool immediate, int threshold, QPoint start)
        : source_(source), started_(immediate), threshold_(threshold), start_(start), last_(start) {
        qApp->installEventFilter(this);
    }
    ~DragTracker() override {
        if (qApp) qApp->removeEventFilter(this);
    }

    TControl* source() const { return source_; }
    // Ends the drag: a drop on an accepting target, or a cancel.
    void finish(bool drop);
    // Forgets the source without any event (the source is going away).
    void abandon() {
        source_ = nullptr;
        if (qApp) qApp->removeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void move(QPoint global);
    TControl* target() const { return targetWidget_ ? TControl::FromWidget(targetWidget_) : nullptr; }
    POINT at(const TControl* c) const {
        return c ? c->ScreenToClient(POINT{last_.x(), last_.y()}) : POINT{last_.x(), last_.y()};
    }

    TControl* source_;
    bool started_;
    int threshold_;
    QPoint start_;
    QPoint last_;
    QPointer<QWidget> targetWidget_;
    bool accepted_ = false;
    bool finishing_ = false;
};

DragTracker* current = nullptr;

bool DragTracker::eventFilter(QObject* watched, QEvent* event) {
    // Mouse events reach a window first, then its widget: take them once.
    if (!watched->isWidgetType()) return false;
    switch (event->type()) {
        case QEvent::MouseMove:
            Application()->Guarded([&] { move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint()); });
            return true;
        case QEvent::MouseButtonRelease:
            last_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            Application()->Guarded([&] { finish(true); });
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
            Application()->Guarded([&] { finish(false); });
            return true;
        default: return false;
    }
}

void DragTracker::move(QPoint global) {
    last_ = global;
    if (!source_) return;
    if (!started_) {
        if ((global - start_).manhattanLength() < threshold_) return;
        started_ = true;
    }
    QWidget* under = QApplication::widgetAt(global);
    TControl* now = under ? TControl::FromWidget(under) : nullptr;
    TControl* before = target();
    if (before && before != now) {
        const POINT p = at(before);
        before->DoDragOver(source_, p.x, p.y, dsDragLeave);
        accepted_ = false;
    }
    targetWidget_ = now ? now->Widget() : nullptr;
    if (now) {
        const POINT p = at(now);
        accepted_ = now->DoDragOver(source_, p.x, p.y, now == before ? dsDragMove : dsDragEnter);
    }
}

void DragTracker::finish(bool drop) {
    if (finishing_) return;
    finishing_ = true;
    if (current == this) current = nullptr;
    TControl* source = source_;
    TControl* dropTarget = drop && started_ && accepted_ ? target() : nullptr;
    if (dropTarget && source) {
        const POINT p = at(dropTarget);
        dropTarget->DoDragDrop(source, p.x, p.y);
    }
    if (source_) {
        const POINT p = at(dropTarget);
        source->DoEndDrag(dropTarget, p.x, p.y);
    }
    qApp->removeEventFilter(this);
    deleteLater();
}

}  // namespace

void TControl::BeginDrag(bool immediate, int threshold) {
    if (current || !qApp || !Widget()) return;
    if (threshold < 0) threshold = QApplication::startDragDistance();
    current = new DragTracker(this, immediate, threshold, lastMousePoint());
}

void TControl::EndDrag(bool drop) {
    if (current && current->source() == this) current->finish(drop);
}

void TControl::dropDragSilently() {
    if (!current || current->source() != this) return;
    DragTracker* tracker = current;
    current = nullptr;
    tracker->abandon();
    tracker->deleteLater();
}

bool TControl::Dragging() const { return current && current->source() == this; }

bool TControl::DoDragOver(TObject* source, int x, int y, TDragState state) {
    bool accept = false;
    if (OnDragOver) {
        accept = true;
        OnDragOver(this, source, x, y, state, accept);
    }
    return accept;
}

void TControl::DoDragDrop(TObject* source, int x, int y) { OnDragDrop(this, source, x, y); }

void TControl::DoEndDrag(TObject* target, int x, int y) { OnEndDrag(this, target, x, y); }

}  // namespace kvplatform
