#include "kvprev/platform/component/Exceptions.h"

namespace kvplatform {

Exception::Exception(const QString& message) : FMessage(message), FUtf8(message.toUtf8()) {}

}  // namespace kvplatform
