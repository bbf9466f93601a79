#include "kvprev/platform/component/Object.h"

#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/component/Fixups.h"
#include "kvprev/platform/component/Published.h"

namespace kvplatform {

const TClassInfo& TObject::StaticClassInfo() {
    static const TClassInfo info(QStringLiteral("TObject"), nullptr, {}, {}, {});
    return info;
}

const TClassInfo& TPersistent::StaticClassInfo() {
    static const TClassInfo info = DeclareClass<TPersistent, TObject>("TPersistent", {});
    return info;
}

TPersistent::~TPersistent() { RemoveFixupsOf(this); }

void TPersistent::Assign(const TPersistent* source) {
    if (!source) throw EConvertError(QStringLiteral("Cannot assign nil to a %1").arg(ClassName()));
    source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* dest) const {
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(ClassName(), dest->ClassName()));
}

void TPersistent::DefineProperties(TFiler&) {}

}  // namespace kvplatform
