// A form's life: creation, modal and modeless showing, closing with each
// close action, refusals, release, and the events on the way.
#include "FormsTestSupport.h"

#include "kvprev/platform/forms/Button.h"
#include "kvprev/platform/forms/Form.h"
#include "kvprev/platform/forms/FormErrors.h"
#include "kvprev/platform/ui/Application.h"
#include "kvprev/platform/ui/MessageBox.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace kvplatform;

namespace {

// A form that writes down its events, the way a program's form binds handlers.
class LoggingForm : public TForm {
public:
    // The handlers are bound while the form is being constructed, because OnCreate is raised once
    // construction is complete. A handler bound by the test afterwards would miss it.
    explicit LoggingForm(TComponent* owner) : TForm(owner) {
        OnCreate = TNotifyEvent(this, &LoggingForm::FormCreate);
        OnShow = TNotifyEvent(this, &LoggingForm::FormShow);
        OnHide = TNotifyEvent(this, &LoggingForm::FormHide);
        OnCloseQuery = TCloseQueryEvent(this, &LoggingForm::FormCloseQuery);
        OnClose = TCloseEvent(this, &LoggingForm::FormClose);
        OnDestroy = TNotifyEvent(this, &LoggingForm::FormDestroy);
    }

    QStringList log;
    TCloseAction action = caHide;  // what OnClose answers; caHide leaves the default
    int refusals = 0;              // close queries to refuse before agreeing
    // Points to a list outside the form, since the form's own log dies with it. The list has to
    // outlive the form.
    QStringList* destroyLog = nullptr;

private:
    void FormCreate(TObject*) { log << QStringLiteral("create"); }
    void FormShow(TObject*) { log << QStringLiteral("show"); }
    void FormHide(TObject*) { log << QStringLiteral("hide"); }
    // canClose is written only when refusing; otherwise the value that came in stands, and closing
    // goes on.
    void FormCloseQuery(TObject*, bool& canClose) {
        log << QStringLiteral("query");
        if (refusals > 0) {
            --refusals;
            canClose = false;
        }
    }
    void FormClose(TObject*, TCloseAction& a) {
        log << QStringLiteral("close");
        if (action != caHide) a = action;
    }
    // Reads its own members: only works while the whole form still exists.
    void FormDestroy(TObject*) {
        if (destroyLog) *destroyLog << QStringLiteral("destroy after %1").arg(log.join(QLatin1Char(',')));
    }
};

using FormPtr = std::unique_ptr<LoggingForm>;
FormPtr makeForm() { return FormPtr(NewForm<LoggingForm>(nullptr)); }

TEST(FormLifecycle, NewFormRaisesOnCreateOnceAndStartsHidden) {
    auto form = makeForm();
    // A second call must have no effect: NewForm has already raised OnCreate, and the log still
    // holds a single entry.
    form->AfterConstruction();
    EXPECT_EQ(form->log, QStringList{QStringLiteral("create")});
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->Widget()->isVisible());
}

struct ModalCase {
    // The name becomes part of the test's name, so it has to be unique in its list and made of
    // letters and digits.
    const char* name;
    TModalResult result;
};

class ModalResultEndsLoop : public ::testing::TestWithParam<ModalCase> {};

TEST_P(ModalResultEndsLoop, ShowModalReturnsTheResultAndHides) {
    auto form = makeForm();
    bool wasVisibleInLoop = false;
    // ShowModal does not return before the form closes, so whatever is to happen inside the loop
    // is queued beforehand.
    RunSoon([&] {
        wasVisibleInLoop = form->Widget()->isVisible() && form->Modal();
        form->SetModalResult(GetParam().result);
    });
    EXPECT_EQ(form->ShowModal(), GetParam().result);
    EXPECT_TRUE(wasVisibleInLoop);
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->Modal());
    // Setting a result does not just end the loop: the form is still asked with OnCloseQuery and
    // OnClose, and is hidden last.
    EXPECT_EQ(form->log.join(QLatin1Char(',')), QStringLiteral("create,show,query,close,hide"));
}

