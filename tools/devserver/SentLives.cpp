/*
 * Keeps sendings as plain timestamps inside the player's JSON state and turns them into seconds
 * left when a friend list is prepared. record only adds times, and applyCooldowns is where old
 * ones are pruned, so both need the same state object and the same clock. Neither writes the state
 * to storage; that stays with the caller.
 */
#include "devserver/SentLives.h"

#include <algorithm>
#include <cmath>

namespace devserver {

using nlohmann::json;

bool SentLives::handles(const std::string& service, const std::string& method)
{
    return service == "FriendsService" && method == "sendLives";
}

bool SentLives::record(json& state, const json& params, long long nowMs)
{
    // An empty id list passes this test: it books nothing and still returns true.
    if (!params.is_array() || params.empty() || !params[0].is_array() || params[0].size() > MAX_IDS)
        return false;
    // Every id is checked before the first is written, so a bad id late in the list leaves the
    // state untouched.
    for (const auto& id : params[0])
        if (!id.is_string() || id.get<std::string>().empty() || id.get<std::string>().size() > MAX_ID)
            return false;
    json& sent = state["livesSent"];
    if (!sent.is_object())
        sent = json::object();
    // A repeated id overwrites its earlier time, which starts that friend's cooldown again.
    for (const auto& id : params[0])
        sent[id.get<std::string>()] = nowMs;
    return true;
}

void SentLives::applyCooldowns(json& friends, json& state, long long nowMs, double cooldownHours)
{
    json& sent = state["livesSent"];
    if (!sent.is_object())
        sent = json::object();
    const double cooldownMs = std::max(0.0, cooldownHours) * 3600.0 * 1000.0;
    // erase hands back the following entry, so the iterator advances by itself only when an entry
    // is kept.
    for (auto it = sent.begin(); it != sent.end();) {
        const double at = it->is_number() ? it->get<double>() : 0;
        if (!it->is_number() || at + cooldownMs <= static_cast<double>(nowMs))
            it = sent.erase(it);
        else
            ++it;
    }
    if (!friends.is_array())
        return;
    for (auto& f : friends) {
        if (!f.is_object())
            continue;
        long long left = 0;
        if (auto id = f.find("userId"); id != f.end() && id->is_string())
            if (auto at = sent.find(id->get<std::string>()); at != sent.end()) {
                // Whole seconds, rounded up: a cooldown never ends early; a clock set back since
                // the sending never makes it longer than a whole cooldown.
                const double ms = std::min(cooldownMs, at->get<double>() + cooldownMs - static_cast<double>(nowMs));
                // With a one-hour cooldown and a life sent 1,500 ms ago, 3,598,500 ms remain,
                // which gives 3599 seconds.
                left = static_cast<long long>(std::ceil(ms / 1000.0));
            }
        f["sendLifeCooldown"] = std::max(0LL, left);
    }
}

} // namespace devserver
