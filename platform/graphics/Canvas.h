#pragma once
// TCanvas and its drawing tools. The tools hold attributes and create their
// handle on demand; the canvas selects them into its device context just
// before it draws with them, so a change costs nothing until it is used.
#include "kvprev/platform/graphics/Gdi.h"
#include "kvprev/platform/graphics/Metafile.h"
#include "kvprev/platform/graphics/MetafileData.h"

#include <QString>

#include <functional>
#include <memory>

namespace kvplatform {

using TFontName = QString;
using TFontCharset = BYTE;

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = unsigned;  // bit (1 << TFontStyle)
constexpr TFontStyles StyleBit(TFontStyle s) { return 1u << unsigned(s); }

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
using TCopyMode = DWORD;
constexpr TCopyMode cmSrcCopy = SRCCOPY;

// A tool whose changes the owning canvas hears about.
class TGraphicsObject {
public:
    virtual ~TGraphicsObject() = default;
    std::function<void()> OnChange;

protected:
    void Changed() {
        if (OnChange) OnChange();
    }
};

class TFont : public TGraphicsObject {
public:
    TFont();
    ~TFont() override;
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    int Height() const { return height_; }
    void SetHeight(int v);
    int Size() const;  // points at PixelsPerInch
    void SetSize(int points);
    TFontName Name() const { return name_; }
    void SetName(const TFontName& v);
    TColor Color() const { return color_; }
    void SetColor(TColor v);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles v);
    TFontCharset Charset() const { return charset_; }
    void SetCharset(TFontCharset v);
    int Orientation() const { return orientation_; }
    void SetOrientation(int tenthsOfDegree);
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int v) { pixelsPerInch_ = v; }

    // The font handle, created from the attributes when none is held.
    HFONT Handle();
    // Takes ownership of a font handle; the attributes follow its record.
    void SetHandle(HFONT font);
    // Every attribute of source, including an explicit width of its handle.
    void Assign(const TFont& source);

private:
    void attributeChanged();
    LOGFONTW logFont() const;

    int height_ = -12;
    TFontName name_;
    TColor color_ = clWindowText;
    TFontStyles style_ = 0;
    TFontCharset charset_ = DEFAULT_CHARSET;
    int orientation_ = 0;
    int pixelsPerInch_ = 96;
    HFONT handle_ = nullptr;
    bool explicitHandle_ = false;  // given through SetHandle: keeps fields the attributes lack
};

class TPen : public TGraphicsObject {
public:
    TPen() = default;
    ~TPen() override;
    TPen(const TPen&) = delete;
    TPen& operator=(const TPen&) = delete;

    TColor Color() const { return color_; }
    void SetColor(TColor v);
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle v);
    int Width() const { return width_; }
    void SetWidth(int v);
    HPEN Handle();
    void Assign(const TPen& source);

private:
    void changed();
    TColor color_ = clBlack;
    TPenStyle style_ = psSolid;
    int width_ = 1;
    HPEN handle_ = nullptr;
};

class TBrush : public TGraphicsObject {
public:
    TBrush() = default;
    ~TBrush() override;
    TBrush(const TBrush&) = delete;
    TBrush& operator=(const TBrush&) = delete;

    TColor Color() const { return color_; }
    void SetColor(TColor v);
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle v);
    HBRUSH Handle();
    void Assign(const TBrush& source);

private:
    void changed();
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
    HBRUSH handle_ = nullptr;
};

class TCanvas {
public:
    TCanvas();
    virtual ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    HDC Handle() const { return dc_; }
    void SetHandle(HDC dc);

    TFont& Font() { return font_; }
    TPen& Pen() { return pen_; }
    TBrush& Brush() { return brush_; }
    TCopyMode CopyMode() const { return copyMode_; }
    void SetCopyMode(TCopyMode v) { copyMode_ = v; }
    UINT TextFlags() const { return textFlags_; }
    void SetTextFlags(UINT v) { textFlags_ = v; }
    POINT PenPos() const;

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polyline(const POINT* points, int count);
    void Polygon(const POINT* points, int count);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Ellipse(int x1, int y1, int x2, int y2);
    void FillRect(const RECT& rect);
    void FrameRect(const RECT& rect);
    void TextOut(int x, int y, const QString& text);
    void TextRect(const RECT& rect, int x, int y, const QString& text);
    int TextWidth(const QString& text);
    int TextHeight(const QString& text);
    SIZE TextExtent(const QString& text);
    // A picture at its natural size (its reference pixels taken as logical units), or stretched.
    void Draw(int x, int y, const TMetafile& picture);
    void StretchDraw(const RECT& rect, const TMetafile& picture);
    void StretchDraw(const RECT& rect, const QImage& image);

    // Selects the font, pen and brush into the device context when they changed.
    void RequireFont();
    void RequirePen();
    void RequireBrush();

private:
    HDC dc_ = nullptr;
    TFont font_;
    TPen pen_;
    TBrush brush_;
    TCopyMode copyMode_ = cmSrcCopy;
    UINT textFlags_ = 0;
    bool fontValid_ = false;
    bool penValid_ = false;
    bool brushValid_ = false;
};

// Records everything drawn on it into a picture; the picture gets the
// recording when the canvas is freed. Recording again replaces the content.
class TMetafileCanvas : public TCanvas {
public:
    // reference: the device whose pixels the picture is measured in (null: the screen).
    TMetafileCanvas(TMetafile* picture, HDC reference);
    ~TMetafileCanvas() override;

private:
    TMetafile* picture_;
    std::unique_ptr<MetafileDC> recorder_;
};

}  // namespace kvplatform
