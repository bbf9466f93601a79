#pragma once
// The user-facing messages of the preview component and the keyboard state
// it changes while printing to a PDF printer, over the platform's services.
#include <QString>

#include <array>

enum class NoticeKind { Warning, Information };
void ShowNotice(const QString& text, const QString& caption, NoticeKind kind);

void ReadKeyboardState(std::array<unsigned char, 256>& state);
void WriteKeyboardState(const std::array<unsigned char, 256>& state);
