#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace devserver {

// The player's lives record {lives, lifeSlots, freeLives, timeStamp} as the server keeps it: lives
// are a real number, and the time since the stamp counts as the game counts it, so a player who
// comes back after hours finds the lives the game itself would have refilled.
struct Lives {
    // "LivesService" "addLife" and "removeLife".
    static bool handles(const std::string& service, const std::string& method);

    // The record brought up to nowMs: the time away first uses up unlimited lives, then refills
    // one life every freeLifeTime seconds up to the slots. Time with full lives counts for nothing.
    // The stamp moves on by the whole seconds counted (to nowMs at full lives or without a stamp).
    static void refill(nlohmann::json& lives, long long nowMs, double freeLifeTime);
    // One life taken or given at nowMs, as the game takes and gives it: none while unlimited lives
    // run, none taken without a whole life, none given at the slots (a fraction above them is lost).
    static void apply(nlohmann::json& lives, const std::string& method, long long nowMs, double freeLifeTime);
};

} // namespace devserver
