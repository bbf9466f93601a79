#pragma once
// TComponent: an object with an owner, a name and stored properties.
//
// An owner frees the components it owns. When a component goes away, its
// owner's components and every component that asked for it
// (FreeNotification) get Notification(it, opRemove) while it is still whole:
// `delete` runs these notices before any destructor (a destroying delete),
// so receivers may still ask the class of what is going. A component that
// is deleted otherwise (on the stack, as a member) sends them from its
// base destructor. In a class that also derives from another polymorphic
// base (a Qt widget), list TComponent first.
//
// The insertion notice (opInsert) is sent from the constructor, before the
// derived parts of the new component exist: receivers may keep the pointer
// but not use the new component's own members or ask its class yet. Code
// that wants the notice for a whole component (a designer dropping one on a
// form) creates it without owner and then calls InsertComponent.
#include "kvprev/platform/component/Object.h"
#include "kvprev/platform/component/Sets.h"

#include <cstddef>
#include <functional>
#include <new>
#include <vector>

namespace kvplatform {

class TReader;
class TWriter;

enum TOperation { opInsert, opRemove };

enum TComponentStateItem {
    csLoading,     // between the start of a stream read and Loaded
    csReading,     // while its own stream data is read
    csWriting,     // while it is written to a stream
    csDestroying,  // from the start of its destruction
    csDesigning,   // on a form being designed
    csAncestor,
    csUpdating,
    csFixups,
    csFreeNotification,
    csInline,
    csDesignInstance,
};
using TComponentState = TSet<TComponentStateItem>;

class TComponent : public TPersistent {
    KV_CLASS(TComponent)
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    static void* operator new(std::size_t size);
    static void operator delete(void* memory);
    static void operator delete(TComponent* component, std::destroying_delete_t);

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return int(FComponents.size()); }
    TComponent* Components(int index) const;  // EListError when out of range
    int ComponentIndex() const;               // -1 without owner
    // The owned component of that name (ASCII case ignored), or nullptr.
    TComponent* FindComponent(QStringView name) const;
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    void DestroyComponents();

    const QString& Name() const { return FName; }
    // Empty or a valid identifier, unique among the owner's components;
    // EComponentError otherwise.
    virtual void SetName(const QString& NewName);
    qint64 Tag() const { return FTag; }
    void SetTag(qint64 value) { FTag = value; }
    // The designer position of a non-visual component: Left in the low, Top
    // in the high 16 bits.
    qint32 DesignInfo() const { return FDesignInfo; }
    void SetDesignInfo(qint32 value) { FDesignInfo = value; }

    TComponentState ComponentState() const { return FComponentState; }
    // Puts the component (and by default everything it owns) in design mode.
    void SetDesigning(bool value, bool setChildren = true);

    // AComponent will get Notification(this, opRemove) when this goes, and
    // this when AComponent goes.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);
    // Marks this and what it owns as being destroyed.
    void Destroying();

    // Streaming: reading this component's data, writing it, the children a
    // writer stores with it, the parent a reader gives a child it creates.
    virtual void ReadState(TReader& reader);
    virtual void WriteState(TWriter& writer);
    virtual void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root);
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual void SetParentComponent(TComponent* parent);
    // "Left" and "Top" from DesignInfo, each when not 0.
    void DefineProperties(TFiler& filer) override;

protected:
    // After the whole stream has been read and its references resolved.
    virtual void Loaded();
    // Insertion and removal notices; the base forwards them to the owned
    // components and forgets removed components that asked for notices.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // Raises EComponentError when NewName is taken among this owner's components.
    virtual void ValidateRename(TComponent* AComponent, const QString& CurName, const QString& NewName);

private:
    friend class TReader;
    friend class TWriter;

    void BeforeDestruction();
    void SetReference(bool enable);
    void RemoveFreeNotifications();
    void Include(TComponentStateItem item) { FComponentState.Include(item); }
    void Exclude(TComponentStateItem item) { FComponentState.Exclude(item); }

    TComponent* FOwner = nullptr;
    QString FName;
    qint64 FTag = 0;
    qint32 FDesignInfo = 0;
    TComponentState FComponentState;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    bool FDestructionStarted = false;
};

}  // namespace kvplatform
