#include "kvprev/platform/component/Fixups.h"

#include "kvprev/platform/component/Component.h"
#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/component/GlobalComponents.h"

#include <algorithm>
#include <vector>

namespace kvplatform {

namespace {

// Never destroyed: objects that outlive static destruction still look here.
std::vector<TFixup>& List() {
    static auto* list = new std::vector<TFixup>;
    return *list;
}

enum class TOutcome { Resolved, Unresolved, WrongClass };

TOutcome Apply(const TFixup& f) {
    TComponent* target = FindNestedComponent(f.Root, f.Path);
    if (!target) return TOutcome::Unresolved;
    if (f.Prop->RefClass && !target->InheritsFrom(f.Prop->RefClass())) return TOutcome::WrongClass;
    f.Prop->SetComponent(*f.Instance, target);
    return TOutcome::Resolved;
}

}  // namespace

void AddFixup(const TFixup& fixup) { List().push_back(fixup); }

void ResolveFixups(const TReader* reader) {
    auto& list = List();
    // Setters may read further streams, which add and resolve their own
    // references: take this read's out of the list first.
    std::vector<TFixup> mine;
    for (auto it = list.begin(); it != list.end();) {
        if (it->Reader == reader) {
            mine.push_back(*it);
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    for (size_t i = 0; i < mine.size(); ++i) {
        const TFixup& f = mine[i];
        switch (Apply(f)) {
            case TOutcome::Resolved: break;
            case TOutcome::Unresolved:
                // Only a component's own references wait for other forms; those
                // of objects it owns could outlive the objects.
                if (f.Instance == f.Component) {
                    TFixup pending = f;
                    pending.Reader = nullptr;
                    list.push_back(pending);
                }
                break;
            case TOutcome::WrongClass:
                throw EReadError(
                    QStringLiteral("Invalid property value: %1 is not a %2").arg(f.Path, f.Prop->RefClass().Name));
        }
    }
}

void DropFixups(const TReader* reader) {
    auto& list = List();
    list.erase(std::remove_if(list.begin(), list.end(), [reader](const TFixup& f) { return f.Reader == reader; }),
               list.end());
}

void GlobalFixupReferences() {
    auto& list = List();
    std::vector<TFixup> pending;
    for (auto it = list.begin(); it != list.end();) {
        if (!it->Reader) {
            pending.push_back(*it);
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    for (const TFixup& f : pending)
        if (Apply(f) == TOutcome::Unresolved) list.push_back(f);
}

void RemoveFixupsOf(const TPersistent* object) {
    auto& list = List();
    if (list.empty()) return;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [object](const TFixup& f) {
                                  return f.Component == object || f.Instance == object || f.Root == object;
                              }),
               list.end());
}

TComponent* FindNestedComponent(TComponent* root, QStringView path) {
    const qsizetype dot = path.indexOf(u'.');
    const QStringView first = dot < 0 ? path : path.left(dot);
    TComponent* c = root ? root->FindComponent(first) : nullptr;
    if (!c && root && SameText(root->Name(), first)) c = root;
    if (!c) c = FindGlobalComponent(first);
    if (dot < 0 || !c) return c;
    QStringView rest = path.mid(dot + 1);
    while (c && !rest.isEmpty()) {
        const qsizetype next = rest.indexOf(u'.');
        c = c->FindComponent(next < 0 ? rest : rest.left(next));
        rest = next < 0 ? QStringView() : rest.mid(next + 1);
    }
    return c;
}

}  // namespace kvplatform
