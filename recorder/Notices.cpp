#include "recorder/Notices.h"

#include "platform/ui/KeyboardState.h"
#include "platform/ui/MessageBox.h"

void ShowNotice(const QString& text, const QString& caption, NoticeKind kind) {
    MessageBox(text, caption, MB_OK | (kind == NoticeKind::Warning ? MB_ICONWARNING : MB_ICONINFORMATION));
}

void ReadKeyboardState(std::array<unsigned char, 256>& state) { GetKeyboardState(state.data()); }

void WriteKeyboardState(const std::array<unsigned char, 256>& state) { SetKeyboardState(state.data()); }
