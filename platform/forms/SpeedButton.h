#pragma once
// TSpeedButton: a flat tool button with a glyph and a caption. The glyph
// image holds NumGlyphs pictures side by side: normal, disabled, pressed,
// down. A glyph without transparency takes its bottom-left pixel's colour as
// transparent, as classic glyphs do.
#include "kvprev/platform/forms/Control.h"

#include <QImage>

#define KV_BUTTON_LAYOUTS(X) X(blGlyphLeft) X(blGlyphRight) X(blGlyphTop) X(blGlyphBottom)
namespace kvplatform {

enum TButtonLayout { KV_BUTTON_LAYOUTS(KV_ENUM_IDENT) };

class TSpeedButton : public TControl {
    KV_CLASS(TSpeedButton)
public:
    explicit TSpeedButton(TComponent* AOwner);

    QString Caption() const;
    void SetCaption(const QString& value);
    const QImage& Glyph() const { return FGlyph; }
    void SetGlyph(const QImage& image);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int value);  // 1 to 4
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool value);
    // Kept for callers: a flat button always shows what lies behind it.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value) { FTransparent = value; }
    // Buttons of one group (GroupIndex > 0) stay down once clicked, one at a
    // time; AllowAllUp lets the down one come up again.
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value) { FAllowAllUp = value; }
    bool Down() const { return FDown; }
    void SetDown(bool value);

    // Clicks the button from code (nothing while it is disabled).
    void Click() override;

private:
    void applyGlyph();
    void applyStyle();

    QImage FGlyph;
    int FNumGlyphs = 1;
    TButtonLayout FLayout = blGlyphLeft;
    int FSpacing = 4;
    bool FFlat = true;
    bool FTransparent = true;
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    bool FDown = false;
};

const TEnumInfo& ButtonLayoutInfo();

}  // namespace kvplatform
