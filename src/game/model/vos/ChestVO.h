#pragma once

#include "core/vos/GenericVO.h"
#include "platform/display/Point.h"
#include "platform/value/Value.h"

namespace game {

// A chest of the map.
class ChestVO : public core::GenericVO {
public:
    explicit ChestVO(const platform::Value& source = {}) { fromObject(source); }

    int chestNo = 0;
    int stars = 0;
    int coins = 0;
    int cash = 0;
    // Read from the row's "x,y" text by the level table.
    platform::Point pos;
    int map = 0;

    CORE_FIELDS(ChestVO, core::GenericVO, chestNo, stars, coins, cash, map)
};

} // namespace game
