#include "kvprev/window/PreviewGlyphs.h"

#include <QPainter>
#include <QPainterPath>

#include <map>

namespace {

constexpr int kButtonSide = 24;
constexpr int kMenuSide = 16;

void page(QPainter& p, QRectF r) {
    p.setBrush(Qt::white);
    p.drawRect(r);
}

void printer(QPainter& p) {
    page(p, QRectF(7, 3, 10, 7));
    p.setBrush(QColor(0x70, 0x80, 0x90));
    p.drawRoundedRect(QRectF(3, 9, 18, 8), 1.5, 1.5);
    page(p, QRectF(7, 14, 10, 7));
}

void triangle(QPainter& p, double tipX, double baseX) {
    QPainterPath path;
    path.moveTo(tipX, 12);
    path.lineTo(baseX, 6);
    path.lineTo(baseX, 18);
    path.closeSubpath();
    p.drawPath(path);
}

void magnifier(QPainter& p, bool plus) {
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(3, 3, 12, 12));
    p.drawLine(QPointF(9, 9) + QPointF(-3, 0), QPointF(9, 9) + QPointF(3, 0));
    if (plus) p.drawLine(QPointF(9, 6), QPointF(9, 12));
    p.save();
    p.setPen(QPen(p.pen().color(), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 14), QPointF(20, 20));
    p.restore();
}

void drawGlyph(QPainter& p, PreviewGlyph glyph) {
    const QColor ink(0x20, 0x40, 0x80);
    p.setPen(QPen(ink, 1.2));
    p.setBrush(ink);
    switch (glyph) {
        case PreviewGlyph::Print:
        case PreviewGlyph::HardCopy: printer(p); break;
        case PreviewGlyph::PrinterSet:
            printer(p);
            p.setBrush(QColor(0xE0, 0xA0, 0x20));
            p.drawEllipse(QRectF(14, 13, 8, 8));
            break;
        case PreviewGlyph::FirstPage:
            p.drawRect(QRectF(5, 6, 2, 12));
            triangle(p, 8, 18);
            break;
        case PreviewGlyph::PriorPage: triangle(p, 6, 17); break;
        case PreviewGlyph::NextPage: triangle(p, 18, 7); break;
        case PreviewGlyph::LastPage:
            triangle(p, 16, 6);
            p.drawRect(QRectF(17, 6, 2, 12));
            break;
        case PreviewGlyph::ZoomDown: magnifier(p, false); break;
        case PreviewGlyph::ZoomUp: magnifier(p, true); break;
        case PreviewGlyph::PageWhole:
            page(p, QRectF(6, 3, 12, 18));
            p.drawLine(QPointF(9, 8), QPointF(15, 8));
            p.drawLine(QPointF(9, 12), QPointF(15, 12));
            break;
        case PreviewGlyph::PageWidth:
            page(p, QRectF(3, 5, 18, 14));
            p.drawLine(QPointF(5, 12), QPointF(19, 12));
            p.drawLine(QPointF(5, 12), QPointF(8, 9));
            p.drawLine(QPointF(5, 12), QPointF(8, 15));
            p.drawLine(QPointF(19, 12), QPointF(16, 9));
            p.drawLine(QPointF(19, 12), QPointF(16, 15));
            break;
        case PreviewGlyph::Help: {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
            QPainterPath hook;
            hook.moveTo(8, 8);
            hook.cubicTo(8, 3, 16, 3, 16, 8);
            hook.cubicTo(16, 11, 12, 11, 12, 15);
            p.drawPath(hook);
            p.drawPoint(QPointF(12, 19.5));
            break;
        }
        case PreviewGlyph::Info:
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(3, 3, 18, 18));
            p.setBrush(ink);
            p.drawEllipse(QRectF(11, 6.5, 2.5, 2.5));
            p.drawRect(QRectF(11, 10.5, 2.5, 7));
            break;
        case PreviewGlyph::Close:
            p.setPen(QPen(QColor(0xB0, 0x20, 0x20), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
            break;
        case PreviewGlyph::PageCopy:
            page(p, QRectF(3, 3, 11, 14));
            page(p, QRectF(9, 7, 11, 14));
            break;
        case PreviewGlyph::ScreenCopy:
            p.setBrush(QColor(0xC8, 0xDC, 0xF0));
            p.drawRect(QRectF(3, 4, 18, 12));
            p.setBrush(ink);
            p.drawRect(QRectF(9, 17, 6, 2));
            p.drawRect(QRectF(6, 19, 12, 1.5));
            break;
    }
}

QImage render(PreviewGlyph glyph, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / double(kButtonSide), side / double(kButtonSide));
    drawGlyph(p, glyph);
    return image;
}

// The disabled look: the picture in grey, lighter.
QImage greyed(const QImage& source) {
    QImage out = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int grey = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 3 / 4);
        }
    }
    return out;
}

QImage makeButtonGlyph(PreviewGlyph glyph) {
    const QImage normal = render(glyph, kButtonSide).convertToFormat(QImage::Format_ARGB32);
    QImage both(2 * kButtonSide, kButtonSide, QImage::Format_ARGB32);
    both.fill(Qt::transparent);
    QPainter p(&both);
    p.drawImage(0, 0, normal);
    p.drawImage(kButtonSide, 0, greyed(normal));
    return both;
}

}  // namespace

// Made once per process: every window's buttons then share one image per
// glyph, and with it one icon.
QImage ButtonGlyph(PreviewGlyph glyph) {
    static std::map<PreviewGlyph, QImage> made;
    auto it = made.find(glyph);
    if (it == made.end()) it = made.emplace(glyph, makeButtonGlyph(glyph)).first;
    return it->second;
}

QImage MenuImage(PreviewGlyph glyph) {
    static std::map<PreviewGlyph, QImage> made;
    auto it = made.find(glyph);
    if (it == made.end()) it = made.emplace(glyph, render(glyph, kMenuSide)).first;
    return it->second;
}
