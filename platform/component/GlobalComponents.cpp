#include "kvprev/platform/component/GlobalComponents.h"

#include "kvprev/platform/component/Component.h"

#include <algorithm>

namespace kvplatform {

namespace {

// Never destroyed: components that outlive static destruction still look here.
std::vector<TComponent*>& List() {
    static auto* list = new std::vector<TComponent*>;
    return *list;
}

}  // namespace

void RegisterGlobalComponent(TComponent* component) {
    auto& list = List();
    if (component && std::find(list.begin(), list.end(), component) == list.end()) list.push_back(component);
}

void UnregisterGlobalComponent(TComponent* component) {
    auto& list = List();
    list.erase(std::remove(list.begin(), list.end(), component), list.end());
}

TComponent* FindGlobalComponent(QStringView name) {
    if (name.isEmpty()) return nullptr;
    for (TComponent* c : List())
        if (SameText(c->Name(), name)) return c;
    return nullptr;
}

const std::vector<TComponent*>& GlobalComponents() { return List(); }

}  // namespace kvplatform
