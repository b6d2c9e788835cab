#pragma once

#include <concepts>

namespace platform {

// One numeric property of one object, as a tween reads and writes it: the object and two plain
// functions. Made once when the tween is built, so advancing never looks a name up.
//
//   property<&Sprite::x, &Sprite::setX>(*sprite)   a getter/setter pair of a class
//   property(counter.value)                         a double or float field
struct Property {
    void* object = nullptr;
    double (*get)(const void* object) = nullptr;
    void (*set)(void* object, double value) = nullptr;

    double read() const { return get(object); }
    void write(double v) const { set(object, v); }
    bool valid() const { return object && get && set; }
};

namespace detail {
template <typename T, auto Get, auto Set>
struct MemberAccess {
    static double get(const void* o) { return static_cast<double>((static_cast<const T*>(o)->*Get)()); }
    static void set(void* o, double v)
    {
        using Arg = decltype(argOf(Set));
        (static_cast<T*>(o)->*Set)(static_cast<Arg>(v));
    }
    template <typename C, typename R, typename A>
    static A argOf(R (C::*)(A));
    template <typename C, typename R, typename A>
    static A argOf(R (C::*)(A) noexcept);
};

template <typename F>
struct FieldAccess {
    static double get(const void* o) { return static_cast<double>(*static_cast<const F*>(o)); }
    static void set(void* o, double v) { *static_cast<F*>(o) = static_cast<F>(v); }
};
} // namespace detail

template <auto Get, auto Set, typename T>
Property property(T& object)
{
    return {&object, &detail::MemberAccess<T, Get, Set>::get, &detail::MemberAccess<T, Get, Set>::set};
}

template <std::floating_point F>
Property property(F& field)
{
    return {&field, &detail::FieldAccess<F>::get, &detail::FieldAccess<F>::set};
}

} // namespace platform
