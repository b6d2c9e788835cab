#pragma once

#include "core/vos/GenericVO.h"
#include "platform/value/Value.h"

namespace game {

// A friend who plays the game, with a best score per level (index = level number - 1).
class FriendVO : public core::GenericVO {
public:
    explicit FriendVO(const platform::Value& source = {}) { fromObject(source); }

    core::OptString userId;
    core::OptString username;
    core::OptString photoPath;
    platform::Value highScores;

    CORE_FIELDS(FriendVO, core::GenericVO, userId, username, photoPath, highScores)
};

} // namespace game
