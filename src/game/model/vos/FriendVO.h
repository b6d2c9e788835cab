#pragma once

#include "core/vos/GenericVO.h"
#include "platform/value/Value.h"

namespace game {

// A social-network friend: one who plays, with a best score per level (index = level number - 1),
// or one who may be invited.
class FriendVO : public core::GenericVO {
public:
    explicit FriendVO(const platform::Value& source = {}) { fromObject(source); }

    core::OptString userId;
    core::OptString username;
    core::OptString photoPath;
    int32_t xpLevel = 0;
    // Its length is the furthest level the friend has played.
    platform::Value highScores;
    platform::Value levelStars;
    // Seconds before another life may be sent; 0 or less: now.
    int32_t sendLifeCooldown = 0;
    bool lifeSent = false;
    bool invitationSent = false;

    CORE_FIELDS(FriendVO, core::GenericVO, userId, username, photoPath, xpLevel, highScores, levelStars,
                sendLifeCooldown, lifeSent, invitationSent)
};

} // namespace game
