#pragma once
// How the preview component reaches its preview window. The window library
// sits above this one and installs these when it is linked in; without it the
// component records, renders and prints, and showing does nothing.
#include <functional>

class TCustomkvPrev;

struct TkvPrevWindowHooks {
    std::function<void(TCustomkvPrev&, bool modal)> show;
    std::function<void(TCustomkvPrev&)> close;
    // A preview window of the component exists and is visible.
    std::function<bool(TCustomkvPrev&)> isShowing;
    // The window shows page PageNumber again.
    std::function<void(TCustomkvPrev&)> redrawPage;
    // The window's print command.
    std::function<void(TCustomkvPrev&)> printFromForm;
    // ImageVisible changed: the window shows or hides its page image.
    std::function<void(TCustomkvPrev&)> imageVisibleChanged;
};

TkvPrevWindowHooks& PreviewWindowHooks();
