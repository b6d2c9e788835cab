#pragma once

#include "game/model/vos/MapPoint.h"
#include "platform/value/Value.h"

namespace game {

// A zone lock of the map: the lock at row index i closes area i + 2.
class LockVO {
public:
    LockVO() = default;
    explicit LockVO(const platform::Value& source) { fromObject(source); }

    void fromObject(const platform::Value& source);
    platform::Value toObject() const;

    int lockNo = 0;
    int levelNo = 0; // the first level behind the lock
    int value = 0;
    MapPoint pos;
    int map = 0;
};

} // namespace game
