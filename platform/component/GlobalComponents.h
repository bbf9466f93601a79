#pragma once
// The application's global components (its forms): stream readers look
// names up here to resolve references to components of other forms and to
// keep a read component from taking a form's name. A component leaves the
// list when it is destroyed.
#include <QStringView>

#include <vector>

namespace kvplatform {

class TComponent;

void RegisterGlobalComponent(TComponent* component);
void UnregisterGlobalComponent(TComponent* component);
// The global component of that name (ASCII case ignored), or nullptr.
TComponent* FindGlobalComponent(QStringView name);
const std::vector<TComponent*>& GlobalComponents();

}  // namespace kvplatform
