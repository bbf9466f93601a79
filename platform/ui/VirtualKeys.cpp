#include "kvprev/platform/ui/VirtualKeys.h"

#include <Qt>

namespace kvplatform {

namespace {

struct KeyRow {
    int virtualKey;
    int qtKey;
};

// Keys whose codes differ; letters, digits and function keys follow a rule.
constexpr KeyRow kKeys[] = {
    {VK_CANCEL, Qt::Key_Cancel},     {VK_BACK, Qt::Key_Backspace}, {VK_TAB, Qt::Key_Tab},
    {VK_RETURN, Qt::Key_Return},     {VK_SHIFT, Qt::Key_Shift},    {VK_CONTROL, Qt::Key_Control},
    {VK_MENU, Qt::Key_Alt},          {VK_PAUSE, Qt::Key_Pause},    {VK_CAPITAL, Qt::Key_CapsLock},
    {VK_ESCAPE, Qt::Key_Escape},     {VK_SPACE, Qt::Key_Space},    {VK_PRIOR, Qt::Key_PageUp},
    {VK_NEXT, Qt::Key_PageDown},     {VK_END, Qt::Key_End},        {VK_HOME, Qt::Key_Home},
    {VK_LEFT, Qt::Key_Left},         {VK_UP, Qt::Key_Up},          {VK_RIGHT, Qt::Key_Right},
    {VK_DOWN, Qt::Key_Down},         {VK_SNAPSHOT, Qt::Key_Print}, {VK_INSERT, Qt::Key_Insert},
    {VK_DELETE, Qt::Key_Delete},     {VK_HELP, Qt::Key_Help},      {VK_NUMLOCK, Qt::Key_NumLock},
    {VK_SCROLL, Qt::Key_ScrollLock},
};

}  // namespace

int VirtualKeyFromQtKey(int qtKey) {
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + (qtKey - Qt::Key_F1);
    if (qtKey == Qt::Key_Enter) return VK_RETURN;
    for (const KeyRow& row : kKeys)
        if (row.qtKey == qtKey) return row.virtualKey;
    return 0;
}

int QtKeyFromVirtualKey(int virtualKey) {
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z')) return virtualKey;
    if (virtualKey >= VK_F1 && virtualKey <= VK_F24) return Qt::Key_F1 + (virtualKey - VK_F1);
    switch (virtualKey) {
        case VK_LSHIFT:
        case VK_RSHIFT: return Qt::Key_Shift;
        case VK_LCONTROL:
        case VK_RCONTROL: return Qt::Key_Control;
        case VK_LMENU:
        case VK_RMENU: return Qt::Key_Alt;
        default: break;
    }
    for (const KeyRow& row : kKeys)
        if (row.virtualKey == virtualKey) return row.qtKey;
    return 0;
}

}  // namespace kvplatform
