#pragma once
// Readable names for the cases of parameterised suites.
#include <string>
#include <string_view>

// A test-case name from a description: letters and digits kept, runs of
// anything else become one '_'.
inline std::string TestCaseName(std::string_view text) {
    std::string out;
    for (char c : text) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (keep)
            out += c;
        else if (!out.empty() && out.back() != '_')
            out += '_';
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out.empty() ? std::string("case") : out;
}
