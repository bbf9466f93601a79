#pragma once
// The demo's main form: one button and one preview component, both as its
// stored form description says (Form1.txt).
#include "platform/forms/Button.h"
#include "platform/forms/Form.h"
#include "recorder/kvPrev.h"

class TForm1 : public TForm {
    KV_CLASS(TForm1)
public:
    explicit TForm1(TComponent* AOwner);

    TButton* Button1 = nullptr;
    TkvPrev* kvPrev1 = nullptr;

    void Button1Click(TObject* Sender);
};

extern TForm1* Form1;
