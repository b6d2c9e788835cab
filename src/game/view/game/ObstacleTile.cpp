/*
 * Puts a tile's picture, a clip or a still image, in the middle of its cell and sees the tile off.
 * Whether clip_ is set decides the leaving: with a clip it plays once and the tile is then
 * disposed, without one the tile is disposed at once.
 */
#include "game/view/game/ObstacleTile.h"

#include "game/view/game/GameAssets.h"
#include "platform/display/Image.h"

namespace game {

using namespace platform;

ObstacleTile::ObstacleTile(Juggler& juggler, spGameAssets assets, DisplayObjectContainer* container, spBoardTile tile)
    : Item(juggler, std::move(assets), container, std::move(tile))
{
}

void ObstacleTile::showClip(const std::string& name)
{
    auto frames = assets_->getTextures("gems/" + name + "_");
    if (clip_) {
        clip_->removeFromParent(true);
        clip_.reset();
    }
    if (frames.empty()) {
        // clip_ stays empty here, so leaving will not wait for a clip.
        setBackground(nullptr);
        return;
    }
    clip_ = std::make_shared<MovieClip>(std::move(frames), static_cast<float>(itemFPS_));
    clip_->setLoop(false);
    clip_->stop();
    clip_->setPosition((SLOT_SIZE - clip_->width()) / 2, (SLOT_SIZE - clip_->height()) / 2);
    setBackground(clip_);
}

void ObstacleTile::showImage(const std::string& name)
{
    auto tex = assets_->getTexture("gems/" + name);
    // A missing texture leaves the present background as it is.
    if (!tex)
        return;
    auto img = std::make_shared<Image>(tex);
    img->setPosition((SLOT_SIZE - img->width()) / 2, (SLOT_SIZE - img->height()) / 2);
    setBackground(img);
}

void ObstacleTile::tileLeaving(bool)
{
    const std::string sound = leaveSound();
    if (!sound.empty())
        assets_->playSound(sound);
    if (!clip_ || isDisposed()) {
        dispose();
        return;
    }
    auto self = std::static_pointer_cast<ObstacleTile>(shared_from_this());
    clip_->setCurrentFrame(0);
    // The captured self keeps the tile alive until the clip has ended.
    GameAssets::playClipOnce(juggler_, clip_, [this, self] { dispose(); });
}

void ObstacleTile::dispose()
{
    if (clip_)
        clip_->stop();
    Item::dispose();
}

} // namespace game
