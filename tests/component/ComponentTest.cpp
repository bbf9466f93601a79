// Ownership, names, removal and insertion notices, published fields and the
// component states.
#include "kvprev/platform/component/Component.h"
#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/component/GlobalComponents.h"
#include "kvprev/platform/component/Published.h"
#include "tests/component/SampleComponents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace kvplatform;

namespace {

// Records the notices it receives, with the class the component had then.
class TWatcher : public TComponent {
    KV_CLASS(TWatcher)
public:
    explicit TWatcher(TComponent* AOwner) : TComponent(AOwner) {}
    std::vector<std::string> Seen;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        // A component can be told of its own insertion or removal; such notices are left out, so
        // the lists in the tests hold other components only.
        if (AComponent == this) return;
        // The texts are built at once because the component may be freed before the test looks at
        // them. An entry reads like remove:TkvSetPrinter:S, and it ends in a colon if there is no
        // name.
        Seen.push_back((Operation == opInsert ? "insert:" : "remove:") + AComponent->ClassName().toStdString() + ":" +
                       AComponent->Name().toStdString());
    }
};

// The table is built on the first call and kept until the program ends, so references to it stay
// valid. The empty braces mean that the class adds no entries to those of its base.
const TClassInfo& TWatcher::StaticClassInfo() {
    static const TClassInfo info = DeclareClass<TWatcher, TComponent>("TWatcher", {});
    return info;
}

// Counts destructor calls.
class TCounted : public TComponent {
    KV_CLASS(TCounted)
public:
    TCounted(TComponent* AOwner, int& counter) : TComponent(AOwner), FCounter(counter) {}
    // Writes to a variable of the test, which must therefore outlive the component. The tests
    // declare the counter before the owner, so it is destroyed after it.
    ~TCounted() override { ++FCounter; }

private:
    int& FCounter;
};

const TClassInfo& TCounted::StaticClassInfo() {
    static const TClassInfo info = DeclareClass<TCounted, TComponent>("TCounted", {});
    return info;
}

TEST(Component, OwnerFreesWhatItOwns) {
    int destroyed = 0;
    {
        TComponent owner(nullptr);
        auto* a = new TCounted(&owner, destroyed);
        // Its owner is a and not the outer component, so the final count of 3 shows that freeing
        // goes down through every level.
        new TCounted(a, destroyed);  // owned by a
        new TCounted(&owner, destroyed);
        EXPECT_EQ(owner.ComponentCount(), 2);
        EXPECT_EQ(a->ComponentCount(), 1);
        EXPECT_EQ(a->Owner(), &owner);
        EXPECT_EQ(a->ComponentIndex(), 0);
    }
    EXPECT_EQ(destroyed, 3);
}

