#pragma once
// Freezes a widget's drawing while it lives (what LockWindowUpdate and
// WM_SETREDRAW do): the changes made meanwhile appear in one repaint when
// drawing resumes. Locks nest; the outermost one repaints.
#include <QPointer>
#include <QWidget>

namespace kvplatform {

class TRedrawLock {
public:
    explicit TRedrawLock(QWidget* widget) : widget_(widget), wasEnabled_(widget && widget->updatesEnabled()) {
        if (widget_) widget_->setUpdatesEnabled(false);
    }
    ~TRedrawLock() {
        if (!widget_ || !wasEnabled_) return;
        widget_->setUpdatesEnabled(true);
        // At once, not later: what the window system asked for meanwhile
        // (the area a closed dialog uncovered) is kept as already due, so a
        // deferred update would never come.
        widget_->repaint();
    }
    TRedrawLock(const TRedrawLock&) = delete;
    TRedrawLock& operator=(const TRedrawLock&) = delete;

private:
    QPointer<QWidget> widget_;
    bool wasEnabled_;
};

}  // namespace kvplatform
