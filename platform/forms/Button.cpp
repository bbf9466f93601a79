#include "kvprev/platform/forms/Button.h"

#include "kvprev/platform/component/Published.h"
#include "kvprev/platform/forms/Form.h"
#include "kvprev/platform/ui/Application.h"

#include <QPushButton>

namespace kvplatform {

const TClassInfo& TButton::StaticClassInfo() {
    using P = TPublished<TButton>;
    static const TClassInfo info = DeclareClass<TButton, TControl>(
        "TButton", {
                       P::String("Caption", &TButton::Caption, &TButton::SetCaption),
                       P::Integer("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(mrNone),
                       P::Boolean("Default", &TButton::Default, &TButton::SetDefault).Default(false),
                   });
    return info;
}

TButton::TButton(TComponent* AOwner) : TControl(AOwner, new QPushButton) {
    SetClicksOnRelease(false);
    auto* button = static_cast<QPushButton*>(Widget());
    // Return presses the focused button, as Space does.
    button->setAutoDefault(true);
    QObject::connect(button, &QPushButton::clicked, button, [this] { Application()->Guarded([this] { Click(); }); });
    SetBounds(0, 0, 75, 25);
}

QString TButton::Caption() const { return Widget() ? static_cast<QPushButton*>(Widget())->text() : QString(); }

void TButton::SetCaption(const QString& value) {
    if (auto* b = static_cast<QPushButton*>(Widget())) b->setText(value);
}

bool TButton::Default() const { return Widget() && static_cast<QPushButton*>(Widget())->isDefault(); }

void TButton::SetDefault(bool value) {
    if (auto* b = static_cast<QPushButton*>(Widget())) b->setDefault(value);
}

void TButton::Click() {
    if (!Enabled()) return;
    if (TForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
    TControl::Click();
}

}  // namespace kvplatform
