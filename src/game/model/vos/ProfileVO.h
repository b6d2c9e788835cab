/*
 * Declares a record of play totals that fills itself from a source value as it is constructed.
 */
#pragma once

#include "core/vos/GenericVO.h"
#include "platform/value/Value.h"

namespace game {

// The player's lifelong statistics; a missing number is 0.
class ProfileVO : public core::GenericVO {
public:
    // The member initializers run before this body, so the fill starts from the defaults.
    explicit ProfileVO(const platform::Value& source = {}) { fromObject(source); }

    platform::Value trophies = platform::Value::array();
    int32_t highestWordScore = 0;
    int32_t totalSpelledWords = 0;
    int32_t totalClearedTiles = 0;

    CORE_FIELDS(ProfileVO, core::GenericVO, trophies, highestWordScore, totalSpelledWords, totalClearedTiles)
};

} // namespace game
