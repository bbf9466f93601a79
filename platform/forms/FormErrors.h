#pragma once
// Errors of the forms layer: an operation the form or control cannot do in
// its present state (showing a visible form modally, an MDI child without an
// MDI main form).
#include "kvprev/platform/component/Exceptions.h"

namespace kvplatform {

class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

}  // namespace kvplatform
