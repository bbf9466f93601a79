#include "kvprev/platform/component/Collection.h"

#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/component/Published.h"

#include <algorithm>

namespace kvplatform {

const TClassInfo& TCollectionItem::StaticClassInfo() {
    static const TClassInfo info = DeclareClass<TCollectionItem, TPersistent>("TCollectionItem", {});
    return info;
}

const TClassInfo& TCollection::StaticClassInfo() {
    static const TClassInfo info = DeclareClass<TCollection, TPersistent>("TCollection", {});
    return info;
}

TCollectionItem::TCollectionItem(TCollection* collection) {
    if (collection) collection->InsertItem(this);
}

TCollectionItem::~TCollectionItem() {
    if (FCollection) FCollection->RemoveItem(this);
}

int TCollectionItem::Index() const {
    if (!FCollection) return -1;
    const auto& items = FCollection->FItems;
    return int(std::find(items.begin(), items.end(), this) - items.begin());
}

TCollection::TCollection(const TClassInfo& itemClass) : FItemClass(itemClass) {}

TCollection::~TCollection() { Clear(); }

TCollectionItem* TCollection::Items(int index) const {
    if (index < 0 || index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FItems[size_t(index)];
}

TCollectionItem* TCollection::Add() {
    if (!FItemClass.CreateItem)
        throw EConvertError(QStringLiteral("%1 cannot be created as a collection item").arg(FItemClass.Name));
    TCollectionItem* item = FItemClass.CreateItem(this);
    if (item->FCollection != this) InsertItem(item);
    return item;
}

void TCollection::Delete(int index) { delete Items(index); }

void TCollection::Clear() {
    while (!FItems.empty()) delete FItems.back();
}

void TCollection::InsertItem(TCollectionItem* item) {
    FItems.push_back(item);
    item->FCollection = this;
    item->FID = FNextID++;
}

void TCollection::RemoveItem(TCollectionItem* item) {
    FItems.erase(std::remove(FItems.begin(), FItems.end(), item), FItems.end());
    item->FCollection = nullptr;
}

}  // namespace kvplatform
