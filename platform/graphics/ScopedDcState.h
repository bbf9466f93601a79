#pragma once
// Undoes what a sequence of calls changes in a device context: the selected
// pen, brush and font and the saved state come back when the scope ends,
// also by an exception. Picture readers play foreign records through it.
#include "kvprev/platform/graphics/Gdi.h"

namespace kvplatform {

class ScopedDcState {
public:
    explicit ScopedDcState(HDC dc)
        : dc_(dc),
          objects_{GetCurrentObject(dc, OBJ_PEN), GetCurrentObject(dc, OBJ_BRUSH), GetCurrentObject(dc, OBJ_FONT)},
          saved_(SaveDC(dc)) {}
    ~ScopedDcState() {
        for (HGDIOBJ obj : objects_)
            if (obj) SelectObject(dc_, obj);
        RestoreDC(dc_, saved_);
    }
    ScopedDcState(const ScopedDcState&) = delete;
    ScopedDcState& operator=(const ScopedDcState&) = delete;

private:
    HDC dc_;
    HGDIOBJ objects_[3];
    int saved_;
};

}  // namespace kvplatform
