#include "game/model/AmuletTile.h"

namespace game {

bool AmuletTile::crackLock()
{
    if (!isLocked())
        return false;
    setType(AMULET_OBSTACLE_TYPE);
    return true;
}

void AmuletTile::destroyOn(TileHost& board, bool exploded)
{
    // A locked stone only loses its lock; a plain one goes and frees its cell for a letter.
    if (crackLock()) {
        board.addLocksLeft(-1);
        return;
    }
    board.takeTile(this, exploded);
    board.addLocksLeft(-1);
    board.addLetterBudget(1);
}

} // namespace game
