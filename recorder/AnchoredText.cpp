// One line of text anchored at a point, or aligned in a rectangle.
#include "kvprev/recorder/DrawingTools.h"
#include "kvprev/recorder/kvPrev.h"

#include <cmath>

using namespace kvplatform;

namespace {

enum Anchor { Start, Centre, End };

// The offset of an anchor into a length: none, the ceiling of the half, all of it.
long long anchorOffset(Anchor a, int length) {
    switch (a) {
        case Start: return 0;
        case Centre: return (long long)std::ceil(length / 2.0);
        case End: return length;
    }
    return 0;
}

// Every text gets the same vertical anchor for a font: the height of "Hg".
void textOutAt(TCanvas& canvas, int X1, int Y1, Anchor h, Anchor v, const QString& text) {
    const long long dx = anchorOffset(h, canvas.TextWidth(text));
    const long long dy = anchorOffset(v, canvas.TextHeight(QStringLiteral("Hg")));
    canvas.Brush().SetStyle(bsClear);
    if (text.isEmpty()) return;
    canvas.TextOut(ClampToInt(X1 - dx), ClampToInt(Y1 - dy), text);
}

// One line, clipped to the rectangle; "&" marks the next character as underlined.
void textRect(TCanvas& canvas, int X1, int X2, int Y1, int Y2, UINT alignment, const QString& text) {
    HDC dc = SelectedTools(canvas);
    SetBkMode(dc, TRANSPARENT);
    RECT r{X1, Y1, X2, Y2};
    DrawTextW(dc, wstr(text), -1, &r, DT_SINGLELINE | alignment);
}

}  // namespace

void TCustomkvPrev::TextOutLT(int X1, int Y1, const QString& Text) {
    if (FCanvas) textOutAt(*FCanvas, X1, Y1, Start, Start, Text);
}
void TCustomkvPrev::TextOutCT(int X1, int Y1, const QString& Text) {
    if (FCanvas) textOutAt(*FCanvas, X1, Y1, Centre, Start, Text);
}
void TCustomkvPrev::TextOutRT(int X1, int Y1, const QString& Text) {
    if (FCanvas) textOutAt(*FCanvas, X1, Y1, End, Start, Text);
}
void TCustomkvPrev::TextOutLC(int X1, int Y1, const QString& Text) {
    if (FCanvas) textOutAt(*FCanvas, X1, Y1, Start, Centre, Text);
}
void TCustomkvPrev::TextOutCC(int X1, int Y1, const QString& Text) {
    if (FCanvas) textOutAt(*FCanvas, X1, Y1, Centre, Centre, Text);
}
void TCustomkvPrev::TextOutRC(int X1, int Y1, const QString& Text) {
    if (FCanvas) textOutAt(*FCanvas, X1, Y1, End, Centre, Text);
}
void TCustomkvPrev::TextOutLB(int X1, int Y1, const QString& Text) {
    if (FCanvas) textOutAt(*FCanvas, X1, Y1, Start, End, Text);
}
void TCustomkvPrev::TextOutCB(int X1, int Y1, const QString& Text) {
    if (FCanvas) textOutAt(*FCanvas, X1, Y1, Centre, End, Text);
}
void TCustomkvPrev::TextOutRB(int X1, int Y1, const QString& Text) {
    if (FCanvas) textOutAt(*FCanvas, X1, Y1, End, End, Text);
}

void TCustomkvPrev::TextRectLT(int X1, int X2, int Y1, int Y2, const QString& Text) {
    if (FCanvas) textRect(*FCanvas, X1, X2, Y1, Y2, DT_LEFT | DT_TOP, Text);
}
void TCustomkvPrev::TextRectCT(int X1, int X2, int Y1, int Y2, const QString& Text) {
    if (FCanvas) textRect(*FCanvas, X1, X2, Y1, Y2, DT_CENTER | DT_TOP, Text);
}
void TCustomkvPrev::TextRectRT(int X1, int X2, int Y1, int Y2, const QString& Text) {
    if (FCanvas) textRect(*FCanvas, X1, X2, Y1, Y2, DT_RIGHT | DT_TOP, Text);
}
void TCustomkvPrev::TextRectLC(int X1, int X2, int Y1, int Y2, const QString& Text) {
    if (FCanvas) textRect(*FCanvas, X1, X2, Y1, Y2, DT_LEFT | DT_VCENTER, Text);
}
void TCustomkvPrev::TextRectCC(int X1, int X2, int Y1, int Y2, const QString& Text) {
    if (FCanvas) textRect(*FCanvas, X1, X2, Y1, Y2, DT_CENTER | DT_VCENTER, Text);
}
void TCustomkvPrev::TextRectRC(int X1, int X2, int Y1, int Y2, const QString& Text) {
    if (FCanvas) textRect(*FCanvas, X1, X2, Y1, Y2, DT_RIGHT | DT_VCENTER, Text);
}
void TCustomkvPrev::TextRectLB(int X1, int X2, int Y1, int Y2, const QString& Text) {
    if (FCanvas) textRect(*FCanvas, X1, X2, Y1, Y2, DT_LEFT | DT_BOTTOM, Text);
}
void TCustomkvPrev::TextRectCB(int X1, int X2, int Y1, int Y2, const QString& Text) {
    if (FCanvas) textRect(*FCanvas, X1, X2, Y1, Y2, DT_CENTER | DT_BOTTOM, Text);
}
void TCustomkvPrev::TextRectRB(int X1, int X2, int Y1, int Y2, const QString& Text) {
    if (FCanvas) textRect(*FCanvas, X1, X2, Y1, Y2, DT_RIGHT | DT_BOTTOM, Text);
}
