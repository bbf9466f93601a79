#pragma once
// std::lround (halves away from zero) without the library call, for loops
// that round once per character.
#include <cmath>

namespace kvplatform {

inline long RoundHalfAway(double v) {
    const double magnitude = v < 0 ? -v : v;
    // Beyond long's range, and for NaN, whatever the library answers.
    if (!(magnitude < 4.0e18)) return std::lround(v);
    const long whole = static_cast<long>(magnitude);  // truncates; magnitude - whole is exact
    const long rounded = whole + (magnitude - static_cast<double>(whole) >= 0.5 ? 1 : 0);
    return v < 0 ? -rounded : rounded;
}

}  // namespace kvplatform
