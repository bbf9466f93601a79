#pragma once
// TButton: a push button. A button with a ModalResult closes its modal form
// with that result when clicked.
#include "kvprev/platform/forms/Control.h"

namespace kvplatform {

class TButton : public TControl {
    KV_CLASS(TButton)
public:
    explicit TButton(TComponent* AOwner);

    QString Caption() const;
    void SetCaption(const QString& value);
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value) { FModalResult = value; }
    // The button Enter presses.
    bool Default() const;
    void SetDefault(bool value);

    // Clicks the button from code (nothing while it is disabled).
    void Click() override;

private:
    TModalResult FModalResult = mrNone;
};

}  // namespace kvplatform
