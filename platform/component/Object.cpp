#include "platform/component/Object.h"

#include "platform/component/Exceptions.h"
#include "platform/component/Fixups.h"
#include "platform/component/Published.h"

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
