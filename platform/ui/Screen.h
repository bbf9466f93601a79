#pragma once
// The screen object: the application-wide cursor, shown over every window
// while an operation runs (the busy cursor).
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crAppStart = -19;

class TScreen {
public:
    static TScreen& instance();
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

private:
    TScreen() = default;
    TCursor cursor_ = crDefault;
    bool overridden_ = false;
};

inline TScreen* Screen() { return &TScreen::instance(); }
