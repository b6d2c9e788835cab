#pragma once

#include "platform/value/Value.h"

namespace game {

// The reply of the game server's initGame: the player's state, section by section.
struct InitGameReply {
    platform::Value userData;
    platform::Value friends;
    platform::Value helpers;
    platform::Value lives;
    platform::Value dailyBonus;
    platform::Value profile;

    static InitGameReply from(const platform::Value& reply)
    {
        return {reply.get("userData"), reply.get("friends"),    reply.get("helpers"),
                reply.get("lives"),    reply.get("dailyBonus"), reply.get("profile")};
    }
};

} // namespace game
