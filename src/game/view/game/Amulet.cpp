#include "game/view/game/Amulet.h"

#include "game/view/game/GameAssets.h"
#include "game/view/game/TileHost.h"

namespace game {

using namespace platform;

Amulet::Amulet(Juggler& juggler, DisplayObjectContainer* container, std::string type, int row, int column)
    : ObstacleTile(juggler, container, std::move(type), row, column)
{
}

void Amulet::setType(const std::string& type)
{
    const bool unlocking = type_ == LOCKED_AMULET_OBSTACLE_TYPE && type == AMULET_OBSTACLE_TYPE;
    spMovieClip old = unlocking ? clip_ : nullptr;
    if (old)
        clip_.reset(); // the lock's clip plays out on its own
    if (old)
        bg_.reset();
    ObstacleTile::setType(type);
    showClip(type == LOCKED_AMULET_OBSTACLE_TYPE ? "lockedAmulet" : "amulet");
    if (old) {
        GameAssets::playSound("doubleStone");
        skin_->addChild(old);
        old->setCurrentFrame(0);
        MovieClip* raw = old.get();
        GameAssets::playClipOnce(juggler_, old, [raw] { raw->removeFromParent(true); });
    }
}

void Amulet::destroyOn(TileHost& board, bool exploded)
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

bool Amulet::crackLock()
{
    if (!isLocked())
        return false;
    setType(AMULET_OBSTACLE_TYPE);
    return true;
}

} // namespace game
