#include "platform/ui/Screen.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

Qt::CursorShape shapeOf(TCursor cursor) {
    switch (cursor) {
        case crHourGlass: return Qt::WaitCursor;
        case crAppStart: return Qt::BusyCursor;
        case crHandPoint: return Qt::PointingHandCursor;
        default: return Qt::ArrowCursor;
    }
}

}  // namespace

TScreen& TScreen::instance() {
    static TScreen screen;
    return screen;
}

void TScreen::SetCursor(TCursor cursor) {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (cursor == crDefault) {
        if (overridden_) QGuiApplication::restoreOverrideCursor();
        overridden_ = false;
    } else if (overridden_) {
        QGuiApplication::changeOverrideCursor(QCursor(shapeOf(cursor)));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(shapeOf(cursor)));
        overridden_ = true;
    }
}
