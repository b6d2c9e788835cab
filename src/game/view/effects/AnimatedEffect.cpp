/*
 * Wraps an armature in a one-shot display object that cleans up after itself. create builds and
 * places it, play starts it and stores a reference to itself, and complete runs the callback and
 * then disposes, which releases that reference. The effect must be owned by a shared pointer, as
 * create arranges, because play, complete and dispose rely on shared_from_this.
 */
#include "game/view/effects/AnimatedEffect.h"

#include "game/view/game/GameAssets.h"
#include "game/view/game/Item.h"

#include <cmath>

namespace game {

spAnimatedEffect AnimatedEffect::create(spGameAssets assets, platform::DisplayObjectContainer* container, int row, int column,
                                        const std::string& resourceName, std::function<void()> onComplete,
                                        const std::string& soundId)
{
    auto e = spAnimatedEffect(new AnimatedEffect());
    e->assets_ = GameAssets::orStandIn(std::move(assets));
    e->container_ = container;
    e->row_ = row;
    e->column_ = column;
    e->resourceName_ = resourceName;
    e->onComplete_ = std::move(onComplete);
    e->soundId_ = soundId;
    e->setTouchable(false);
    e->armature_ = e->assets_->createArmature(resourceName);
    if (e->armature_) {
        e->armature_->gotoAndStop("start");
        if (auto d = e->armature_->display())
            e->addChild(d);
    }
    if (container) {
        // The half puts the effect at the cell's centre: column 2 lies at 2.5 slots.
        e->setPosition(std::round((column + 0.5f) * Item::SLOT_SIZE), std::round((row + 0.5f) * Item::SLOT_SIZE));
        container->addChild(e);
    }
    return e;
}

void AnimatedEffect::play()
{
    if (armature_) {
        // A repeated call during the animation neither restarts it nor replays the sound.
        if (armature_->isPlaying())
            return;
        self_ = std::static_pointer_cast<AnimatedEffect>(shared_from_this());
        armature_->onComplete([this] { complete(); });
        armature_->play("start");
        assets_->playSound(soundId_);
        return;
    }
    complete();
}

void AnimatedEffect::complete()
{
    // Keeps the object alive to the end of this method, though dispose drops the self reference.
    auto keep = std::static_pointer_cast<AnimatedEffect>(shared_from_this());
    // Emptied before the call, so a callback that disposes the effect or re-enters it cannot run a
    // second time.
    auto fn = std::move(onComplete_);
    onComplete_ = nullptr;
    if (fn)
        fn();
    dispose();
}

void AnimatedEffect::dispose()
{
    auto keep = std::static_pointer_cast<AnimatedEffect>(shared_from_this());
    onComplete_ = nullptr;
    container_ = nullptr;
    if (armature_) {
        // The member is emptied first, so a re-entrant dispose finds no armature to stop again.
        auto a = std::move(armature_);
        armature_.reset();
        a->stop();
        a->dispose();
    }
    if (!isDisposed()) {
        removeFromParent();
        Sprite::dispose();
    }
    self_.reset();
}

} // namespace game
