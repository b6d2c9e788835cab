#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace devserver {

// The lives a player sent to friends ("FriendsService" "sendLives"), kept in the player's state
// under "livesSent" as friend id -> time sent, so each friend's send-life cooldown in the init
// reply counts down from the sending, across restarts of the game.
struct SentLives {
    static bool handles(const std::string& service, const std::string& method);
    // params: [list of friend ids]; false (nothing booked) when it is no list of ids.
    static bool record(nlohmann::json& state, const nlohmann::json& params, long long nowMs);
    // Sets "sendLifeCooldown" (seconds left, 0 when a life may be sent) of each friend record from
    // the player's state; cooldownHours is the game's SEND_LIFE_COOLDOWN. Forgets the sendings
    // whose cooldown is over.
    static void applyCooldowns(nlohmann::json& friends, nlohmann::json& state, long long nowMs, double cooldownHours);

    static constexpr size_t MAX_IDS = 500;
    static constexpr size_t MAX_ID = 64;
};

} // namespace devserver
