#include "kvprev/window/HardCopyLayout.h"

#include <cmath>

using namespace kvplatform;

RECT HardCopyRect(int pageWidth, double ratio) {
    const int m = pageWidth / 10;
    const int t = m / 2;
    const int r = pageWidth - m;
    // Halves go to the even neighbour, as the classic rounding does.
    const int b = t + int(std::nearbyint(double(r - m) * ratio));
    return RECT{m, t, r, b};
}
