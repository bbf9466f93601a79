#pragma once
// TCollection: an owned list of items of one class (TCollectionItem), stored
// as a collection value: each item's properties between list marks.
#include "kvprev/platform/component/Object.h"

#include <memory>
#include <vector>

namespace kvplatform {

class TCollection;

class TCollectionItem : public TPersistent {
    KV_CLASS(TCollectionItem)
public:
    // Appends the new item to collection (when given), which then owns it.
    explicit TCollectionItem(TCollection* collection);
    ~TCollectionItem() override;

    TCollection* Collection() const { return FCollection; }
    int Index() const;
    int ID() const { return FID; }

private:
    friend class TCollection;
    TCollection* FCollection = nullptr;
    int FID = 0;
};

class TCollection : public TPersistent {
    KV_CLASS(TCollection)
public:
    // Items are made through itemClass's item factory.
    explicit TCollection(const TClassInfo& itemClass);
    ~TCollection() override;
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;

    const TClassInfo& ItemClass() const { return FItemClass; }
    int Count() const { return int(FItems.size()); }
    TCollectionItem* Items(int index) const;  // EListError when out of range
    TCollectionItem* Add();
    void Delete(int index);
    void Clear();

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* item);
    void RemoveItem(TCollectionItem* item);

    const TClassInfo& FItemClass;
    std::vector<TCollectionItem*> FItems;
    int FNextID = 0;
};

}  // namespace kvplatform
