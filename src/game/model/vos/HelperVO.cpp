#include "game/model/vos/HelperVO.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

int HelperVO::param(const std::string& key, int fallback) const
{
    if (!params.isObject())
        return fallback;
    const platform::Value v = params.get(key);
    if (!v.isNumber() && !v.isString())
        return fallback;
    const double n = v.toNumber();
    if (!std::isfinite(n))
        return fallback;
    // Outside input: bounded, never wrapped.
    constexpr double top = std::numeric_limits<int32_t>::max();
    return static_cast<int>(std::trunc(std::clamp(n, -top, top)));
}

} // namespace game
