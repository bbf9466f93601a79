#pragma once
// TStatusBar: a bar of text panels along the bottom of a window. Each panel
// has a width; the last one reaches to the bar's right end. With SimplePanel
// the bar shows SimpleText alone. SizeGrip puts a resize grip in the corner.
#include "kvprev/platform/forms/Control.h"

#include <memory>
#include <vector>

namespace kvplatform {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class TStatusBar;

class TStatusPanel {
public:
    const QString& Text() const { return FText; }
    void SetText(const QString& value);
    int Width() const { return FWidth; }
    void SetWidth(int value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);

private:
    friend class TStatusPanels;
    friend class TStatusBar;
    explicit TStatusPanel(TStatusBar* bar) : FBar(bar) {}
    void Changed();

    TStatusBar* FBar;
    QString FText;
    int FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
};

class TStatusPanels {
public:
    int Count() const { return int(FItems.size()); }
    TStatusPanel* Items(int index) const;  // EListError when out of range
    TStatusPanel* operator[](int index) const { return Items(index); }
    TStatusPanel* Add();
    void Delete(int index);
    void Clear();

private:
    friend class TStatusBar;
    explicit TStatusPanels(TStatusBar* bar) : FBar(bar) {}
    TStatusBar* FBar;
    std::vector<std::unique_ptr<TStatusPanel>> FItems;
};

class TStatusBar : public TControl {
    KV_CLASS(TStatusBar)
public:
    explicit TStatusBar(TComponent* AOwner);
    ~TStatusBar() override;

    TStatusPanels& Panels() { return FPanels; }
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool value);
    const QString& SimpleText() const { return FSimpleText; }
    void SetSimpleText(const QString& value);
    bool SizeGrip() const { return FSizeGrip; }
    void SetSizeGrip(bool value);

    // The panel's rectangle in the bar (the last panel reaches the right end).
    QRect PanelRect(int index) const;
    // Draws the bar's panels (used by its widget).
    void PaintTo(QPainter& painter) const;

protected:
    void Resize() override;

private:
    class View;
    friend class TStatusPanel;
    friend class TStatusPanels;
    void placeGrip();

    TStatusPanels FPanels{this};
    bool FSimplePanel = false;
    QString FSimpleText;
    bool FSizeGrip = true;
    QWidget* FGrip = nullptr;
};

}  // namespace kvplatform
