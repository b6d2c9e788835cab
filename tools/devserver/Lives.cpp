#include "devserver/Lives.h"

#include <algorithm>
#include <cmath>

namespace devserver {

using nlohmann::json;

namespace {

double numberAt(const json& o, const char* key, double fallback)
{
    const auto it = o.find(key);
    if (it == o.end() || !it->is_number())
        return fallback;
    const double v = it->get<double>();
    return std::isfinite(v) ? v : fallback;
}

// A life that is whole but for rounding counts as whole (the game snaps it the same way).
double snapped(double lives)
{
    const double whole = std::ceil(lives);
    return whole - lives < 1e-9 ? whole : lives;
}

} // namespace

bool Lives::handles(const std::string& service, const std::string& method)
{
    return service == "LivesService" && (method == "addLife" || method == "removeLife");
}

void Lives::refill(json& lives, long long nowMs, double freeLifeTime)
{
    if (!lives.is_object())
        lives = json::object();
    const int slots = static_cast<int>(std::clamp(numberAt(lives, "lifeSlots", 5), 0.0, 1000.0));
    double count = std::clamp(numberAt(lives, "lives", slots), 0.0, static_cast<double>(slots));
    long long unlimited = static_cast<long long>(std::clamp(numberAt(lives, "freeLives", 0), 0.0, 1e9));
    const auto stamp = lives.find("timeStamp");
    long long next = nowMs;
    if (stamp != lives.end() && stamp->is_number()) {
        const long long from = static_cast<long long>(stamp->get<double>());
        // A clock set back since the stamp counts as no time away.
        long long away = from < nowMs ? (nowMs - from) / 1000 : 0;
        const long long used = std::min(away, unlimited);
        unlimited -= used;
        away -= used;
        if (freeLifeTime > 0 && count < slots) {
            count = std::min<double>(slots, snapped(count + static_cast<double>(away) / freeLifeTime));
            // What is left of a second stays for the next count.
            if (count < slots && from < nowMs)
                next = from + (nowMs - from) / 1000 * 1000;
        }
    }
    lives["lives"] = count;
    lives["lifeSlots"] = slots;
    lives["freeLives"] = unlimited;
    lives["timeStamp"] = next;
}

void Lives::apply(json& lives, const std::string& method, long long nowMs, double freeLifeTime)
{
    // At full lives the refill stamps nowMs: refilling starts from the life taken now.
    refill(lives, nowMs, freeLifeTime);
    if (lives["freeLives"].get<long long>() > 0)
        return;
    const int slots = lives["lifeSlots"].get<int>();
    double count = lives["lives"].get<double>();
    if (method == "removeLife" && count >= 1)
        count -= 1;
    else if (method == "addLife" && count < slots)
        count = std::min<double>(slots, count + 1);
    lives["lives"] = count;
}

} // namespace devserver
