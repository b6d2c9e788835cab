#pragma once

#include "platform/value/Value.h"

#include <string>

namespace game {

// A friend who plays the game, with a best score per level (index = level number - 1).
struct FriendVO {
    std::string userId;
    std::string username;
    std::string photoPath;
    platform::Value highScores;
};

} // namespace game
