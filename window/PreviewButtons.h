#pragma once
// The tool buttons of the preview window, one row each in the order of their
// options (which is also their left-to-right order): the option that shows
// the button, its caption and hint, its design position and width, its
// picture and its click handler.
#include "kvprev/recorder/kvPrevTypes.h"
#include "kvprev/window/PreviewGlyphs.h"
#include "kvprev/window/kvPrevFrm.h"

#include <array>

struct PreviewButtonRow {
    TkvPrevBtnOption Option;
    kvplatform::TSpeedButton* TkvPrevForm::*Button;
    const char* Name;
    const char* Caption;  // UTF-8
    const char* Hint;     // UTF-8
    int DesignLeft;
    int DesignWidth;
    PreviewGlyph Glyph;
    void (TkvPrevForm::*Click)(kvplatform::TObject*);  // null: the button has no handler
};

inline constexpr int kPreviewButtonCount = 13;
const std::array<PreviewButtonRow, kPreviewButtonCount>& PreviewButtons();
