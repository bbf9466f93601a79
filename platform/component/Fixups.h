#pragma once
// Component references read from a stream wait here, by name, until the
// whole stream has been read; the reader then resolves them. A reference
// that names no component yet (one on a form not loaded yet) stays pending
// and is retried whenever another stream has been read. Entries whose
// components are destroyed are dropped.
#include <QString>

namespace kvplatform {

class TComponent;
class TPersistent;
class TReader;
struct TPropInfo;

struct TFixup {
    const TReader* Reader;  // the read that made it; nullptr once pending
    TComponent* Component;  // the component whose data holds the property
    TPersistent* Instance;  // the object with the property (the component or an object it owns)
    const TPropInfo* Prop;
    TComponent* Root;  // names are looked up from here
    QString Path;      // "Button1", "kvPrev1.Default", "Form2.kvSetPrinter1"
};

void AddFixup(const TFixup& fixup);
// Resolves the references of one read: raises EReadError when a name
// resolves to a component of the wrong class; unresolved references of
// components stay pending.
void ResolveFixups(const TReader* reader);
// Forgets the references of a read that failed.
void DropFixups(const TReader* reader);
// Retries the pending references.
void GlobalFixupReferences();
// Forgets every reference held by, set on or looked up from object.
void RemoveFixupsOf(const TPersistent* object);

// The component a reference path names, from root: its owned components,
// root itself, then the global components.
TComponent* FindNestedComponent(TComponent* root, QStringView path);

}  // namespace kvplatform
