/*
 * Draws the vial from its clip with a label of the moves left, and follows the tile's changes: a
 * new count rewrites the label, a suitable mark starts or ends the rocking, and leaving drops the
 * label before the base class plays the clip. The label may be missing, so it is tested before
 * each use.
 */
#include "game/view/game/MovesBomb.h"

#include "game/view/game/GameAssets.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Tween.h"

#include <cmath>

namespace game {

using namespace platform;

MovesBomb::MovesBomb(Juggler& juggler, spGameAssets assets, DisplayObjectContainer* container, std::shared_ptr<MovesBombTile> tile)
    : ObstacleTile(juggler, std::move(assets), container, std::move(tile))
{
}

void MovesBomb::createChildren()
{
    showClip("fullVial");
    label_ = assets_->createText("PoisonVial.label");
    if (label_) {
        label_->setPosition((SLOT_SIZE - label_->width()) / 2, (SLOT_SIZE - label_->height()) / 2);
        // A child of the skin, so the number rocks with the vial.
        skin_->addChild(label_);
    }
    tileMovesChanged();
}

void MovesBomb::tileMovesChanged()
{
    if (label_)
        label_->setText(std::to_string(vialTile().moves()));
}

void MovesBomb::tileBroken() { assets_->playSound("vialBreak"); }

void MovesBomb::tileSuitableChanged()
{
    const bool s = tile_->suitable();
    if (isDisposed())
        return;
    // A marked vial rocks; unmarked it turns back upright.
    auto self = std::static_pointer_cast<Item>(shared_from_this());
    // Without this the old swing and the new turn would both drive the rotation.
    juggler_.removeTweens(this);
    Sprite& skin = *skin_;
    auto t = Tween::create(self, s ? 0.5 : 0.3, ease::linear);
    t->to(property<&DisplayObject::rotation, &DisplayObject::setRotation>(skin), s ? 0.1 * M_PI : 0.0);
    if (s)
        t->onComplete([this, &skin] {
            // The first turn goes from upright to 18 degrees; from there this one swings between
            // 18 and -18 over and over.
            auto swing = Tween::create(std::static_pointer_cast<Item>(shared_from_this()), 0.5, ease::linear);
            swing->to(property<&DisplayObject::rotation, &DisplayObject::setRotation>(skin), -0.1 * M_PI);
            swing->setRepeatCount(0).setYoyo(true);
            juggler_.add(swing);
        });
    juggler_.add(t);
}

void MovesBomb::tileLeaving(bool exploded)
{
    if (label_) {
        label_->removeFromParent(true);
        label_.reset();
    }
    ObstacleTile::tileLeaving(exploded);
}

} // namespace game
