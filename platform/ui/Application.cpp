#include "platform/ui/Application.h"

#include <QCoreApplication>

TApplication& TApplication::instance() {
    static TApplication app;
    return app;
}

void TApplication::ProcessMessages() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

QString TApplication::Title() const {
    if (!title_.isEmpty() || !QCoreApplication::instance()) return title_;
    return QCoreApplication::applicationName();
}

void TApplication::SetTitle(const QString& title) { title_ = title; }
