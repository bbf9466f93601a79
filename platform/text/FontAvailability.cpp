#include "kvprev/platform/text/FontAvailability.h"

#include "kvprev/platform/text/FontConfigMatch.h"
#include "kvprev/platform/text/FontFace.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

namespace kvplatform {

namespace {

QMutex mutex;
QStringList undrawable;

}  // namespace

bool TextFacesInstalled() {
    const std::optional<FontFileMatch> any = MatchFallbackFontFile(false, false);
    return any && FontFace::open(*any) != nullptr;
}

QStringList UndrawableFaces() {
    QMutexLocker lock(&mutex);
    return undrawable;
}

void NoteUndrawableFace(const QString& requested) {
    QMutexLocker lock(&mutex);
    if (undrawable.contains(requested)) return;
    undrawable.append(requested);
    if (undrawable.size() == 1)
        qWarning(
            "kvprev: no installed font can draw text in \"%s\": text in it stays invisible (install an outline "
            "font, e.g. fonts-ipafont-gothic)",
            qUtf8Printable(requested));
}

}  // namespace kvplatform
