#pragma once
// Building a class's table: DeclareClass<C, Base>(name, {rows}) in the
// class's StaticClassInfo(), each row made by TPublished<C>:
//
//   const TClassInfo& TkvThing::StaticClassInfo() {
//       using P = TPublished<TkvThing>;
//       static const TClassInfo info = DeclareClass<TkvThing, TComponent>("TkvThing", {
//           P::Integer("Width", &TkvThing::FWidth, &TkvThing::SetWidth).Default(0),
//           P::Enum("Kind", KindInfo, &TkvThing::FKind, &TkvThing::FKind),
//           P::Component("Link", &TkvThing::FLink, &TkvThing::SetLink),
//           P::Event("OnChange", &TkvThing::FOnChange),
//       });
//       return info;
//   }
//
// A getter is a field pointer, a member function or a callable taking
// const C&; a setter is a field pointer, a member function or a callable
// taking (C&, value); leaving the setter out makes the property read-only
// (not stored). A class with a constructor (TComponent* owner) can be
// created by a stream.
#include "kvprev/platform/component/ClassInfo.h"
#include "kvprev/platform/component/Events.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <type_traits>
#include <utility>

namespace kvplatform {

namespace kv_published {

template <class C, class G>
using ValueOf = std::remove_cvref_t<std::invoke_result_t<const G&, const C&>>;

template <class C, class G>
decltype(auto) Get(const TPersistent& p, const G& get) {
    return std::invoke(get, static_cast<const C&>(p));
}

template <class C, class S, class V>
void Set(TPersistent& p, const S& set, V&& value) {
    C& obj = static_cast<C&>(p);
    if constexpr (std::is_member_object_pointer_v<S>)
        obj.*set = std::forward<V>(value);
    else
        std::invoke(set, obj, std::forward<V>(value));
}

template <class T>
constexpr bool IsSet = requires(const T& t) {
    t.Bits();
    T::FromBits(0);
};

template <class P>
auto* RawPointer(P&& p) {
    if constexpr (std::is_pointer_v<std::remove_cvref_t<P>>)
        return p;
    else
        return p.get();
}

template <class S>
constexpr bool HasSetter = !std::is_null_pointer_v<S>;

}  // namespace kv_published

template <class C>
struct TPublished {
    template <class G, class S = std::nullptr_t>
    static TPropInfo Integer(const char* name, G get, S set = nullptr) {
        using V = kv_published::ValueOf<C, G>;
        static_assert(std::is_integral_v<V> && !std::is_same_v<V, bool>, "Integer needs an integer type");
        TPropInfo p = Named(name, TPropKind::Integer);
        p.MinValue = qint64(std::numeric_limits<V>::min());
        if constexpr (std::is_unsigned_v<V> && sizeof(V) >= sizeof(qint64))
            p.MaxValue = std::numeric_limits<qint64>::max();
        else
            p.MaxValue = qint64(std::numeric_limits<V>::max());
        p.GetOrd = [get](const TPersistent& o) { return qint64(kv_published::Get<C>(o, get)); };
        if constexpr (kv_published::HasSetter<S>)
            p.SetOrd = [set](TPersistent& o, qint64 v) { kv_published::Set<C>(o, set, static_cast<V>(v)); };
        return p;
    }

    // A TColor: written as its name when it has one ("clBtnFace").
    template <class G, class S = std::nullptr_t>
    static TPropInfo Color(const char* name, G get, S set = nullptr) {
        return Integer(name, get, set).WithIdents(ColorIdents());
    }

    template <class G, class S = std::nullptr_t>
    static TPropInfo Boolean(const char* name, G get, S set = nullptr) {
        static_assert(std::is_same_v<kv_published::ValueOf<C, G>, bool>, "Boolean needs bool");
        TPropInfo p = Named(name, TPropKind::Boolean);
        p.MinValue = 0;
        p.MaxValue = 1;
        p.GetOrd = [get](const TPersistent& o) { return qint64(kv_published::Get<C>(o, get) ? 1 : 0); };
        if constexpr (kv_published::HasSetter<S>)
            p.SetOrd = [set](TPersistent& o, qint64 v) { kv_published::Set<C>(o, set, v != 0); };
        return p;
    }

    // An enumeration whose values 0..n-1 are named by info.
    template <class G, class S = std::nullptr_t>
    static TPropInfo Enum(const char* name, const TEnumInfo& info, G get, S set = nullptr) {
        using V = kv_published::ValueOf<C, G>;
        static_assert(std::is_enum_v<V> || std::is_integral_v<V>, "Enum needs an enumeration");
        TPropInfo p = Named(name, TPropKind::Enumeration);
        p.Enum = &info;
        p.MinValue = 0;
        p.MaxValue = info.Count() - 1;
        p.GetOrd = [get](const TPersistent& o) { return qint64(kv_published::Get<C>(o, get)); };
        if constexpr (kv_published::HasSetter<S>)
            p.SetOrd = [set](TPersistent& o, qint64 v) { kv_published::Set<C>(o, set, static_cast<V>(v)); };
        return p;
    }

    // A set of the values of the enumeration info (a TSet<E> or a bit mask).
    template <class G, class S = std::nullptr_t>
    static TPropInfo Set(const char* name, const TEnumInfo& info, G get, S set = nullptr) {
        using V = kv_published::ValueOf<C, G>;
        TPropInfo p = Named(name, TPropKind::Set);
        p.Enum = &info;
        if constexpr (kv_published::IsSet<V>) {
            p.GetOrd = [get](const TPersistent& o) { return qint64(kv_published::Get<C>(o, get).Bits()); };
            if constexpr (kv_published::HasSetter<S>)
                p.SetOrd = [set](TPersistent& o, qint64 v) { kv_published::Set<C>(o, set, V::FromBits(quint64(v))); };
        } else {
            static_assert(std::is_integral_v<V>, "Set needs a TSet or an integer bit mask");
            p.GetOrd = [get](const TPersistent& o) { return qint64(kv_published::Get<C>(o, get)); };
            if constexpr (kv_published::HasSetter<S>)
                p.SetOrd = [set](TPersistent& o, qint64 v) { kv_published::Set<C>(o, set, static_cast<V>(v)); };
        }
        return p;
    }

