#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace core {

// The text form of an enum's values where the data and the server spell them: a table of
// value and text pairs, read both ways.
template <typename E>
struct EnumName {
    E value;
    const char* name;
};

// The text of a value, or "" for one the table leaves out.
template <typename E, std::size_t N>
constexpr const char* enumName(const EnumName<E> (&names)[N], E value)
{
    for (const auto& n : names)
        if (n.value == value)
            return n.name;
    return "";
}

// The value of a text, or none for a text the table does not hold.
template <typename E, std::size_t N>
constexpr std::optional<E> parseEnum(const EnumName<E> (&names)[N], std::string_view text)
{
    for (const auto& n : names)
        if (text == n.name)
            return n.value;
    return std::nullopt;
}

} // namespace core
