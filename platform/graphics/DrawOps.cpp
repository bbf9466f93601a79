#include "kvprev/platform/graphics/DrawOps.h"

namespace kvplatform {

const char* OpName(const DrawOp& op) {
#define KV_OP_NAME(name) [](const Op##name&) { return #name; },
    return std::visit(overloaded{KV_DRAW_OPS(KV_OP_NAME)[](std::monostate) { return "None";
}
}  // namespace kvplatform
, op);
#undef KV_OP_NAME
}

}  // namespace kvplatform
