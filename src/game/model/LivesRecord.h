#pragma once

#include "core/vos/GenericVO.h"
#include "platform/value/Value.h"

namespace game {

// The lives as stored and as the init reply sends them. A record without data is the one a new
// player starts with.
class LivesRecord : public core::GenericVO {
public:
    explicit LivesRecord(const platform::Value& source = {}) { fromObject(source); }

    double lives = 4;
    int32_t lifeSlots = 4;
    // Seconds of unlimited lives left at timeStamp.
    int32_t freeLives = 0;
    // Wall-clock milliseconds when the record was written; null when the sender gave none.
    platform::Value timeStamp = nullptr;

    CORE_FIELDS(LivesRecord, core::GenericVO, lives, lifeSlots, freeLives, timeStamp)
};

} // namespace game
