/*
 * Builds objects and arrays for tests from brace lists, adding the entries in the order given; an
 * empty list gives an empty object or array.
 */
#pragma once

#include "platform/value/Value.h"

#include <initializer_list>
#include <utility>

// Small builders for plain objects and lists in tests.
inline platform::Value obj(std::initializer_list<std::pair<const char*, platform::Value>> kv)
{
    platform::Value o = platform::Value::object();
    for (const auto& [k, v] : kv)
        o.set(k, v);
    return o;
}

inline platform::Value list(std::initializer_list<platform::Value> items)
{
    platform::Value a = platform::Value::array();
    for (const auto& v : items)
        a.push(v);
    return a;
}
