/*
 * Gives the player models their shared services with a default for an empty one: the system clock
 * for the time, the key for a text, silence for a warning.
 */
#include "game/model/ModelServices.h"

#include <chrono>
#include <cmath>

namespace game {

double ModelServices::nowMs() const
{
    if (wallClockMs)
        return wallClockMs();
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

void ModelServices::warn(const std::string& line) const
{
    if (log)
        log(line);
}

std::string ModelServices::text(const std::string& key, const std::vector<std::string>& params) const
{
    return getLang ? getLang(key, params) : key;
}

double ModelServices::configNumber(const std::string& key, double fallback) const
{
    const platform::Value v = configValue().get(key);
    if (!v.isNumber() && !v.isString())
        return fallback;
    // A setting stored as text is converted too; NaN or infinity gives the fallback.
    const double n = v.toNumber();
    return std::isfinite(n) ? n : fallback;
}

} // namespace game
