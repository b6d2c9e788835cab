#pragma once

#include "game/model/vos/MapPoint.h"
#include "platform/value/Value.h"

namespace game {

// A chest of the map.
class ChestVO {
public:
    ChestVO() = default;
    explicit ChestVO(const platform::Value& source) { fromObject(source); }

    void fromObject(const platform::Value& source);
    platform::Value toObject() const;

    int chestNo = 0;
    int stars = 0;
    int coins = 0;
    int cash = 0;
    MapPoint pos;
    int map = 0;
};

} // namespace game
