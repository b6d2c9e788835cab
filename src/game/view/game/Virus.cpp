#include "game/view/game/Virus.h"

namespace game {

Virus::Virus(platform::Juggler& juggler, platform::DisplayObjectContainer* container, int row, int column)
    : ObstacleTile(juggler, container, VIRUS_TYPE, row, column)
{
}

} // namespace game
