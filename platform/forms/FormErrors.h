#pragma once
// Errors of the forms layer: an operation the form or control cannot do in
// its present state (showing a visible form modally, an MDI child without an
// MDI main form).
#include "platform/component/Exceptions.h"

class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};
