/*
 * Passes the collectable's tile type and cell on to the obstacle base class.
 */
#include "game/view/game/Quill.h"

namespace game {

Quill::Quill(platform::Juggler& juggler, platform::DisplayObjectContainer* container, int row, int column)
    : ObstacleTile(juggler, container, QUILL_COLLECTABLE_TYPE, row, column)
{
}

} // namespace game
