#pragma once

#include "platform/value/Value.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// application/x-www-form-urlencoded bodies.
class FormEncoder {
public:
    // Each member of an object (or list) becomes name=value: numbers in decimal, Booleans as
    // "true" or "false", null and undefined as "null", texts as they are. A value that is no container
    // gives an empty body.
    static std::string encode(const Value& values);
    static std::string encode(const std::vector<std::pair<std::string, std::string>>& pairs);
    static std::string textOf(const Value& v);
    static std::string escape(std::string_view text);
};

} // namespace platform