// The value 42 shows that a program's own result passes through unchanged, not just the named
// ones.
INSTANTIATE_TEST_SUITE_P(Results, ModalResultEndsLoop,
                         ::testing::Values(ModalCase{"Ok", mrOk}, ModalCase{"Cancel", mrCancel},
                                           ModalCase{"Yes", mrYes}, ModalCase{"Custom", 42}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormLifecycle, ButtonWithModalResultClosesItsModalForm) {
    auto form = makeForm();
    auto* ok = new TButton(form.get());
    ok->SetParent(form.get());
    ok->SetModalResult(mrOk);
    RunSoon([&] { QTest::mouseClick(ok->Widget(), Qt::LeftButton); });
    EXPECT_EQ(form->ShowModal(), mrOk);
}

TEST(FormLifecycle, RefusedCloseQueryKeepsTheModalLoopRunning) {
    auto form = makeForm();
    form->refusals = 1;
    // Asks to close at every turn of the loop, until the form agrees.
    QTimer closer;
    // An interval of 0 fires each time the event loop comes round. The first mrOk is refused, and
    // the next tick sets it again.
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] { form->SetModalResult(mrOk); });
    closer.start();
    EXPECT_EQ(form->ShowModal(), mrOk);
    // One refusal gives two queries but a single close, because a refused query stops before
    // OnClose is raised.
    EXPECT_EQ(form->log.join(QLatin1Char(',')), QStringLiteral("create,show,query,query,close,hide"));
}

