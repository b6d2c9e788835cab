/*
 * Takes a cleared web off its board and settles the counts: one lock fewer and one more letter in
 * the refill's budget.
 */
#include "game/view/game/Virus.h"

#include "game/view/game/TileHost.h"

namespace game {

Virus::Virus(platform::Juggler& juggler, platform::DisplayObjectContainer* container, int row, int column)
    : ObstacleTile(juggler, container, VIRUS_TYPE, row, column)
{
}

void Virus::destroyOn(TileHost& board, bool exploded)
{
    board.takeTile(this, exploded);
    board.webCleared();
    board.addLocksLeft(-1);
    board.addLetterBudget(1);
}

} // namespace game
