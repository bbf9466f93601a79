#pragma once
// TObject, the root of the classes the component streams know, and
// TPersistent, an object whose published properties can be stored.
//
// Every such class names its table with KV_CLASS in its body and defines
// StaticClassInfo() in its source file with DeclareClass (Published.h).
#include "kvprev/platform/component/ClassInfo.h"

namespace kvplatform {

class TFiler;

#define KV_CLASS(C)                                                                          \
public:                                                                                      \
    static const ::kvplatform::TClassInfo& StaticClassInfo();                                \
    const ::kvplatform::TClassInfo& ClassType() const override { return StaticClassInfo(); } \
                                                                                             \
private:

class TObject {
public:
    virtual ~TObject() = default;
    static const TClassInfo& StaticClassInfo();
    virtual const TClassInfo& ClassType() const { return StaticClassInfo(); }

    const QString& ClassName() const { return ClassType().Name; }
    bool InheritsFrom(const TClassInfo& info) const { return ClassType().InheritsFrom(info); }
    template <class T>
    bool Is() const {
        return InheritsFrom(T::StaticClassInfo());
    }
};

class TPersistent : public TObject {
    KV_CLASS(TPersistent)
public:
    TPersistent() = default;
    // Forgets stream references still waiting to be set on this object.
    ~TPersistent() override;
    // Copies source's state; the base raises EConvertError unless source
    // knows how to assign itself to this class (AssignTo).
    virtual void Assign(const TPersistent* source);
    // Declares the records a class stores beyond its published properties
    // (TFiler::DefineProperty, DefineBinaryProperty).
    virtual void DefineProperties(TFiler& filer);

protected:
    virtual void AssignTo(TPersistent* dest) const;
};

}  // namespace kvplatform
