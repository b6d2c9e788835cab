#pragma once

#include "core/vos/GenericVO.h"
#include "platform/value/Value.h"

namespace game {

// One gift a friend sent through the social network: a booster name or "life".
class MessageVO : public core::GenericVO {
public:
    explicit MessageVO(const platform::Value& source = {}) { fromObject(source); }

    core::OptString requestId;
    core::OptString gift;
    // What the sender put in the request; accepting always adds one.
    int32_t quantity = 0;
    core::OptString targetName;
    core::OptString targetId;
    core::OptString senderName;
    core::OptString senderId;
    bool accepted = false;

    CORE_FIELDS(MessageVO, core::GenericVO, requestId, gift, quantity, targetName, targetId, senderName, senderId,
                accepted)
};

} // namespace game
