#pragma once
// What the component streams know of a class: its name and base, how to
// create it, its published properties (one table per class, extending the
// base's), its published methods (event handlers found by name) and its
// published component fields (set when an owned component of that name
// appears). Tables are built with TPublished<C> (Published.h).
#include "kvprev/platform/component/TypeInfo.h"

#include <QString>
#include <QStringView>

#include <any>
#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

namespace kvplatform {

class TObject;
class TPersistent;
class TComponent;
class TCollection;
class TCollectionItem;
struct TClassInfo;

enum class TPropKind {
    Integer,  // any integer type; written as an identifier when Idents names it (colours)
    Boolean,
    Enumeration,  // written as the value's identifier
    Set,          // written as the list of its members' identifiers
    String,
    Float,
    Component,   // a reference, written by name and resolved after the whole stream is read
    Persistent,  // an owned object whose own properties are written as Name.Property
    Event,       // a method of the root component, written by name
};

// A published method: an event handler that a stream names.
struct TMethodInfo {
    QString Name;
    std::type_index Signature = typeid(void);  // typeid(void(Args...))
    std::any Member;                           // the member function pointer
    std::any Invoker;                          // std::function<void(TObject*, Args...)>
};

// An event value as the streams see it: an object and one of its published methods.
struct TMethod {
    TObject* Data = nullptr;
    const TMethodInfo* Info = nullptr;
};

struct TPropInfo {
    QString Name;
    TPropKind Kind = TPropKind::Integer;
    const TEnumInfo* Enum = nullptr;                   // Enumeration; Set: the members' enumeration
    const TIdentMap* Idents = nullptr;                 // Integer: names of values
    const TClassInfo& (*RefClass)() = nullptr;         // Component: the class a reference must have
    qint64 MinValue = 0, MaxValue = 0;                 // Integer: the range of the field's type
    std::optional<qint64> DefaultOrd;                  // ordinal kinds: not written when equal
    std::function<bool(const TPersistent&)> IsStored;  // empty: always stored

    std::function<qint64(const TPersistent&)> GetOrd;
    std::function<void(TPersistent&, qint64)> SetOrd;
    std::function<QString(const TPersistent&)> GetStr;
    std::function<void(TPersistent&, const QString&)> SetStr;
    std::function<double(const TPersistent&)> GetFloat;
    std::function<void(TPersistent&, double)> SetFloat;
    std::function<TComponent*(const TPersistent&)> GetComponent;
    std::function<void(TPersistent&, TComponent*)> SetComponent;
    std::function<TPersistent*(TPersistent&)> GetPersistent;
    std::function<TMethod(const TPersistent&)> GetMethod;
    std::function<void(TPersistent&, const TMethod&)> SetMethod;

    // A property that a stream can assign (a nested object is filled in place).
    bool Writable() const;
    bool Stored(const TPersistent& instance) const { return !IsStored || IsStored(instance); }

    // The stored default of an ordinal property: an integer, a Boolean, an
    // enumeration value or a set.
    template <class T>
    TPropInfo& Default(const T& value) {
        if constexpr (requires { value.Bits(); })
            DefaultOrd = qint64(value.Bits());
        else
            DefaultOrd = qint64(value);
        return *this;
    }
    TPropInfo& Stored(bool stored) {
        IsStored = [stored](const TPersistent&) { return stored; };
        return *this;
    }
    TPropInfo& Stored(std::function<bool(const TPersistent&)> predicate) {
        IsStored = std::move(predicate);
        return *this;
    }
    TPropInfo& WithIdents(const TIdentMap& idents) {
        Idents = &idents;
        return *this;
    }
};

// A published component field of an owner, e.g. TForm1::Button1.
struct TFieldInfo {
    QString Name;
    const TClassInfo& (*FieldClass)() = nullptr;
    std::function<void(TComponent& owner, TComponent* value)> Set;
    std::function<TComponent*(const TComponent& owner)> Get;
};

// One row of a class table: a property, a method or a field.
struct TClassMember {
    TClassMember(TPropInfo p) : Item(std::move(p)) {}
    TClassMember(TMethodInfo m) : Item(std::move(m)) {}
    TClassMember(TFieldInfo f) : Item(std::move(f)) {}
    std::variant<TPropInfo, TMethodInfo, TFieldInfo> Item;
};

struct TClassInfo {
    using ComponentFactory = std::function<TComponent*(TComponent* owner)>;
    using ItemFactory = std::function<TCollectionItem*(TCollection* collection)>;

    // Registers the class by name (the first class of a name stays).
    TClassInfo(QString name, const TClassInfo* parent, ComponentFactory createComponent, ItemFactory createItem,
               std::initializer_list<TClassMember> members);
    TClassInfo(const TClassInfo&) = delete;
    TClassInfo& operator=(const TClassInfo&) = delete;

    QString Name;
    const TClassInfo* Parent = nullptr;
    ComponentFactory CreateComponent;  // empty for classes a stream cannot create
    ItemFactory CreateItem;            // collection items

    bool InheritsFrom(const TClassInfo& other) const;
    // Every published property, the base's first, in declaration order; a
    // class that declares an inherited name again replaces it in place.
    const std::vector<const TPropInfo*>& Properties() const { return FAll; }
    const TPropInfo* FindProperty(QStringView name) const;
    const TMethodInfo* FindMethod(QStringView name) const;
    const TFieldInfo* FindField(QStringView name) const;
    // Published methods, own first, then the base's.
    template <class F>
    const TMethodInfo* FindMethodIf(F&& pred) const {
        for (const TClassInfo* c = this; c; c = c->Parent)
            for (const TMethodInfo& m : c->FMethods)
                if (pred(m)) return &m;
        return nullptr;
    }

private:
    std::vector<TPropInfo> FOwn;
    std::vector<TMethodInfo> FMethods;
    std::vector<TFieldInfo> FFields;
    std::vector<const TPropInfo*> FAll;
};

// The classes a stream may create, by name (ASCII case ignored).
void RegisterClass(const TClassInfo& info);
const TClassInfo* FindClass(QStringView name);

}  // namespace kvplatform
