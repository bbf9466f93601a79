#pragma once
// Popup menus: TMenuItem (caption, enabled, visible, checked, shortcut,
// image, sub-items) and TPopupMenu, which shows its items at a screen point
// and runs the chosen item's OnClick once the menu has closed. A caption of
// "-" is a separator.
#include "kvprev/platform/base/GdiTypes.h"
#include "kvprev/platform/component/Component.h"
#include "kvprev/platform/component/Events.h"

#include <QImage>
#include <QKeySequence>
#include <QString>

#include <memory>
#include <vector>

// A shortcut: the virtual key in the low byte, plus the modifier bits.
namespace kvplatform {

using TShortCut = WORD;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

// The key sequence Qt shows for a shortcut (empty for scNone or unknown keys).
QKeySequence ShortCutToKeySequence(TShortCut shortcut);

enum TMenuAutoFlag { maAutomatic, maManual, maParent };

class TMenuItem : public TComponent {
    KV_CLASS(TMenuItem)
public:
    explicit TMenuItem(TComponent* AOwner);
    // Frees its sub-items with it.
    ~TMenuItem() override;

    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& value) { FCaption = value; }
    bool IsLine() const { return FCaption == QLatin1String("-"); }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool value) { FChecked = value; }
    // Shown beside the caption; the menu does not listen for it elsewhere.
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut value) { FShortCut = value; }
    const QImage& Bitmap() const { return FBitmap; }
    void SetBitmap(const QImage& image) { FBitmap = image; }

    int Count() const { return int(FItems.size()); }
    TMenuItem* Items(int index) const;  // EListError when out of range
    TMenuItem* Parent() const { return FParent; }
    void Add(TMenuItem* item);
    void Remove(TMenuItem* item);
    int IndexOf(const TMenuItem* item) const;

    // Runs OnClick when the item is enabled.
    virtual void Click();
    TNotifyEvent OnClick;

private:
    QString FCaption;
    bool FEnabled = true;
    bool FVisible = true;
    bool FChecked = false;
    TShortCut FShortCut = scNone;
    QImage FBitmap;
    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems;
};

class TPopupMenu : public TComponent {
    KV_CLASS(TPopupMenu)
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    // The root item; the menu's items are its sub-items.
    TMenuItem* Items() const { return FItems.get(); }
    TMenuAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
    // Kept for callers: captions are shown as given, with their own & marks.
    void SetAutoHotkeys(TMenuAutoFlag value) { FAutoHotkeys = value; }
    // The component the menu was last opened for.
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* value) { FPopupComponent = value; }

    // Shows the menu at a screen point and returns once it has closed, after
    // the chosen item (if any) has run its OnClick.
    void Popup(int x, int y);
    TNotifyEvent OnPopup;

private:
    std::unique_ptr<TMenuItem> FItems;
    TMenuAutoFlag FAutoHotkeys = maAutomatic;
    TComponent* FPopupComponent = nullptr;
};

}  // namespace kvplatform
