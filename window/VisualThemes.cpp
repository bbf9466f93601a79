#include "kvprev/window/VisualThemes.h"

#include <QApplication>
#include <QStyle>

namespace {
std::optional<bool>& override_() {
    static std::optional<bool> value;
    return value;
}
}  // namespace

bool VisualThemesActive() {
    if (override_()) return *override_();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    const QStyle* style = QApplication::style();
    return style && style->name().compare(QLatin1String("windows"), Qt::CaseInsensitive) != 0;
}

void SetVisualThemesOverride(std::optional<bool> active) { override_() = active; }
