#pragma once
// The error every picture reader raises for input it cannot use: a missing or
// unreadable file, truncated or corrupt data, an unknown kind, a picture too
// large to hold. Loading from a file puts the file's name in the message.
#include <stdexcept>
#include <string>

class EInvalidGraphic : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
