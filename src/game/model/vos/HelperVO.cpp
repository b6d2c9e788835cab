/*
 * Turns a booster's loosely typed params into typed settings. Filling a record runs the generic
 * field fill, then hands the stored params to HelperParams::read, which passes each count to
 * wholeCount and a text of kinds to splitNames. A value that cannot be read leaves its default and
 * adds a line to the problem list, and reading goes on.
 */
#include "game/model/vos/HelperVO.h"

#include "platform/value/Json.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace game {

using platform::Value;

// A number or the text of one, the fraction cut off, bounded.
std::optional<int> HelperParams::wholeCount(const Value& v)
{
    if (!v.isNumber() && !(v.isString() && !v.asString().empty()))
        return std::nullopt;
    const double n = v.toNumber();
    // The sign is tested before the fraction is cut, so -0.5 is refused rather than read as 0.
    if (!std::isfinite(n) || n < 0)
        return std::nullopt;
    // Capping before the cast keeps the result in int range: 3.9 gives 3, and 5000000000 gives
    // 2147483647.
    return static_cast<int>(std::min<double>(std::trunc(n), std::numeric_limits<int32_t>::max()));
}

namespace {

// Comma-separated names, the empty ones left out.
std::vector<std::string> splitNames(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    // For "a,,b" the parts are "a", "" and "b", and the empty one is dropped. Spaces stay part of
    // a name.
    while (start <= text.size()) {
        const size_t end = text.find(',', start);
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty())
            out.push_back(std::move(part));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}

} // namespace

HelperParams HelperParams::read(const Value& params, std::vector<std::string>& problems)
{
    HelperParams p;
    if (params.isNullish())
        return p;
    if (!params.isObject()) {
        problems.push_back("params: " + platform::toJson(params) + " is not an object");
        return p;
    }
    static constexpr std::pair<const char*, int HelperParams::*> counts[] = {
        {"coolDown", &HelperParams::coolDown}, {"extraMoves", &HelperParams::extraMoves},
        {"extraTime", &HelperParams::extraTime}, {"tilesNo", &HelperParams::tilesNo},
        {"locksNo", &HelperParams::locksNo}};
    for (const auto& [key, field] : counts) {
        const Value v = params.get(key);
        if (v.isNullish())
            continue;
        if (const auto n = wholeCount(v))
            p.*field = *n;
        else
            problems.push_back(std::string(key) + ": " + platform::toJson(v) + " is not a whole number from 0 up");
    }
    const Value types = params.get("types");
    if (types.isString()) {
        p.types = splitNames(types.asString());
    } else if (types.isArray()) {
        // A bad entry is reported by its index and skipped; the good ones around it are kept in
        // order.
        for (size_t i = 0; i < types.length(); ++i) {
            const Value t = types.get(i);
            if (t.isString() && !t.asString().empty())
                p.types.push_back(t.asString());
            else
                problems.push_back("types[" + std::to_string(i) + "]: " + platform::toJson(t) + " is not a tile kind");
        }
    } else if (!types.isNullish()) {
        problems.push_back("types: " + platform::toJson(types) + " is not a list of tile kinds");
    }
    return p;
}

void HelperVO::fromObject(const Value& source)
{
    // This has to come first, as it sets the params read below.
    core::GenericVO::fromObject(source);
    // read only appends, so lines from an earlier fill must go.
    paramProblems.clear();
    settings = HelperParams::read(params, paramProblems);
}

} // namespace game
