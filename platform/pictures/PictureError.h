#pragma once
// The error the picture readers raise for input they cannot use: truncated or
// corrupt data, an unknown kind, a picture too large to hold. Loading from a
// file puts the file's name in the message; a file that cannot be opened
// raises the streams' EFOpenError instead.
#include "kvprev/platform/component/Exceptions.h"

#include <string>

namespace kvplatform {

class EInvalidGraphic : public Exception {
public:
    explicit EInvalidGraphic(const QString& message) : Exception(message) {}
    explicit EInvalidGraphic(const std::string& message) : Exception(QString::fromStdString(message)) {}
    explicit EInvalidGraphic(const char* message) : Exception(QString::fromUtf8(message)) {}
};

}  // namespace kvplatform
