#include "kvprev/platform/forms/SpeedButton.h"

#include "kvprev/platform/component/Published.h"
#include "kvprev/platform/ui/Application.h"

#include <QBitmap>
#include <QHash>
#include <QIcon>
#include <QToolButton>

#include <algorithm>

namespace kvplatform {

namespace {

// The glyph frame at index, its background made transparent when it has none.
QPixmap glyphFrame(const QImage& glyph, int count, int index) {
    const int w = glyph.width() / count;
    QImage frame = glyph.copy(index * w, 0, w, glyph.height());
    if (!frame.hasAlphaChannel() && !frame.isNull()) {
        const QRgb key = frame.pixel(0, frame.height() - 1);
        QPixmap pixmap = QPixmap::fromImage(frame);
        pixmap.setMask(QBitmap::fromImage(frame.createMaskFromColor(key, Qt::MaskInColor)));
        return pixmap;
    }
    return QPixmap::fromImage(frame);
}

// The icon of a glyph image, made once: Qt keeps the scaled pixmaps of every
// QIcon in its cache, so buttons that each made their own icon from the same
// glyph would grow the process with every window. The key is the image's
// data (shared by its copies); the cache is emptied when it gets large, so
// glyphs made afresh each time cannot fill it.
QIcon iconOf(const QImage& glyph, int count) {
    static QHash<QPair<qint64, int>, QIcon> icons;
    const QPair<qint64, int> key(glyph.cacheKey(), count);
    if (const auto it = icons.constFind(key); it != icons.constEnd()) return *it;
    if (icons.size() >= 256) icons.clear();
    QIcon icon;
    icon.addPixmap(glyphFrame(glyph, count, 0), QIcon::Normal, QIcon::Off);
    if (count >= 2) icon.addPixmap(glyphFrame(glyph, count, 1), QIcon::Disabled);
    if (count >= 3) icon.addPixmap(glyphFrame(glyph, count, 2), QIcon::Active);
    if (count >= 4) icon.addPixmap(glyphFrame(glyph, count, 3), QIcon::Normal, QIcon::On);
    icons.insert(key, icon);
    return icon;
}

}  // namespace

const TEnumInfo& ButtonLayoutInfo() {
    static const TEnumInfo info = KV_ENUM_INFO(TButtonLayout, KV_BUTTON_LAYOUTS);
    return info;
}

const TClassInfo& TSpeedButton::StaticClassInfo() {
    using P = TPublished<TSpeedButton>;
    static const TClassInfo info = DeclareClass<TSpeedButton, TControl>(
        "TSpeedButton",
        {
            P::String("Caption", &TSpeedButton::Caption, &TSpeedButton::SetCaption),
            P::Integer("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs).Default(1),
            P::Enum("Layout", ButtonLayoutInfo(), &TSpeedButton::Layout, &TSpeedButton::SetLayout).Default(blGlyphLeft),
            P::Integer("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing).Default(4),
            P::Boolean("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat).Default(true),
            P::Integer("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex).Default(0),
            P::Boolean("Down", &TSpeedButton::Down, &TSpeedButton::SetDown).Default(false),
        });
    return info;
}

TSpeedButton::TSpeedButton(TComponent* AOwner) : TControl(AOwner, new QToolButton) {
    SetClicksOnRelease(false);
    auto* button = static_cast<QToolButton*>(Widget());
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QToolButton::clicked, button, [this] { Application()->Guarded([this] { Click(); }); });
    applyStyle();
    SetBounds(0, 0, 23, 22);
}

QString TSpeedButton::Caption() const { return Widget() ? static_cast<QToolButton*>(Widget())->text() : QString(); }

void TSpeedButton::SetCaption(const QString& value) {
    if (auto* b = static_cast<QToolButton*>(Widget())) b->setText(value);
    applyStyle();
}

void TSpeedButton::SetGlyph(const QImage& image) {
    FGlyph = image;
    applyGlyph();
}

void TSpeedButton::SetNumGlyphs(int value) {
    FNumGlyphs = std::clamp(value, 1, 4);
    applyGlyph();
}

void TSpeedButton::SetLayout(TButtonLayout value) {
    FLayout = value;
    applyStyle();
}

void TSpeedButton::SetSpacing(int value) { FSpacing = value; }

void TSpeedButton::SetFlat(bool value) {
    FFlat = value;
    applyStyle();
}

void TSpeedButton::SetGroupIndex(int value) {
    FGroupIndex = std::max(0, value);
    if (auto* b = static_cast<QToolButton*>(Widget())) b->setCheckable(FGroupIndex > 0);
    if (FGroupIndex == 0 && FDown) SetDown(false);
}

void TSpeedButton::SetDown(bool value) {
    if (FGroupIndex == 0) value = false;
    if (FDown == value) return;
    FDown = value;
    if (auto* b = static_cast<QToolButton*>(Widget())) b->setChecked(value);
    if (!value || !Parent()) return;
    // One button of a group is down at a time.
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
        auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
        if (other && other != this && other->FGroupIndex == FGroupIndex) other->SetDown(false);
    }
}

void TSpeedButton::Click() {
    if (!Enabled()) return;
    if (FGroupIndex > 0) {
        SetDown(FAllowAllUp ? !FDown : true);
        // The widget toggles itself on a click; the group rule decides.
        if (auto* b = static_cast<QToolButton*>(Widget())) b->setChecked(FDown);
    }
    TControl::Click();
}

void TSpeedButton::applyGlyph() {
    auto* b = static_cast<QToolButton*>(Widget());
    if (!b) return;
    if (FGlyph.isNull() || FGlyph.width() < FNumGlyphs) {
        b->setIcon(QIcon());
        applyStyle();
        return;
    }
    const int count = std::min(FNumGlyphs, FGlyph.width());
    b->setIcon(iconOf(FGlyph, count));
    b->setIconSize(QSize(FGlyph.width() / count, FGlyph.height()));
    applyStyle();
}

void TSpeedButton::applyStyle() {
    auto* b = static_cast<QToolButton*>(Widget());
    if (!b) return;
    b->setAutoRaise(FFlat);
    if (b->icon().isNull())
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    else if (b->text().isEmpty())
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    else
        b->setToolButtonStyle(FLayout == blGlyphTop || FLayout == blGlyphBottom ? Qt::ToolButtonTextUnderIcon
                                                                                : Qt::ToolButtonTextBesideIcon);
}

}  // namespace kvplatform
