/*
 * Shows the clip that fits an amulet tile's type and, when the lock opens, lets the old lock clip
 * play out over the new one. Other changes of type swap the clip without sound or extra animation.
 */
#include "game/view/game/Amulet.h"

#include "game/view/game/GameAssets.h"

namespace game {

using namespace platform;

Amulet::Amulet(Juggler& juggler, spGameAssets assets, DisplayObjectContainer* container, std::shared_ptr<AmuletTile> tile)
    : ObstacleTile(juggler, std::move(assets), container, std::move(tile))
{
}

void Amulet::tileTypeChanged(const std::string& before)
{
    const std::string& type = tile_->type();
    const bool unlocking = before == LOCKED_AMULET_OBSTACLE_TYPE && type == AMULET_OBSTACLE_TYPE;
    spMovieClip old = unlocking ? clip_ : nullptr;
    if (old)
        clip_.reset(); // the lock's clip plays out on its own
    if (old)
        bg_.reset();
    showClip(type == LOCKED_AMULET_OBSTACLE_TYPE ? "lockedAmulet" : "amulet");
    if (old) {
        assets_->playSound("doubleStone");
        // Added after showClip(), so the lock is drawn above what that call put there.
        skin_->addChild(old);
        old->setCurrentFrame(0);
        MovieClip* raw = old.get();
        GameAssets::playClipOnce(juggler_, old, [raw] { raw->removeFromParent(true); });
    }
}

} // namespace game
