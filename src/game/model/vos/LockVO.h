#pragma once

#include "core/vos/GenericVO.h"
#include "platform/display/Point.h"
#include "platform/value/Value.h"

namespace game {

// A zone lock of the map: the lock at row index i closes area i + 2.
class LockVO : public core::GenericVO {
public:
    explicit LockVO(const platform::Value& source = {}) { fromObject(source); }

    int lockNo = 0;
    int levelNo = 0; // the first level behind the lock
    int value = 0;
    // Read from the row's "x,y" text by the level table.
    platform::Point pos;
    int map = 0;

    CORE_FIELDS(LockVO, core::GenericVO, lockNo, levelNo, value, map)
};

} // namespace game
