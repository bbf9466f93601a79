#pragma once
// TEvent<Args...>: an event property's value, a method of an object that is
// called with the event's arguments (the first is the sender). An event bound
// to a published method of its object can be stored in a stream by the
// method's name; one bound to a lambda can be called but not stored.
#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/component/Object.h"

#include <functional>
#include <type_traits>
#include <utility>

namespace kvplatform {

template <class... Args>
class TEvent {
public:
    using Signature = void(Args...);

    TEvent() = default;
    TEvent(std::nullptr_t) {}
    // object->method; storable when the method is published by its class.
    template <class T, class C>
    TEvent(T* object, void (C::*method)(Args...)) requires std::is_base_of_v<C, T>
        : FCall([c = static_cast<C*>(object), method](Args... args) { (c->*method)(std::forward<Args>(args)...); }) {
        if constexpr (std::is_base_of_v<TObject, T>) {
            FData = object;
            FInfo = object->ClassType().FindMethodIf([method](const TMethodInfo& m) {
                auto* p = std::any_cast<void (C::*)(Args...)>(&m.Member);
                return p && *p == method;
            });
        }
    }
    // Any callable; not storable.
    template <class F>
    explicit TEvent(F&& call) requires(!std::is_same_v<std::remove_cvref_t<F>, TEvent> &&
                                       std::is_invocable_v<F&, Args...>)
        : FCall(std::forward<F>(call)) {}

    // The published method m of data; raises EReadError when its signature
    // is not this event's.
    static TEvent FromMethod(const TMethod& m) {
        TEvent e;
        if (!m.Info || !m.Data) return e;
        auto* invoker = std::any_cast<std::function<void(TObject*, Args...)>>(&m.Info->Invoker);
        if (!invoker)
            throw EReadError(QStringLiteral("Method %1 does not match the event's parameters").arg(m.Info->Name));
        e.FCall = [call = *invoker, data = m.Data](Args... args) { call(data, std::forward<Args>(args)...); };
        e.FData = m.Data;
        e.FInfo = m.Info;
        return e;
    }

    explicit operator bool() const { return bool(FCall); }
    bool Assigned() const { return bool(FCall); }
    void operator()(Args... args) const {
        if (FCall) FCall(std::forward<Args>(args)...);
    }
    // The object and its published method, for the stream writer.
    TMethod Method() const { return TMethod{FData, FInfo}; }

private:
    std::function<void(Args...)> FCall;
    TObject* FData = nullptr;
    const TMethodInfo* FInfo = nullptr;
};

using TNotifyEvent = TEvent<TObject*>;

}  // namespace kvplatform