TEST(Component, DeletingAnOwnedComponentLeavesItsOwner) {
    int destroyed = 0;
    TComponent owner(nullptr);
    auto* a = new TCounted(&owner, destroyed);
    a->SetName(QStringLiteral("A"));
    // The component signs off with its owner while being destroyed. If it stayed in the list, the
    // owner would free it a second time.
    delete a;
    EXPECT_EQ(owner.ComponentCount(), 0);
    EXPECT_EQ(owner.FindComponent(u"A"), nullptr);
    EXPECT_EQ(destroyed, 1);
    // A smart pointer may hold an owned component as long as it lets go first, for the owner then
    // no longer knows the component.
    std::unique_ptr<TCounted> b(new TCounted(&owner, destroyed));
    b.reset();
    EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(Component, NamesAreIdentifiersUniqueInTheOwner) {
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName(QStringLiteral("Button1"));
    EXPECT_EQ(owner.FindComponent(u"BUTTON1"), a);
    EXPECT_THROW(b->SetName(QStringLiteral("button1")), EComponentError);
    // The refused names cover a leading digit, a space, a dot, a letter outside ASCII and a
    // hyphen. A dot would also be ambiguous in reference paths such as Form2.Shared.
    for (const char* bad : {"1abc", "a b", "a.b", "ä", "-"})
        EXPECT_THROW(b->SetName(QString::fromUtf8(bad)), EComponentError) << bad;
    // A refused name leaves the old one in place, here the empty one.
    EXPECT_TRUE(b->Name().isEmpty());
    a->SetName(QStringLiteral("BUTTON1"));  // a case change of its own name
    EXPECT_EQ(a->Name(), QStringLiteral("BUTTON1"));
    b->SetName(QString());
    a->SetName(QString());
    b->SetName(QString());  // several may have no name
    // Both components have no name at this point, yet a search for the empty name must not return
    // either of them.
    EXPECT_EQ(owner.FindComponent(u""), nullptr);
}

TEST(Component, RemovalNoticesReachOwnerComponentsAndSubscribers) {
    TComponent form(nullptr);
    auto* sibling = new TWatcher(&form);
    TComponent otherForm(nullptr);
    auto* outsider = new TWatcher(&otherForm);
    auto* settings = new TSampleSettings(&form);
    settings->SetName(QStringLiteral("S"));
    // The outsider belongs to another form and would hear nothing of settings by itself; this call
    // subscribes it to the removal.
    settings->FreeNotification(outsider);
    // The insertion notice comes from the base constructor: the new
    // component is only a TComponent yet.
    EXPECT_EQ(sibling->Seen, (std::vector<std::string>{"insert:TComponent:"}));
    sibling->Seen.clear();
    // Inserted whole, it is seen with its class.
    auto* dropped = new TSampleSettings(nullptr);
    form.InsertComponent(dropped);
    EXPECT_EQ(sibling->Seen, (std::vector<std::string>{"insert:TkvSetPrinter:"}));
    sibling->Seen.clear();
    delete settings;
    // Both hear of it, and still see the class of what goes.
    EXPECT_EQ(sibling->Seen, (std::vector<std::string>{"remove:TkvSetPrinter:S"}));
    EXPECT_EQ(outsider->Seen, (std::vector<std::string>{"remove:TkvSetPrinter:S"}));
}

TEST(Component, SubscriberThatGoesFirstIsForgotten) {
    TComponent form(nullptr), other(nullptr);
    auto* settings = new TSampleSettings(&form);
    auto* watcher = new TWatcher(&other);
    auto* stayer = new TWatcher(&other);
    // The call goes the other way round from the test above, with settings as the argument, and
    // the notice still arrives. The link is kept on both sides, which is also how a subscriber
    // that goes first can be struck off.
    watcher->FreeNotification(settings);
    stayer->FreeNotification(settings);
    delete watcher;  // settings forgets it...
    // The watcher and the stayer share an owner, so the first delete was reported to the stayer as
    // well. Clearing leaves just the notice about settings to be checked.
    stayer->Seen.clear();
    delete settings;  // ...so this sends only the one still there a notice
    EXPECT_EQ(stayer->Seen, (std::vector<std::string>{"remove:TkvSetPrinter:"}));
    // Had the notice gone to the freed watcher too, AddressSanitizer reports it.
}

TEST(Component, DestroyingMarksOwnedComponents) {
    auto* owner = new TComponent(nullptr);
    auto* child = new TComponent(owner);
    // Marks the whole tree without freeing anything; both components are still valid, and the
    // owner is deleted as usual afterwards.
    owner->Destroying();
    EXPECT_TRUE(owner->ComponentState().Contains(csDestroying));
    EXPECT_TRUE(child->ComponentState().Contains(csDestroying));
    delete owner;
}

TEST(Component, PublishedFieldsFollowNames) {
    TSampleForm form(nullptr);
    auto* prev = new TSamplePreview(&form);
    EXPECT_EQ(form.kvPrev1, nullptr);
    prev->SetName(QStringLiteral("kvPrev1"));
    EXPECT_EQ(form.kvPrev1, prev);
    prev->SetName(QStringLiteral("kvPrev2"));
    // A rename empties the field of the old name, so a field is set just while a component with
    // its name is there.
    EXPECT_EQ(form.kvPrev1, nullptr);
    prev->SetName(QStringLiteral("kvPrev1"));
    auto* wrongClass = new TSampleSettings(&form);
    wrongClass->SetName(QStringLiteral("Settings1"));
    EXPECT_EQ(form.Settings1, wrongClass);
    delete prev;
    EXPECT_EQ(form.kvPrev1, nullptr);
}

TEST(Component, DesigningPassesToOwnedComponents) {
    TComponent form(nullptr);
    auto* early = new TComponent(&form);
    form.SetDesigning(true);
    // A component added later takes over the state from its owner when it is inserted.
    auto* late = new TComponent(&form);
    EXPECT_TRUE(early->ComponentState().Contains(csDesigning));
    EXPECT_TRUE(late->ComponentState().Contains(csDesigning));
    // The second argument keeps the change from being passed on, so the owned components stay in
    // the designing state.
    form.SetDesigning(false, false);
    EXPECT_FALSE(form.ComponentState().Contains(csDesigning));
    EXPECT_TRUE(early->ComponentState().Contains(csDesigning));
}

TEST(Component, InsertAndRemoveMoveOwnership) {
    TComponent a(nullptr), b(nullptr);
    auto* c = new TComponent(&a);
    c->SetName(QStringLiteral("C"));
    // Inserting takes the component away from its previous owner first, so it never has two owners
    // that would both free it.
    b.InsertComponent(c);
    EXPECT_EQ(c->Owner(), &b);
    EXPECT_EQ(a.ComponentCount(), 0);
    auto* clash = new TComponent(&a);
    clash->SetName(QStringLiteral("C"));
    EXPECT_THROW(b.InsertComponent(clash), EComponentError);
    // The clash is found before ownership changes; after the exception the component still belongs
    // to a and will be freed by it.
    EXPECT_EQ(clash->Owner(), &a);
    b.RemoveComponent(c);
    EXPECT_EQ(c->Owner(), nullptr);
    // Without an owner nobody else frees it, so the test has to.
    delete c;
}

TEST(Component, GlobalComponentsAreFoundByName) {
    auto* form = new TComponent(nullptr);
    form->SetName(QStringLiteral("MainForm"));
    RegisterGlobalComponent(form);
    // Registering twice must not leave a second entry behind, or the lookup after the delete would
    // find a freed component.
    RegisterGlobalComponent(form);
    EXPECT_EQ(FindGlobalComponent(u"mainform"), form);
    delete form;
    EXPECT_EQ(FindGlobalComponent(u"MainForm"), nullptr);
}

TEST(Component, EventsCallOnlyWhenAssigned) {
    TSampleForm form(nullptr);
    TNotifyEvent none;
    EXPECT_FALSE(none.Assigned());
    none(&form);  // nothing happens
    TNotifyEvent bound(&form, &TSampleForm::ButtonClick);
    bound(&form);
    EXPECT_EQ(form.Clicks, 1);
    // Info is what allows an event to be stored: a stream holds the name of the method, which
    // exists for published methods but not for a lambda.
    EXPECT_NE(bound.Method().Info, nullptr);  // a published method: storable
    int calls = 0;
    TNotifyEvent lambda([&calls](TObject*) { ++calls; });
    lambda(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lambda.Method().Info, nullptr);  // not storable
    // The reference parameter must reach the handler as a reference. If it were copied on the way,
    // the answer would be lost and canPrint would stay true.
    TEvent<TObject*, bool&> withVar([](TObject*, bool& canPrint) { canPrint = false; });
    bool canPrint = true;
    withVar(nullptr, canPrint);
    EXPECT_FALSE(canPrint);
}

TEST(Component, ClassTablesExtendTheBase) {
    const TClassInfo& info = TSamplePreview::StaticClassInfo();
    ASSERT_GE(info.Properties().size(), 2u);
    // Inherited properties come first and keep their order, with those of the class itself after
    // them.
    EXPECT_EQ(info.Properties()[0]->Name, QStringLiteral("Name"));
    EXPECT_EQ(info.Properties()[1]->Name, QStringLiteral("Tag"));
    EXPECT_EQ(info.Properties()[2]->Name, QStringLiteral("ImageDrag"));
    EXPECT_TRUE(info.InheritsFrom(TComponent::StaticClassInfo()));
    EXPECT_FALSE(TComponent::StaticClassInfo().InheritsFrom(info));
    // The addresses are compared, so the lookup has to return the one table of the class and not a
    // copy. Upper and lower case do not matter here or in FindProperty.
    EXPECT_EQ(FindClass(u"tsamplepreview"), &info);
    EXPECT_EQ(info.FindProperty(u"btnoptions")->Kind, TPropKind::Set);
}

}  // namespace
