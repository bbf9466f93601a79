// What the application and screen objects do with whole forms: showing the
// main form and running the loop, forgetting a main form that goes, and
// finding the active form. Defined here, with the forms, so that the ui
// services below know forms only by pointer.
#include "kvprev/platform/forms/Form.h"
#include "kvprev/platform/ui/Application.h"
#include "kvprev/platform/ui/Screen.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace kvplatform {

void TApplication::Run() {
    if (!FMainForm || !QCoreApplication::instance()) return;
    FMainForm->Show();
    QEventLoop loop;
    EnterLoop(&loop);
    while (!FTerminated) loop.exec();
    LeaveLoop(&loop);
    DestroyComponents();
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

TForm* TScreen::ActiveForm() const {
    for (TForm* f : forms_)
        if (f->Active()) return f;
    return nullptr;
}

}  // namespace kvplatform
