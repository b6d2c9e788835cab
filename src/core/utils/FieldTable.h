#pragma once

#include "core/utils/FieldHolder.h"
#include "platform/value/Value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace core {

// Text that may be null, as a record's text field may: nullopt is null, "" is the empty text.
using OptString = std::optional<std::string>;

// The field types a record or event may declare, and what a plain value becomes in each:
//   int32_t      Int     ToInt32: fraction dropped, wraps at 32 bits, undefined/NaN -> 0
//   uint32_t     Uint    ToUint32
//   double       Number  ToNumber: undefined -> NaN, null -> 0
//   bool         Boolean truth value
//   OptString    Text    undefined/null -> null, anything else its text form
//   Value        Any     objects and lists kept by reference; undefined -> null. Declare
//                        such fields `platform::Value x = nullptr;` (one left undefined still
//                        reads back as null)
enum class FieldType { Int, Uint, Number, Boolean, Text, Any };

struct Field {
    std::string name;
    FieldType type;
    // Converts the value to the field's type and stores it.
    std::function<void(FieldHolder&, const platform::Value&)> assign;
    // The field's current value as a plain value (containers shared, not copied).
    std::function<platform::Value(const FieldHolder&)> read;
};

namespace detail {
template <class M>
struct FieldTraits;

template <>
struct FieldTraits<int32_t> {
    static constexpr FieldType type = FieldType::Int;
    static int32_t from(const platform::Value& v) { return v.toInt32(); }
    static platform::Value to(int32_t x) { return x; }
};
template <>
struct FieldTraits<uint32_t> {
    static constexpr FieldType type = FieldType::Uint;
    static uint32_t from(const platform::Value& v) { return v.toUint32(); }
    static platform::Value to(uint32_t x) { return x; }
};
template <>
struct FieldTraits<double> {
    static constexpr FieldType type = FieldType::Number;
    static double from(const platform::Value& v) { return v.toNumber(); }
    static platform::Value to(double x) { return x; }
};
template <>
struct FieldTraits<bool> {
    static constexpr FieldType type = FieldType::Boolean;
    static bool from(const platform::Value& v) { return v.toBoolean(); }
    static platform::Value to(bool x) { return x; }
};
template <>
struct FieldTraits<OptString> {
    static constexpr FieldType type = FieldType::Text;
    static OptString from(const platform::Value& v)
    {
        if (v.isNullish())
            return std::nullopt;
        return v.toString();
    }
    static platform::Value to(const OptString& x) { return x ? platform::Value(*x) : platform::Value::null(); }
};
template <>
struct FieldTraits<platform::Value> {
    static constexpr FieldType type = FieldType::Any;
    static platform::Value from(const platform::Value& v) { return v.isUndefined() ? platform::Value::null() : v; }
    // A field never assigned reads as null, as an unset object field is.
    static platform::Value to(const platform::Value& x) { return x.isUndefined() ? platform::Value::null() : x; }
};

template <class M>
concept FieldMember = requires { FieldTraits<M>::type; };
} // namespace detail

// The declared fields of one class, its base classes' first, in declaration order. Built once per
// class (see CORE_FIELDS) and shared by every instance.
class FieldTable {
public:
    FieldTable() = default;
    // A derived class's table starts as a copy of its base's.
    FieldTable(const FieldTable& base) = default;
    FieldTable(FieldTable&&) = default;
    FieldTable& operator=(const FieldTable&) = default;
    FieldTable& operator=(FieldTable&&) = default;

    // Declares `member` under the key `name`. A const member is read-only and cannot be declared.
    template <class T, class M>
    FieldTable& add(std::string name, M T::*member) &
    {
        static_assert(std::is_base_of_v<FieldHolder, T>, "fields belong to a FieldHolder class");
        static_assert(!std::is_const_v<M>, "a read-only member is not a field");
        static_assert(detail::FieldMember<M>,
                      "field types: int32_t, uint32_t, double, bool, core::OptString, platform::Value");
        using Traits = detail::FieldTraits<M>;
        insert(Field{std::move(name), Traits::type,
                     [member](FieldHolder& h, const platform::Value& v) { static_cast<T&>(h).*member = Traits::from(v); },
                     [member](const FieldHolder& h) { return Traits::to(static_cast<const T&>(h).*member); }});
        return *this;
    }
    template <class T, class M>
    FieldTable&& add(std::string name, M T::*member) &&
    {
        add(std::move(name), member);
        return std::move(*this);
    }

    const Field* find(std::string_view name) const;
    size_t size() const { return fields_.size(); }
    std::vector<Field>::const_iterator begin() const { return fields_.begin(); }
    std::vector<Field>::const_iterator end() const { return fields_.end(); }

private:
    void insert(Field f);

    std::vector<Field> fields_;
    std::unordered_map<std::string, size_t> index_;
};

} // namespace core

// Declares a class's fields inside its public section; names are written once and become keys:
//     CORE_FIELDS(LockVO, core::GenericVO, id, cost, unlocked)
// Keys that cannot be member names go through FieldTable::add in a hand-written fields().
#define CORE_FIELDS(Class, Base, ...)                                                               \
    const ::core::FieldTable& fieldTable() const override { return fields(); }                      \
    static const ::core::FieldTable& fields()                                                       \
    {                                                                                               \
        static const ::core::FieldTable table = ::core::FieldTable(Base::fields())                  \
            CORE_FIELDS_EACH_(Class, __VA_ARGS__);                                  \
        return table;                                                                               \
    }

#define CORE_FIELDS_PARENS_ ()
#define CORE_FIELDS_EXPAND_(...) CORE_FIELDS_EXPAND3_(CORE_FIELDS_EXPAND3_(CORE_FIELDS_EXPAND3_(CORE_FIELDS_EXPAND3_(__VA_ARGS__))))
#define CORE_FIELDS_EXPAND3_(...) CORE_FIELDS_EXPAND2_(CORE_FIELDS_EXPAND2_(CORE_FIELDS_EXPAND2_(CORE_FIELDS_EXPAND2_(__VA_ARGS__))))
#define CORE_FIELDS_EXPAND2_(...) CORE_FIELDS_EXPAND1_(CORE_FIELDS_EXPAND1_(CORE_FIELDS_EXPAND1_(CORE_FIELDS_EXPAND1_(__VA_ARGS__))))
#define CORE_FIELDS_EXPAND1_(...) __VA_ARGS__
#define CORE_FIELDS_EACH_(Class, ...) __VA_OPT__(CORE_FIELDS_EXPAND_(CORE_FIELDS_STEP_(Class, __VA_ARGS__)))
#define CORE_FIELDS_STEP_(Class, name, ...) \
    .add(#name, &Class::name) __VA_OPT__(CORE_FIELDS_AGAIN_ CORE_FIELDS_PARENS_(Class, __VA_ARGS__))
#define CORE_FIELDS_AGAIN_() CORE_FIELDS_STEP_
