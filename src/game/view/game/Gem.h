#pragma once

#include "game/view/game/Item.h"
#include "platform/display/Point.h"

namespace game {

// Two class-wide values other views read: the size of a cell (the board's slot, Item::SLOT_SIZE,
// so the two never disagree) and the type of a plain letter tile.
class Gem {
public:
    static constexpr platform::Point GEM_SLOT_SIZE{Item::SLOT_SIZE, Item::SLOT_SIZE};
    static constexpr const char* NORMAL_TYPE = Item::NORMAL_TYPE;
};

} // namespace game
