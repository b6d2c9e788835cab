/*
 * Plays a short clip once over a grid cell. create() builds the clip and places it, but the sprite
 * joins the container in play(), and the clip's end removes it again.
 */
#include "game/view/effects/MatchLetterEffect.h"

#include "game/view/game/GameAssets.h"
#include "game/view/game/Item.h"
#include "platform/anim/Juggler.h"

namespace game {

using namespace platform;

spMatchLetterEffect MatchLetterEffect::create(Juggler& juggler, const GameAssets& assets, DisplayObjectContainer* container, int row, int column)
{
    auto e = spMatchLetterEffect(new MatchLetterEffect(juggler));
    e->container_ = container;
    e->setTouchable(false);
    auto frames = assets.getTextures("effects/matchAnim_");
    if (!frames.empty()) {
        e->clip_ = std::make_shared<MovieClip>(std::move(frames), 18.0f);
        e->clip_->setLoop(false);
        e->clip_->setAutoAdvance(false);
        e->clip_->setTouchable(false);
        e->clip_->setPivot(e->clip_->width() / 2, e->clip_->height() / 2);
        // The pivot is the clip's middle, so this is the cell's centre: row 1, column 2 gives 2.5
        // cells across and 1.5 down.
        e->clip_->setPosition(column * Item::SLOT_SIZE + Item::SLOT_SIZE / 2.0f,
                              row * Item::SLOT_SIZE + Item::SLOT_SIZE / 2.0f);
        e->addChild(e->clip_);
    }
    return e;
}

void MatchLetterEffect::play()
{
    // Without frames there is no clip, so nothing is added.
    if (!clip_ || !container_ || isDisposed())
        return;
    container_->addChild(shared_from_this());
    GameAssets::playClipOnce(juggler_, clip_, [this] { removeFromParent(true); });
}

} // namespace game