TEST(FormLifecycle, CloseOnAModalFormOnlySetsCancel) {
    auto form = makeForm();
    RunSoon([&] {
        form->Close();
        // Inside the loop Close just leaves a result behind; the loop picks it up afterwards and
        // does the closing.
        EXPECT_EQ(form->ModalResult(), mrCancel);
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST(FormLifecycle, CloseActionNoneInAModalLoopKeepsItOpen) {
    auto form = makeForm();
    form->action = caNone;
    RunSoon([&] {
        form->SetModalResult(mrOk);
        // Queued from within the first step, so it runs after the loop has dealt with mrOk. By
        // then caNone has turned the result back to mrNone and the form is still modal.
        RunSoon([&] {
            EXPECT_TRUE(form->Modal());
            EXPECT_EQ(form->ModalResult(), mrNone);
            // The answer has to change before the next result is set, otherwise OnClose would keep
            // the form open again.
            form->action = caHide;
            form->SetModalResult(mrYes);
        });
    });
    EXPECT_EQ(form->ShowModal(), mrYes);
}

TEST(FormLifecycle, ShowModalOfAVisibleFormIsRefused) {
    auto form = makeForm();
    form->Show();
    EXPECT_THROW(form->ShowModal(), EInvalidOperation);
    EXPECT_TRUE(form->Visible());
}

TEST(FormLifecycle, TheWindowCloseBoxRunsTheCloseQuestions) {
    auto form = makeForm();
    form->Show();
    form->refusals = 1;
    form->Widget()->close();
    EXPECT_TRUE(form->Visible()) << "refused";
    form->Widget()->close();
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(form->log.join(QLatin1Char(',')), QStringLiteral("create,show,query,query,close,hide"));
}

// The expected visibility and state are read only for a form that is still alive, so in the Free
// row they have no effect.
struct CloseActionCase {
    const char* name;
    TCloseAction action;
    bool visibleAfter;
    bool alive;
    TWindowState state;
};

class CloseActions : public ::testing::TestWithParam<CloseActionCase> {};

TEST_P(CloseActions, ModelessCloseCarriesOutTheAction) {
    const CloseActionCase& c = GetParam();
    // A plain pointer, because with caFree the form deletes itself and a smart pointer would
    // delete it a second time. The other cases delete it at the end of their branch.
    auto* form = NewForm<LoggingForm>(nullptr);
    QStringList destroyed;
    form->destroyLog = &destroyed;
    form->action = c.action;
    form->Show();
    // A QPointer turns null when its widget is destroyed, so the test can tell whether the form is
    // gone without touching the form.
    QPointer<QWidget> widget = form->Widget();
    form->Close();
    EXPECT_TRUE(widget) << "a freed form goes only once pending events have run";
    Pump();
    EXPECT_EQ(bool(widget), c.alive);
    if (c.alive) {
        EXPECT_EQ(form->Visible(), c.visibleAfter);
        EXPECT_EQ(form->WindowState(), c.state);
        delete form;
    }
    // Holds on both paths: whether the form freed itself or the test deleted it, OnDestroy has run
    // once.
    EXPECT_EQ(destroyed.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Actions, CloseActions,
                         ::testing::Values(CloseActionCase{"Hide", caHide, false, true, wsNormal},
                                           CloseActionCase{"None", caNone, true, true, wsNormal},
                                           CloseActionCase{"Minimize", caMinimize, true, true, wsMinimized},
                                           CloseActionCase{"Free", caFree, false, false, wsNormal}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormLifecycle, FreeActionInAModalLoopReturnsThenFrees) {
    auto* form = NewForm<LoggingForm>(nullptr);
    form->action = caFree;
    QPointer<QWidget> widget = form->Widget();
    RunSoon([&] { form->SetModalResult(mrOk); });
    EXPECT_EQ(form->ShowModal(), mrOk);
    // The form outlives the return of ShowModal, so a caller may still read it there. It goes when
    // the queued events run.
    EXPECT_TRUE(widget);
    Pump();
    EXPECT_FALSE(widget);
}

TEST(FormLifecycle, OnDestroyRunsWhileTheDerivedFormIsWhole) {
    QStringList destroyed;
    auto* form = NewForm<LoggingForm>(nullptr);
    form->destroyLog = &destroyed;
    delete form;
    // The text "create" comes from the form's own log, read inside the handler, so that member was
    // still intact when OnDestroy ran.
    EXPECT_EQ(destroyed, QStringList{QStringLiteral("destroy after create")});
}

TEST(FormLifecycle, AFormFreedInItsOwnModalLoopEndsTheLoop) {
    auto* form = NewForm<LoggingForm>(nullptr);
    // Deletes the form while its ShowModal is still on the stack. The call has to finish without
    // using the form again, and it answers mrCancel because no result was chosen.
    RunSoon([&] { delete form; });
    EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST(FormLifecycle, ReleaseFreesOnlyWhenEventsRun) {
    auto* form = NewForm<LoggingForm>(nullptr);
    QPointer<QWidget> widget = form->Widget();
    form->Release();
    EXPECT_TRUE(widget);
    Pump();
    EXPECT_FALSE(widget);
}

TEST(FormLifecycle, ReleaseOfAFormFreedMeanwhileDoesNothing) {
    QStringList destroyed;
    auto* form = NewForm<LoggingForm>(nullptr);
    form->destroyLog = &destroyed;
    // The queued release must notice that its form has gone. Acting on it would free the form
    // twice.
    form->Release();
    delete form;
    ASSERT_EQ(destroyed.size(), 1);
    auto* other = NewForm<LoggingForm>(nullptr);  // shows that the queued releases ran
    other->destroyLog = &destroyed;
    other->Release();
    Pump();
    // One entry for each form: the first from delete, the second from its release.
    EXPECT_EQ(destroyed.size(), 2) << destroyed.join(QLatin1Char(';')).toStdString();
}

TEST(FormLifecycle, OwnerFreesItsFormsAndTheScreenForgetsThem) {
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* form = NewForm<LoggingForm>(owner.get());
    // The newest form stands last in the screen's list, so its index is the count less one.
    const int count = Screen()->FormCount();
    EXPECT_EQ(Screen()->Forms(count - 1), form);
    owner.reset();
    EXPECT_EQ(Screen()->FormCount(), count - 1);
}

TEST(FormLifecycle, ChangingVisibleInOnShowIsRefused) {
    auto form = makeForm();
    // Replaces the logging handler from the constructor. Hiding a form in the middle of being
    // shown would turn one change of visibility into another, so Show throws instead.
    form->OnShow = TNotifyEvent([&](TObject*) { form->SetVisible(false); });
    EXPECT_THROW(form->Show(), EInvalidOperation);
}

TEST(FormLifecycle, AnErrorInAClickHandlerIsShownNotThrownIntoQt) {
    auto form = makeForm();
    auto* button = new TButton(form.get());
    button->SetParent(form.get());
    button->OnClick = TNotifyEvent([](TObject*) { throw Exception(QStringLiteral("用紙がありません")); });
    form->Show();
    // The recorder has to exist before the click, so that the message raised by the handler's
    // exception is found among its calls.
    TMessageBoxRecorder boxes;
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].Text, QStringLiteral("用紙がありません"));
    EXPECT_EQ(boxes.Calls()[0].Flags, MB_OK | MB_ICONSTOP);
}

TEST(FormLifecycle, ShowModalRestoresTheScreenCursor) {
    auto form = makeForm();
    Screen()->SetCursor(crHourGlass);
    // Starts with the value not expected, so the check fails if the code in the loop never ran.
    TCursor inside = crHourGlass;
    RunSoon([&] {
        inside = Screen()->Cursor();
        form->SetModalResult(mrOk);
    });
    form->ShowModal();
    EXPECT_EQ(inside, crDefault);
    EXPECT_EQ(Screen()->Cursor(), crHourGlass);
    // The screen object is shared by the tests, so the cursor is put back for those that follow.
    Screen()->SetCursor(crDefault);
}

}  // namespace