    template <class G, class S = std::nullptr_t>
    static TPropInfo String(const char* name, G get, S set = nullptr) {
        TPropInfo p = Named(name, TPropKind::String);
        p.GetStr = [get](const TPersistent& o) { return QString(kv_published::Get<C>(o, get)); };
        if constexpr (kv_published::HasSetter<S>)
            p.SetStr = [set](TPersistent& o, const QString& v) { kv_published::Set<C>(o, set, v); };
        return p;
    }

    template <class G, class S = std::nullptr_t>
    static TPropInfo Float(const char* name, G get, S set = nullptr) {
        using V = kv_published::ValueOf<C, G>;
        static_assert(std::is_floating_point_v<V>, "Float needs a floating-point type");
        TPropInfo p = Named(name, TPropKind::Float);
        p.GetFloat = [get](const TPersistent& o) { return double(kv_published::Get<C>(o, get)); };
        if constexpr (kv_published::HasSetter<S>)
            p.SetFloat = [set](TPersistent& o, double v) { kv_published::Set<C>(o, set, static_cast<V>(v)); };
        return p;
    }

    // A reference to a component of class T (the getter gives T*).
    template <class G, class S = std::nullptr_t>
    static TPropInfo Component(const char* name, G get, S set = nullptr) {
        using V = kv_published::ValueOf<C, G>;
        static_assert(std::is_pointer_v<V>, "Component needs a pointer to a component");
        using T = std::remove_cv_t<std::remove_pointer_t<V>>;
        TPropInfo p = Named(name, TPropKind::Component);
        p.RefClass = &T::StaticClassInfo;
        p.GetComponent = [get](const TPersistent& o) -> TComponent* { return kv_published::Get<C>(o, get); };
        if constexpr (kv_published::HasSetter<S>)
            p.SetComponent = [set](TPersistent& o, TComponent* v) { kv_published::Set<C>(o, set, static_cast<T*>(v)); };
        return p;
    }

    // An object the instance owns (a font, a string list, a collection): its
    // properties are stored as Name.Property; a collection as its items.
    template <class G>
    static TPropInfo Object(const char* name, G get) {
        TPropInfo p = Named(name, TPropKind::Persistent);
        p.GetPersistent = [get](TPersistent& o) -> TPersistent* {
            return kv_published::RawPointer(std::invoke(get, static_cast<C&>(o)));
        };
        return p;
    }

    template <class D, class... Args>
    static TPropInfo Event(const char* name, TEvent<Args...> D::*field) {
        TPropInfo p = Named(name, TPropKind::Event);
        p.GetMethod = [field](const TPersistent& o) { return (static_cast<const C&>(o).*field).Method(); };
        p.SetMethod = [field](TPersistent& o, const TMethod& m) {
            static_cast<C&>(o).*field = TEvent<Args...>::FromMethod(m);
        };
        return p;
    }

    // A published event handler, found by name when a stream names it.
    template <class D, class... Args>
    static TMethodInfo Method(const char* name, void (D::*method)(Args...)) {
        TMethodInfo m;
        m.Name = QString::fromLatin1(name);
        m.Signature = typeid(void(Args...));
        m.Member = method;
        m.Invoker = std::function<void(TObject*, Args...)>(
            [method](TObject* data, Args... args) { (static_cast<D*>(data)->*method)(std::forward<Args>(args)...); });
        return m;
    }

    // A published component field: set to the owned component of that name.
    template <class T>
    static TFieldInfo Field(const char* name, T* C::*field) {
        TFieldInfo f;
        f.Name = QString::fromLatin1(name);
        f.FieldClass = &T::StaticClassInfo;
        f.Set = [field](TComponent& owner, TComponent* v) { static_cast<C&>(owner).*field = static_cast<T*>(v); };
        f.Get = [field](const TComponent& owner) -> TComponent* { return static_cast<const C&>(owner).*field; };
        return f;
    }

private:
    static TPropInfo Named(const char* name, TPropKind kind) {
        TPropInfo p;
        p.Name = QString::fromLatin1(name);
        p.Kind = kind;
        return p;
    }
};

// The table of class C, derived from Base.
template <class C, class Base>
TClassInfo DeclareClass(const char* name, std::initializer_list<TClassMember> members) {
    static_assert(std::is_base_of_v<Base, C>, "Base must be a base of C");
    TClassInfo::ComponentFactory createComponent;
    TClassInfo::ItemFactory createItem;
    if constexpr (!std::is_abstract_v<C> && std::is_base_of_v<TComponent, C> && std::is_constructible_v<C, TComponent*>)
        createComponent = [](TComponent* owner) -> TComponent* { return new C(owner); };
    if constexpr (!std::is_abstract_v<C> && std::is_base_of_v<TCollectionItem, C> &&
                  std::is_constructible_v<C, TCollection*>)
        createItem = [](TCollection* collection) -> TCollectionItem* { return new C(collection); };
    return TClassInfo(QString::fromLatin1(name), &Base::StaticClassInfo(), std::move(createComponent),
                      std::move(createItem), members);
}

#define KV_REGISTER_CLASS(C) \
    [[maybe_unused]] static const bool kv_registered_##C = (::kvplatform::RegisterClass(C::StaticClassInfo()), true)

}  // namespace kvplatform
