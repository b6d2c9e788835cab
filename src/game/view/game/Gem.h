#pragma once

#include "game/view/game/Item.h"
#include "platform/display/Point.h"

namespace game {

// Two class-wide values other views read: the size of a cell (written by the build
// configuration at start-up) and the type of a plain letter tile.
class Gem {
public:
    static inline platform::Point GEM_SLOT_SIZE{72, 62};
    static constexpr const char* NORMAL_TYPE = Item::NORMAL_TYPE;
};

} // namespace game
