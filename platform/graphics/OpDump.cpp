#include "kvprev/platform/graphics/OpDump.h"

#include "kvprev/platform/graphics/MetafileData.h"
#include "kvprev/platform/graphics/QtPaintItem.h"

namespace kvplatform {

namespace {

QString pt(const POINT& p) { return QStringLiteral("%1,%2").arg(p.x).arg(p.y); }
QString rc(const RECT& r) { return QStringLiteral("%1,%2,%3,%4").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom); }
QString hex(TColor c) { return QStringLiteral("$%1").arg(quint32(c), 6, 16, QLatin1Char('0')).toUpper(); }
QString pts(const Span<POINT>& s) {
    QStringList out;
    for (const POINT& p : s) out << pt(p);
    return out.join(QLatin1Char(' '));
}
QString brush(const LOGBRUSH& b) {
    return QStringLiteral("style=%1 color=%2 hatch=%3").arg(b.lbStyle).arg(hex(b.lbColor)).arg(b.lbHatch);
}
QString face(const LOGFONTW& f) {
    int n = 0;
    while (n < LF_FACESIZE && f.lfFaceName[n]) ++n;
    return QString::fromUtf16(f.lfFaceName, n);
}

}  // namespace

QString DescribeOp(const DrawOp& op) {
    const QString name = QString::fromLatin1(OpName(op));
    const QString args = std::visit(
        overloaded{
            [](const OpSetMapMode& o) { return QString::number(o.mode); },
            [](const OpSetWindowOrg& o) { return pt(o.org); },
            [](const OpSetWindowExt& o) { return QStringLiteral("%1,%2").arg(o.ext.cx).arg(o.ext.cy); },
            [](const OpSetViewportOrg& o) { return pt(o.org); },
            [](const OpSetViewportExt& o) { return QStringLiteral("%1,%2").arg(o.ext.cx).arg(o.ext.cy); },
            [](const OpSetWorldTransform& o) {
                const XFORM& x = o.xform;
                return QStringLiteral("%1,%2,%3,%4,%5,%6")
                    .arg(x.eM11)
                    .arg(x.eM12)
                    .arg(x.eM21)
                    .arg(x.eM22)
                    .arg(x.eDx)
                    .arg(x.eDy);
            },
            [](const OpModifyWorldTransform& o) {
                const XFORM& x = o.xform;
                return QStringLiteral("%1,%2,%3,%4,%5,%6 mode=%7")
                    .arg(x.eM11)
                    .arg(x.eM12)
                    .arg(x.eM21)
                    .arg(x.eM22)
                    .arg(x.eDx)
                    .arg(x.eDy)
                    .arg(o.mode);
            },
            [](const OpIntersectClipRect& o) { return rc(o.rect); },
            [](const OpResetClip&) { return QString(); },
            [](const OpSaveDC&) { return QString(); },
            [](const OpRestoreDC& o) { return QString::number(o.saved); },
            [](const OpSelectPen& o) {
                return QStringLiteral("style=%1 width=%2 color=%3")
                    .arg(o.pen.lopnStyle)
                    .arg(o.pen.lopnWidth.x)
                    .arg(hex(o.pen.lopnColor));
            },
            [](const OpSelectBrush& o) { return brush(o.brush); },
            [](const OpSelectFont& o) {
                if (!o.font.data) return QStringLiteral("?");
                const LOGFONTW& f = *o.font.data;
                return QStringLiteral("'%1' height=%2 width=%3 esc=%4 weight=%5")
                    .arg(face(f))
                    .arg(f.lfHeight)
                    .arg(f.lfWidth)
                    .arg(f.lfEscapement)
                    .arg(f.lfWeight);
            },
            [](const OpSetBkMode& o) { return QString::number(o.mode); },
            [](const OpSetBkColor& o) { return hex(o.color); },
            [](const OpSetTextColor& o) { return hex(o.color); },
            [](const OpSetTextAlign& o) { return QString::number(o.align); },
            [](const OpSetPolyFillMode& o) { return QString::number(o.mode); },
            [](const OpBeginPath&) { return QString(); },
            [](const OpEndPath&) { return QString(); },
            [](const OpCloseFigure&) { return QString(); },
            [](const OpFillPath&) { return QString(); },
            [](const OpStrokePath&) { return QString(); },
            [](const OpStrokeAndFillPath&) { return QString(); },
            [](const OpMoveTo& o) { return pt(o.pt); },
            [](const OpLineTo& o) { return pt(o.pt); },
            [](const OpPolyline& o) { return pts(o.points); },
            [](const OpPolygon& o) { return pts(o.points); },
            [](const OpPolyBezier& o) { return pts(o.points); },
            [](const OpPolyBezierTo& o) { return pts(o.points); },
            [](const OpRectangle& o) { return rc(o.rect); },
            [](const OpEllipse& o) { return rc(o.rect); },
            [](const OpArc& o) {
                return QStringLiteral("%1 %2 %3 kind=%4").arg(rc(o.box), pt(o.start), pt(o.end)).arg(int(o.kind));
            },
            [](const OpFillRect& o) { return rc(o.rect) + QLatin1Char(' ') + brush(o.brush); },
            [](const OpFrameRect& o) { return rc(o.rect) + QLatin1Char(' ') + brush(o.brush); },
            [](const OpExtTextOut& o) {
                QString s = QStringLiteral("%1 opt=%2 '%3'")
                                .arg(pt(o.pt))
                                .arg(o.options)
                                .arg(QString::fromUtf16(o.text.data, o.text.size));
                if (o.options) s += QStringLiteral(" rect=") + rc(o.rect);
                if (o.dx.size) {
                    QStringList dx;
                    for (int d : o.dx) dx << QString::number(d);
                    s += QStringLiteral(" dx=") + dx.join(QLatin1Char(','));
                }
                return s;
            },
            [](const OpStretchDIBits& o) {
                return QStringLiteral("dest=%1 src=%2 image=%3x%4")
                    .arg(rc(o.dest), rc(o.src))
                    .arg(o.image.data ? o.image.data->width() : 0)
                    .arg(o.image.data ? o.image.data->height() : 0);
            },
            [](const OpPlayMetafile& o) {
                return rc(o.rect) + QStringLiteral(" records=%1").arg(o.picture.data ? o.picture.data->size() : 0);
            },
            [](const OpQtPaint& o) {
                if (!o.item.data) return QStringLiteral("?");
                const QtPaintItem& i = *o.item.data;
                const QRectF b =
                    i.transform.mapRect(i.kind == QtPaintItem::Kind::Path    ? i.path.boundingRect()
                                        : i.kind == QtPaintItem::Kind::Image ? i.target
                                                                             : QRectF(i.position, QSizeF()));
                const char* kind = i.kind == QtPaintItem::Kind::Path   ? "path"
                                   : i.kind == QtPaintItem::Kind::Text ? "text"
                                                                       : "image";
                QString s = QStringLiteral("%1 at %2,%3 size %4x%5")
                                .arg(QLatin1String(kind))
                                .arg(b.x(), 0, 'f', 1)
                                .arg(b.y(), 0, 'f', 1)
                                .arg(b.width(), 0, 'f', 1)
                                .arg(b.height(), 0, 'f', 1);
                if (i.kind == QtPaintItem::Kind::Text) s += QStringLiteral(" '%1'").arg(i.text);
                return s;
            },
            [](std::monostate) { return QString(); },
        },
        op);
    return args.isEmpty() ? name : name + QLatin1Char(' ') + args;
}

QStringList DumpPicture(const MetafileData& picture) {
    QStringList lines;
    picture.play([&](const DrawOp& op) { lines << DescribeOp(op); });
    return lines;
}

QStringList DumpPictureDeep(const MetafileData& picture, int depth) {
    QStringList lines;
    const QString indent(depth * 2, QLatin1Char(' '));
    picture.play([&](const DrawOp& op) {
        lines << indent + DescribeOp(op);
        if (const auto* played = std::get_if<OpPlayMetafile>(&op); played && played->picture.data && depth < 16)
            lines << DumpPictureDeep(*played->picture.data, depth + 1);
    });
    return lines;
}

}  // namespace kvplatform
