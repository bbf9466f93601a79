#include "kvprev/platform/forms/Menus.h"

#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/component/Published.h"
#include "kvprev/platform/ui/VirtualKeys.h"

#include <QMenu>

#include <algorithm>

namespace kvplatform {

QKeySequence ShortCutToKeySequence(TShortCut shortcut) {
    const int key = QtKeyFromVirtualKey(shortcut & 0xFF);
    if (key == 0) return {};
    int combined = key;
    if (shortcut & scShift) combined |= Qt::SHIFT;
    if (shortcut & scCtrl) combined |= Qt::CTRL;
    if (shortcut & scAlt) combined |= Qt::ALT;
    return QKeySequence(combined);
}

const TClassInfo& TMenuItem::StaticClassInfo() {
    using P = TPublished<TMenuItem>;
    static const TClassInfo info = DeclareClass<TMenuItem, TComponent>(
        "TMenuItem", {
                         P::String("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption),
                         P::Boolean("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true),
                         P::Boolean("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true),
                         P::Boolean("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false),
                         P::Integer("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).Default(0),
                         P::Event("OnClick", &TMenuItem::OnClick),
                     });
    return info;
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
    while (!FItems.empty()) delete FItems.back();
    if (FParent) FParent->Remove(this);
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count()) throw EListError(QStringLiteral("Menu index out of bounds (%1)").arg(index));
    return FItems[size_t(index)];
}

void TMenuItem::Add(TMenuItem* item) {
    if (!item || item == this || item->FParent == this) return;
    if (item->FParent) item->FParent->Remove(item);
    item->FParent = this;
    FItems.push_back(item);
}

void TMenuItem::Remove(TMenuItem* item) {
    if (!item || item->FParent != this) return;
    FItems.erase(std::remove(FItems.begin(), FItems.end(), item), FItems.end());
    item->FParent = nullptr;
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TMenuItem::Click() {
    if (FEnabled) OnClick(this);
}

namespace {

// Builds the Qt menu for the items under root; a chosen item is noted in chosen.
void fillMenu(QMenu* menu, const TMenuItem* root, TMenuItem** chosen) {
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* item = root->Items(i);
        if (!item->Visible()) continue;
        if (item->IsLine()) {
            menu->addSeparator();
            continue;
        }
        if (item->Count() > 0) {
            QMenu* sub = menu->addMenu(item->Caption());
            sub->setEnabled(item->Enabled());
            fillMenu(sub, item, chosen);
            continue;
        }
        QAction* action = menu->addAction(item->Caption());
        action->setEnabled(item->Enabled());
        action->setCheckable(item->Checked());
        action->setChecked(item->Checked());
        action->setShortcut(ShortCutToKeySequence(item->ShortCut()));
        if (!item->Bitmap().isNull()) action->setIcon(QIcon(QPixmap::fromImage(item->Bitmap())));
        QObject::connect(action, &QAction::triggered, menu, [chosen, item] { *chosen = item; });
    }
}

}  // namespace

const TClassInfo& TPopupMenu::StaticClassInfo() {
    static const TClassInfo info = DeclareClass<TPopupMenu, TComponent>(
        "TPopupMenu", {
                          TPublished<TPopupMenu>::Event("OnPopup", &TPopupMenu::OnPopup),
                      });
    return info;
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int x, int y) {
    OnPopup(this);
    QMenu menu;
    TMenuItem* chosen = nullptr;
    fillMenu(&menu, FItems.get(), &chosen);
    if (menu.isEmpty()) return;
    menu.exec(QPoint(x, y));
    // The item's handler runs after the menu has gone, as the classic menus do.
    if (chosen) chosen->Click();
}

}  // namespace kvplatform
