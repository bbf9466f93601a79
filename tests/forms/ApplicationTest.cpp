// The application object in a process of its own: main form, CreateForm,
// MDI children in the main form, centring over the main form, and the
// message loop that closing the main form ends. Each test makes the main
// form it needs; the two that end the application come last.
#include "FormsTestSupport.h"

#include "kvprev/platform/forms/Form.h"
#include "kvprev/platform/ui/Application.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <gtest/gtest.h>

using namespace kvplatform;

namespace {

class MainForm : public TForm {
public:
    explicit MainForm(TComponent* owner) : TForm(owner) {
        SetCaption(QStringLiteral("Form1"));
        SetBounds(100, 80, 600, 400);
    }
};

MainForm* mainForm = nullptr;
TForm* hiddenForm = nullptr;

// The program's start: the main form (an MDI form here) and a hidden one.
void createForms() {
    if (mainForm) return;
    Application()->CreateForm(mainForm);
    Application()->CreateForm(hiddenForm);
    mainForm->SetFormStyle(fsMDIForm);
}

TEST(Application, TheFirstCreatedFormIsTheMainForm) {
    createForms();
    EXPECT_EQ(Application()->MainForm(), mainForm);
    EXPECT_EQ(mainForm->Owner(), Application());
    EXPECT_EQ(hiddenForm->Owner(), Application());
    EXPECT_FALSE(hiddenForm->Visible()) << "forms start hidden";
}

TEST(Application, MainFormCenterCentresOverTheMainForm) {
    createForms();
    mainForm->Show();
    auto* dialog = NewForm<TForm>(Application());
    dialog->SetBounds(0, 0, 200, 100);
    dialog->SetPosition(poMainFormCenter);
    dialog->Show();
    EXPECT_EQ(dialog->Left(), 100 + (600 - 200) / 2);
    EXPECT_EQ(dialog->Top(), 80 + (400 - 100) / 2);
    delete dialog;
}

TEST(Application, MDIChildrenLiveInTheMainFormsArea) {
    createForms();
    auto* child = NewForm<TForm>(Application());
    child->SetBounds(10, 10, 250, 150);
    int shows = 0;
    child->OnShow = TNotifyEvent([&](TObject*) { ++shows; });
    child->SetFormStyle(fsMDIChild);
    EXPECT_TRUE(child->Visible()) << "an MDI child shows from the start";
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(child->Widget()->isWindow());
    ASSERT_EQ(mainForm->MDIChildCount(), 1);
    EXPECT_EQ(mainForm->MDIChildren(0), child);
    EXPECT_EQ(QSize(child->Width(), child->Height()), QSize(250, 150));
    EXPECT_THROW(child->ShowModal(), Exception);

    // Closing an MDI child minimises it; with caFree it goes.
    child->Close();
    EXPECT_EQ(child->WindowState(), wsMinimized);
    child->OnClose = TCloseEvent([](TObject*, TCloseAction& action) { action = caFree; });
    QPointer<QWidget> widget = child->Widget();
    child->Close();
    Pump();
    EXPECT_FALSE(widget);
    EXPECT_EQ(mainForm->MDIChildCount(), 0);
}

TEST(Application, AnMDIFormAsksItsChildrenBeforeClosing) {
    createForms();
    auto* child = NewForm<TForm>(Application());
    child->SetFormStyle(fsMDIChild);
    child->OnCloseQuery = TCloseQueryEvent([](TObject*, bool& canClose) { canClose = false; });
    EXPECT_FALSE(mainForm->CloseQuery());
    delete child;
    EXPECT_TRUE(mainForm->CloseQuery());
}

TEST(Application, ClosingTheMainFormEndsRunWhichFreesTheForms) {
    createForms();
    mainForm->Hide();
    QPointer<QWidget> mainWidget = mainForm->Widget(), hiddenWidget = hiddenForm->Widget();
    bool shownInLoop = false;
    RunSoon([&] {
        shownInLoop = mainForm->Showing();
        mainForm->Close();
    });
    Application()->Run();
    EXPECT_TRUE(shownInLoop);
    EXPECT_TRUE(Application()->Terminated());
    EXPECT_FALSE(mainWidget);
    EXPECT_FALSE(hiddenWidget);
    EXPECT_EQ(Application()->MainForm(), nullptr);
    EXPECT_EQ(Application()->ComponentCount(), 0);
    mainForm = nullptr;
    hiddenForm = nullptr;
}

TEST(Application, ATerminatedApplicationEndsModalLoopsWithCancel) {
    Application()->Terminate();
    auto* form = NewForm<TForm>(nullptr);
    EXPECT_EQ(form->ShowModal(), mrCancel);
    delete form;
}

}  // namespace
