#pragma once

#include "platform/value/Value.h"

#include <initializer_list>
#include <string>
#include <utility>

// Builders for game-data rows in tests.
namespace levelrows {

using platform::Value;

inline Value arr(std::initializer_list<Value> items)
{
    Value a = Value::array();
    for (const auto& v : items)
        a.push(v);
    return a;
}

inline Value obj(std::initializer_list<std::pair<const char*, Value>> fields)
{
    Value o = Value::object();
    for (const auto& [k, v] : fields)
        o.set(k, v);
    return o;
}

// A LEVELS row: [number, mode, stars, params, layout, note, "x,y", map].
inline Value level(int number, const char* mode, Value stars, Value params, Value layout = Value("."),
                   Value pos = Value("10,20"))
{
    return arr({Value(number), Value(mode), stars, params, layout, Value("note"), pos, Value(1)});
}

} // namespace levelrows
