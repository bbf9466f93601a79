#pragma once
// Message boxes with the classic flags and results. Shown with QMessageBox
// over the active window; a test installs a TMessageBoxRecorder, which
// records every call and answers it without showing anything.
#include "kvprev/platform/base/GdiTypes.h"

#include <QString>

#include <functional>
#include <vector>

// Buttons (the low four bits).
namespace kvplatform {

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
// Icons.
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0xF0;
// The default button: the first unless one of these says otherwise.
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;

// Results.

struct MessageBoxCall {
    QString Text;
    QString Caption;
    UINT Flags = 0;
};

// Shows the box and returns the button chosen (IDCANCEL when the box is
// closed without a choice and has a Cancel button).
int MessageBox(const QString& text, const QString& caption, UINT flags);

// The buttons that flags give, in their order, and the default one's result.
std::vector<int> MessageBoxButtons(UINT flags);
int MessageBoxDefault(UINT flags);

// While it lives, message boxes are recorded here instead of shown and are
// answered with Answer (0: the box's default button). Recorders nest: the
// newest one answers, and the previous one takes over when it goes.
class TMessageBoxRecorder {
public:
    explicit TMessageBoxRecorder(int answer = 0);
    ~TMessageBoxRecorder();
    TMessageBoxRecorder(const TMessageBoxRecorder&) = delete;
    TMessageBoxRecorder& operator=(const TMessageBoxRecorder&) = delete;

    const std::vector<MessageBoxCall>& Calls() const { return calls_; }
    void SetAnswer(int answer) { answer_ = answer; }
    void Clear() { calls_.clear(); }

private:
    friend int MessageBox(const QString&, const QString&, UINT);
    int record(const MessageBoxCall& call);

    std::vector<MessageBoxCall> calls_;
    int answer_;
    TMessageBoxRecorder* previous_;
};

}  // namespace kvplatform
