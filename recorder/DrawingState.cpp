// The font, pen and brush of the page canvas, lines and shapes. Without a
// page canvas (outside a document) every operation does nothing.
#include "kvprev/recorder/DrawingTools.h"
#include "kvprev/recorder/kvPrev.h"

#include <cmath>

using namespace kvplatform;

void TCustomkvPrev::FontSize(double S) {
    if (!FCanvas) return;
    const double height = S * 254 / 72;
    // NaN, infinities and sizes beyond any integer height are no size.
    if (!std::isfinite(height) || std::abs(height) > INT_MAX - 1) return;
    FCanvas->Font().SetHeight(-Roundoff(height));
}

void TCustomkvPrev::FontHeight(int V) {
    if (FCanvas) FCanvas->Font().SetHeight(V);
}

void TCustomkvPrev::FontName(const TFontName& V) {
    if (FCanvas) FCanvas->Font().SetName(V);
}

void TCustomkvPrev::FontColor(TColor V) {
    if (FCanvas) FCanvas->Font().SetColor(V);
}

void TCustomkvPrev::FontStyle(TFontStyles V) {
    if (FCanvas) FCanvas->Font().SetStyle(V);
}

void TCustomkvPrev::FontCharset(TFontCharset V) {
    if (FCanvas) FCanvas->Font().SetCharset(V);
}

void TCustomkvPrev::FontAssign(const TFont* V) {
    if (!FCanvas || !V) return;
    TFont& font = FCanvas->Font();
    // The canvas keeps its device's resolution; the height is taken as it stands.
    const int pixelsPerInch = font.PixelsPerInch();
    font.Assign(*V);
    font.SetPixelsPerInch(pixelsPerInch);
    font.SetHeight(V->Height());
}

void TCustomkvPrev::PenColor(TColor V) {
    if (FCanvas) FCanvas->Pen().SetColor(V);
}

// Dashes and dots are drawn by the thinnest pen: a width of 1 becomes 0 with them.
void TCustomkvPrev::PenStyle(TPenStyle V) {
    if (!FCanvas) return;
    TPen& pen = FCanvas->Pen();
    if ((V == psDash || V == psDot) && pen.Width() == 1) pen.SetWidth(0);
    pen.SetStyle(V);
}

void TCustomkvPrev::PenWidth(int V) {
    if (!FCanvas) return;
    TPen& pen = FCanvas->Pen();
    pen.SetWidth(V == 1 && (pen.Style() == psDot || pen.Style() == psDash) ? 0 : V);
}

void TCustomkvPrev::BrushColor(TColor V) {
    if (FCanvas) FCanvas->Brush().SetColor(V);
}

void TCustomkvPrev::BrushStyle(TBrushStyle V) {
    if (FCanvas) FCanvas->Brush().SetStyle(V);
}

void TCustomkvPrev::MoveTo(int X, int Y) {
    if (FCanvas) FCanvas->MoveTo(X, Y);
}

void TCustomkvPrev::LineTo(int X, int Y) {
    if (FCanvas) FCanvas->LineTo(X, Y);
}

void TCustomkvPrev::Line(int X1, int X2, int Y1, int Y2) {
    MoveTo(X1, Y1);
    LineTo(X2, Y2);
}

void TCustomkvPrev::Rectangle(int X1, int X2, int Y1, int Y2) {
    if (FCanvas) FCanvas->Rectangle(X1, Y1, X2, Y2);
}

void TCustomkvPrev::FillRect(int X1, int X2, int Y1, int Y2) {
    if (FCanvas) FCanvas->FillRect(RECT{X1, Y1, X2, Y2});
}

void TCustomkvPrev::RectLine(int X1, int X2, int Y1, int Y2) {
    if (!FCanvas) return;
    const POINT corners[] = {{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}, {X1, Y1}};
    FCanvas->Polyline(corners, 5);
}

void TCustomkvPrev::FrameRect(int X1, int X2, int Y1, int Y2) {
    if (FCanvas) FCanvas->FrameRect(RECT{X1, Y1, X2, Y2});
}

void TCustomkvPrev::Circle(int X, int Y, int D) { Ellipse(X, Y, D, D); }

void TCustomkvPrev::Ellipse(int X, int Y, int DX, int DY) {
    if (!FCanvas) return;
    const long long a = Roundoff(DX / 2.0), b = Roundoff(DY / 2.0);
    SetBkMode(SelectedTools(*FCanvas), TRANSPARENT);
    FCanvas->Ellipse(ClampToInt(X - a), ClampToInt(Y - b), ClampToInt(X + a), ClampToInt(Y + b));
}
