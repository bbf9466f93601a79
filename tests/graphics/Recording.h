#pragma once
// Test helpers: record drawing into a picture and read its operations back.
#include "kvprev/platform/graphics/Canvas.h"
#include "kvprev/platform/graphics/OpDump.h"

#include <QStringList>

#include <functional>

// A 1:1 reference device: 254 dpi, so one pixel is 0.1 mm.
inline kvplatform::DeviceCaps PageUnitDevice() { return kvplatform::DeviceCaps::forPixels(2100, 2970, 254, 254); }

inline QStringList RecordOps(const std::function<void(kvplatform::TCanvas&)>& draw,
                             const kvplatform::DeviceCaps& caps = PageUnitDevice()) {
    kvplatform::TMetafile picture;
    kvplatform::InfoDC reference(caps);
    {
        kvplatform::TMetafileCanvas canvas(&picture, &reference);
        draw(canvas);
    }
    return kvplatform::DumpPicture(*picture.Handle());
}

// The operations whose description starts with prefix ("ExtTextOut").
inline QStringList OpsOfKind(const QStringList& ops, const QString& prefix) {
    QStringList out;
    for (const QString& op : ops)
        if (op.startsWith(prefix + QLatin1Char(' ')) || op == prefix) out << op;
    return out;
}
