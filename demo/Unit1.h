#pragma once
// The demo's main form: one button and one preview component, both as its
// stored form description says (Form1.txt).
#include "kvprev/platform/forms/Button.h"
#include "kvprev/platform/forms/Form.h"
#include "kvprev/recorder/kvPrev.h"

class TForm1 : public kvplatform::TForm {
    KV_CLASS(TForm1)
public:
    explicit TForm1(kvplatform::TComponent* AOwner);

    kvplatform::TButton* Button1 = nullptr;
    TkvPrev* kvPrev1 = nullptr;

    void Button1Click(kvplatform::TObject* Sender);
};

extern TForm1* Form1;
