#pragma once
// Test helpers: record drawing into a picture and read its operations back.
#include "platform/graphics/Canvas.h"
#include "platform/graphics/OpDump.h"

#include <QStringList>

#include <functional>

// A 1:1 reference device: 254 dpi, so one pixel is 0.1 mm.
inline DeviceCaps PageUnitDevice() { return DeviceCaps::forPixels(2100, 2970, 254, 254); }

inline QStringList RecordOps(const std::function<void(TCanvas&)>& draw, const DeviceCaps& caps = PageUnitDevice()) {
    TMetafile picture;
    InfoDC reference(caps);
    {
        TMetafileCanvas canvas(&picture, &reference);
        draw(canvas);
    }
    return DumpPicture(*picture.Handle());
}

// The operations whose description starts with prefix ("ExtTextOut").
inline QStringList OpsOfKind(const QStringList& ops, const QString& prefix) {
    QStringList out;
    for (const QString& op : ops)
        if (op.startsWith(prefix + QLatin1Char(' ')) || op == prefix) out << op;
    return out;
}
