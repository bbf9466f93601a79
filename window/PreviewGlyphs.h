#pragma once
// The pictures of the preview window's tool buttons and popup items, drawn
// as simple line art so that they need no image files.
#include <QImage>

enum class PreviewGlyph {
    Print,
    PrinterSet,
    FirstPage,
    PriorPage,
    NextPage,
    LastPage,
    ZoomDown,
    ZoomUp,
    PageWhole,
    PageWidth,
    Help,
    Info,
    Close,
    PageCopy,
    ScreenCopy,
    HardCopy,
};

// Two 24 x 24 pictures side by side: normal, then disabled (grey).
QImage ButtonGlyph(PreviewGlyph glyph);
// One 16 x 16 picture for a menu item.
QImage MenuImage(PreviewGlyph glyph);
