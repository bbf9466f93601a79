#include "kvprev/platform/component/Component.h"

#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/component/Filer.h"
#include "kvprev/platform/component/Fixups.h"
#include "kvprev/platform/component/GlobalComponents.h"
#include "kvprev/platform/component/Published.h"
#include "kvprev/platform/component/Reader.h"
#include "kvprev/platform/component/Writer.h"

#include <algorithm>

namespace kvplatform {

const TClassInfo& TComponent::StaticClassInfo() {
    using P = TPublished<TComponent>;
    static const TClassInfo info = DeclareClass<TComponent, TPersistent>(
        "TComponent", {
                          P::String("Name", &TComponent::Name, &TComponent::SetName).Stored(false),
                          P::Integer("Tag", &TComponent::FTag, &TComponent::FTag).Default(0),
                      });
    return info;
}

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    BeforeDestruction();
    DestroyComponents();
}

void* TComponent::operator new(std::size_t size) { return ::operator new(size); }

void TComponent::operator delete(void* memory) { ::operator delete(memory); }

void TComponent::operator delete(TComponent* component, std::destroying_delete_t) {
    component->BeforeDestruction();
    void* memory = dynamic_cast<void*>(component);
    component->~TComponent();
    ::operator delete(memory);
}

void TComponent::BeforeDestruction() {
    if (FDestructionStarted) return;
    FDestructionStarted = true;
    Destroying();
    RemoveFreeNotifications();
    RemoveFixupsOf(this);
    UnregisterGlobalComponent(this);
    if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::Destroying() {
    if (FComponentState.Contains(csDestroying)) return;
    Include(csDestroying);
    for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        RemoveComponent(c);
        delete c;
    }
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FComponents[size_t(index)];
}

int TComponent::ComponentIndex() const {
    if (!FOwner) return -1;
    const auto& list = FOwner->FComponents;
    return int(std::find(list.begin(), list.end(), this) - list.begin());
}

TComponent* TComponent::FindComponent(QStringView name) const {
    if (name.isEmpty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, name)) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner == this) return;
    ValidateRename(AComponent, QString(), AComponent->FName);
    if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
    AComponent->SetReference(true);
    if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner != this) return;
    Notification(AComponent, opRemove);
    AComponent->SetReference(false);
    FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), AComponent), FComponents.end());
    AComponent->FOwner = nullptr;
}

void TComponent::SetName(const QString& NewName) {
    if (FName == NewName) return;
    if (!NewName.isEmpty() && !IsValidIdent(NewName))
        throw EComponentError(QStringLiteral("'%1' is not a valid component name").arg(NewName));
    if (FOwner)
        FOwner->ValidateRename(this, FName, NewName);
    else
        ValidateRename(nullptr, FName, NewName);
    SetReference(false);
    FName = NewName;
    SetReference(true);
}

void TComponent::ValidateRename(TComponent* AComponent, const QString& CurName, const QString& NewName) {
    if (AComponent && !NewName.isEmpty() && !SameText(CurName, NewName)) {
        TComponent* other = FindComponent(NewName);
        if (other && other != AComponent)
            throw EComponentError(QStringLiteral("A component named %1 already exists").arg(NewName));
    }
    if (FComponentState.Contains(csDesigning) && FOwner) FOwner->ValidateRename(AComponent, CurName, NewName);
}

// Keeps the owner's published field of this component's name pointing here.
void TComponent::SetReference(bool enable) {
    if (!FOwner || FName.isEmpty()) return;
    const TFieldInfo* field = FOwner->ClassType().FindField(FName);
    if (!field || !InheritsFrom(field->FieldClass())) return;
    if (enable)
        field->Set(*FOwner, this);
    else if (field->Get(*FOwner) == this)
        field->Set(*FOwner, nullptr);
}

void TComponent::SetDesigning(bool value, bool setChildren) {
    if (value)
        Include(csDesigning);
    else
        Exclude(csDesigning);
    if (setChildren)
        for (TComponent* c : FComponents) c->SetDesigning(value, true);
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this) return;
    if (!FOwner || AComponent->FOwner != FOwner) {
        if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
            FFreeNotifies.push_back(AComponent);
            AComponent->FreeNotification(this);
        }
    }
    Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    auto forget = [](std::vector<TComponent*>& list, TComponent* c) {
        list.erase(std::remove(list.begin(), list.end(), c), list.end());
    };
    forget(FFreeNotifies, AComponent);
    if (AComponent) forget(AComponent->FFreeNotifies, this);
}

void TComponent::RemoveFreeNotifications() {
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        RemoveFreeNotification(other);
        other->Notification(this, opRemove);
    }
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
    // Receivers may free components: walk down and clamp to the list's size.
    for (size_t i = FComponents.size(); i > 0;) {
        --i;
        if (i >= FComponents.size()) {
            if (FComponents.empty()) break;
            i = FComponents.size() - 1;
        }
        FComponents[i]->Notification(AComponent, Operation);
    }
}

void TComponent::Loaded() { Exclude(csLoading); }

void TComponent::ReadState(TReader& reader) { reader.ReadData(this); }

void TComponent::WriteState(TWriter& writer) { writer.WriteData(this); }

void TComponent::GetChildren(const std::function<void(TComponent*)>&, TComponent*) {}

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::DefineProperties(TFiler& filer) {
    const auto left = [this] { return qint16(FDesignInfo & 0xFFFF); };
    const auto top = [this] { return qint16((quint32(FDesignInfo) >> 16) & 0xFFFF); };
    filer.DefineProperty(
        QStringLiteral("Left"),
        [this](TReader& r) {
            FDesignInfo = qint32((quint32(FDesignInfo) & 0xFFFF0000u) | (quint32(r.ReadInteger()) & 0xFFFFu));
        },
        [left](TWriter& w) { w.WriteInteger(left()); }, left() != 0);
    filer.DefineProperty(
        QStringLiteral("Top"),
        [this](TReader& r) {
            FDesignInfo = qint32((quint32(FDesignInfo) & 0xFFFFu) | (quint32(r.ReadInteger()) << 16));
        },
        [top](TWriter& w) { w.WriteInteger(top()); }, top() != 0);
}

}  // namespace kvplatform
