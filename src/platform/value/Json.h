#pragma once

#include "platform/value/Value.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace platform {

// JSON <-> Value under the convention of docs/formats/json-values.md: plain JSON maps as
// expected; a few "$"-keyed objects stand for what JSON lacks (undefined, dates, bytes,
// associative list parts, class names).
Value parseJson(std::string_view text);                   // throws DecodeError
std::string toJson(const Value& v, int indent = -1);
Value jsonToValue(const nlohmann::json& j);
nlohmann::json valueToJson(const Value& v);              // throws std::invalid_argument on a cycle

} // namespace platform
