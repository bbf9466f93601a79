// Japanese postal codes: seven digits in a row of boxes (three, a hyphen,
// four) at fixed places from the page's right and top edges, or turned a
// quarter along the right edge when the printer is set to landscape.
#include "kvprev/printer/kvSetPrinter.h"
#include "kvprev/recorder/DrawingTools.h"
#include "kvprev/recorder/kvPrev.h"

using namespace kvplatform;

namespace {

// One layout, page units. In portrait the boxes run across from (ViewWidth -
// fromRight, fromEdge + D); in landscape down from (ViewWidth - fromRight + D,
// ViewHeight - fromEdge).
struct ZipLayout {
    int fromRight, fromEdge;
    int boxWidth, boxHeight;
    int pitch;                   // from box to box
    int secondGroup;             // from the first box to the first of the second group
    POINT hyphenFrom, hyphenTo;  // from the first box's corner
    int firstPen, secondPen;
    int digitDrop;  // portrait digits: the box moved down by this
};

constexpr ZipLayout kZipLayouts[2][2] = {
    // ZipOut: portrait, landscape
    {{552, 120, 60, 85, 70, 216, {200, 40}, {214, 40}, 5, 2, 0},
     {205, 552, 85, 60, 70, 216, {40, 200}, {40, 215}, 5, 2, 0}},
    // ZipOutEx: portrait, landscape
    {{1007, 185, 105, 138, 120, 370, {345, 65}, {368, 65}, 7, 3, 2},
     {323, 1007, 138, 105, 120, 370, {65, 345}, {65, 367}, 7, 3, 0}},
};

constexpr TColor kPreviewBoxColor = 0x00AAAAFF;  // light red: boxes that will not print

void drawZip(TCustomkvPrev& prev, bool large, const QString& zip, int offsetX, int offsetY, bool prtOut,
             int dispOffsetY) {
    TCanvas* canvas = prev.Canvas();
    if (!canvas) return;
    TkvSetPrinter* printer = prev.kvSetPrinter();
    const bool landscape = !prev.NoPrinter() && printer && printer->Orientation() == poLandscape;
    const ZipLayout& l = kZipLayouts[large][landscape];
    prev.PenColor(prtOut ? clRed : kPreviewBoxColor);
    prev.PenStyle(psSolid);
    prev.PenWidth(l.firstPen);
    // The print offsets apply to printed pages only.
    if (!prev.Printing()) offsetX = offsetY = 0;
    const long long x0 = (long long)prev.ViewWidth() - l.fromRight + offsetX + (landscape ? dispOffsetY : 0);
    const long long y0 =
        landscape ? (long long)prev.ViewHeight() - l.fromEdge + offsetY : (long long)l.fromEdge + dispOffsetY + offsetY;

    // The corner of box i (0 to 6) along the row or the column.
    auto corner = [&](int i) {
        const long long along = i < 3 ? (long long)i * l.pitch : l.secondGroup + (long long)(i - 3) * l.pitch;
        return landscape ? POINT{ClampToInt(x0), ClampToInt(y0 + along)}
                         : POINT{ClampToInt(x0 + along), ClampToInt(y0)};
    };
    auto box = [&](int i) {
        const POINT p = corner(i);
        prev.RectLine(p.x, ClampToInt((long long)p.x + l.boxWidth), p.y, ClampToInt((long long)p.y + l.boxHeight));
    };
    if (!prev.Printing() || prtOut) {
        for (int i = 0; i < 3; ++i) box(i);
        prev.Line(ClampToInt(x0 + l.hyphenFrom.x), ClampToInt(x0 + l.hyphenTo.x), ClampToInt(y0 + l.hyphenFrom.y),
                  ClampToInt(y0 + l.hyphenTo.y));
        prev.PenWidth(l.secondPen);
        for (int i = 3; i < 7; ++i) box(i);
    }

    QStringList digits;
    for (const QChar c : prev.ToHankaku(zip))
        if (c >= u'0' && c <= u'9' && digits.size() < 7) digits << QString(c);
    const int w = canvas->TextWidth(QStringLiteral("0"));
    const int h = canvas->TextHeight(QStringLiteral("0"));
    for (int i = 0; i < digits.size(); ++i) {
        const POINT p = corner(i);
        if (landscape) {
            // Turned to read downward, centred in the box.
            const int c = int(l.boxWidth / 2.0 + h / 2.0);
            const int e = int(l.boxHeight / 2.0 - w / 2.0);
            prev.TextSpecial(ClampToInt(x0 + c + 3), ClampToInt((long long)p.y + e), 270, 100, digits[i]);
        } else {
            const long long top = (long long)p.y + l.digitDrop;
            prev.TextRectCC(p.x, ClampToInt((long long)p.x + l.boxWidth), ClampToInt(top),
                            ClampToInt(top + l.boxHeight), digits[i]);
        }
    }
}

}  // namespace

void TCustomkvPrev::ZipOut(const QString& Zip, int OffsetX, int OffsetY, bool PrtOut, int DispOffsetY) {
    drawZip(*this, false, Zip, OffsetX, OffsetY, PrtOut, DispOffsetY);
}

void TCustomkvPrev::ZipOutEx(const QString& Zip, int OffsetX, int OffsetY, bool PrtOut, int DispOffsetY) {
    drawZip(*this, true, Zip, OffsetX, OffsetY, PrtOut, DispOffsetY);
}
