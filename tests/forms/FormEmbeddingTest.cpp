// A form shown inside another control instead of as a window of its own.
#include "FormsTestSupport.h"

#include "kvprev/platform/forms/Form.h"
#include "kvprev/platform/forms/FormErrors.h"
#include "kvprev/platform/forms/Panel.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kvplatform;

namespace {

// Places forms inside a panel of another window and checks that they behave as child controls
// while keeping a form's own events and modal loop. Host supplies the surroundings: a shown window
// with a panel of 300 by 200 inside it. A test gives a form the panel as parent, before or during
// showing, and then looks at the Qt widget, the bounds and the events. The embedded forms are
// owned by the host's window, so they need no deleting by hand.
struct Host {
    std::unique_ptr<TForm> window{NewForm<TForm>(nullptr)};
    TPanel* panel = nullptr;
    Host() {
        window->SetBounds(0, 0, 600, 400);
        panel = new TPanel(window.get());
        panel->SetParent(window.get());
        // Without a bevel the panel's full 300 by 200 is free for an aligned form, which the size
        // checks rely on.
        panel->SetBevelOuter(bvNone);
        panel->SetBounds(10, 20, 300, 200);
        window->Show();
    }
};

TEST(FormEmbedding, AnEmbeddedFormFillsItsParentAndIsNoWindow) {
    Host host;
    auto* form = NewForm<TForm>(host.window.get());
    int shows = 0;
    form->OnShow = TNotifyEvent([&](TObject*) { ++shows; });
    form->SetParent(host.panel);
    form->SetAlign(alClient);
    form->Show();
    EXPECT_FALSE(form->Widget()->isWindow());
    EXPECT_EQ(form->Widget()->parentWidget(), host.panel->Widget());
    EXPECT_TRUE(form->Showing());
    EXPECT_EQ(shows, 1);
    // The position counts from the panel's corner, so it is (0, 0) although the panel sits at (10,
    // 20).
    EXPECT_EQ(QRect(form->Left(), form->Top(), form->Width(), form->Height()), QRect(0, 0, 300, 200));
    host.panel->SetBounds(10, 20, 420, 260);
    EXPECT_EQ(QSize(form->ClientWidth(), form->ClientHeight()), QSize(420, 260));
}

TEST(FormEmbedding, TakenOutAgainItIsAWindowOnceMore) {
    Host host;
    auto* form = NewForm<TForm>(host.window.get());
    form->SetParent(host.panel);
    form->Show();
    form->SetParent(nullptr);
    EXPECT_TRUE(form->Widget()->isWindow());
    EXPECT_TRUE(form->Widget()->isVisible());
    // The host's window still owns the form. Deleting it first has to take it off the owner's
    // list, or it would be freed again with the host.
    delete form;
}

TEST(FormEmbedding, AnEmbeddedFormRunsAModalLoopToo) {
    Host host;
    auto* form = NewForm<TForm>(host.window.get());
    form->SetParent(host.panel);
    RunSoon([&] {
        EXPECT_TRUE(form->Showing());
        form->SetModalResult(mrOk);
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_FALSE(form->Showing());
}

// A form that moves into its host while it is being shown, before the base
// completes the showing: the preview window does this with its FormParent.
class SelfEmbeddingForm : public TForm {
public:
    SelfEmbeddingForm(TComponent* owner, TControl* host) : TForm(owner), host_(host) {}
    QStringList log;

protected:
    void ShowingChanged() override {
        if (Visible()) {
            // The move comes before the base call, so OnShow, raised from there, already finds the
            // form in its host. On hiding, Visible is false and the parent is left alone.
            SetParent(host_);
            SetAlign(alClient);
        }
        log << QStringLiteral("before");
        TForm::ShowingChanged();
        log << (Showing() ? QStringLiteral("shown") : QStringLiteral("hidden"));
    }

private:
    TControl* host_;
};

TEST(FormEmbedding, AFormMayEmbedItselfWhileBeingShown) {
    Host host;
    auto* form = new SelfEmbeddingForm(host.window.get(), host.panel);
    // The class needs a second constructor argument, so it is made with plain new, and the step
    // that follows construction is called by hand.
    form->AfterConstruction();
    bool embeddedAtShow = false;
    form->OnShow = TNotifyEvent([&](TObject*) { embeddedAtShow = form->Parent() == host.panel; });
    form->Show();
    EXPECT_TRUE(embeddedAtShow);
    EXPECT_EQ(form->Width(), 300);
    form->Hide();
    EXPECT_EQ(form->log.join(QLatin1Char(',')), QStringLiteral("before,shown,before,hidden"));
}

TEST(FormEmbedding, AnMDIChildNeedsAnMDIMainForm) {
    auto form = std::unique_ptr<TForm>(NewForm<TForm>(nullptr));
    EXPECT_THROW(form->SetFormStyle(fsMDIChild), EInvalidOperation);
    EXPECT_EQ(form->FormStyle(), fsNormal);
}

TEST(FormEmbedding, AControlCannotContainItsOwnParent) {
    Host host;
    auto* inner = new TPanel(host.window.get());
    inner->SetParent(host.panel);
    // The panel already contains inner. Accepting the call would close a circle of parents that
    // has no top.
    EXPECT_THROW(host.panel->SetParent(inner), EInvalidOperation);
}

}  // namespace
