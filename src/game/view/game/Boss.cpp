/*
 * Shows a boss that covers two by two cells, with a bar for the hits it has left, a main animation
 * for its stage and a brief overlay for ordinary hits. Changes in the tile's hit count drive it: a
 * hit either moves the boss to a higher stage or just flashes the overlay. The main animation is
 * swapped in one place, which falls back to a still picture when the animation can't be made. A
 * timer replays the idle animation until the boss is removed or disposed.
 */
#include "game/view/game/Boss.h"

#include "core/utils/Random.h"
#include "game/view/game/GameAssets.h"
#include "platform/anim/Juggler.h"
#include "platform/display/Image.h"

#include <algorithm>
#include <cmath>

namespace game {

using namespace platform;

Boss::Boss(Juggler& juggler, spGameAssets assets, DisplayObjectContainer* container, std::shared_ptr<BossTile> tile)
    : Item(juggler, std::move(assets), container, std::move(tile))
{
    rect_ = {0, 0, 2.0f * SLOT_SIZE, 2.0f * SLOT_SIZE};
}

// Splits the hits into four stages, rounding up. With a maximum of 10, no hits gives 0, clamped to
// stage 1; 3 hits give 1.2, so stage 2; 10 hits give stage 4. A maximum of zero or less counts as
// the last stage.
int Boss::stageFor(int hits, int max)
{
    if (max <= 0)
        return 4;
    const int s = static_cast<int>(std::ceil(4.0 * hits / max));
    return std::clamp(s, 1, 4);
}

// Goes by the share of hits left: of 10, 3 taken leaves 0.7 and lime, 5 leaves 0.5 and yellow, 7
// leaves 0.3 and red.
uint32_t Boss::colorFor(int hits, int max)
{
    const double r = max <= 0 ? 0 : static_cast<double>(max - hits) / max;
    if (r >= 0.66)
        return LIME;
    if (r > 0.33)
        return YELLOW;
    return RED;
}

void Boss::createChildren()
{
    // An invisible square over the block gives the boss its position and touch area.
    auto back = std::make_shared<Quad>(2.0f * SLOT_SIZE, 2.0f * SLOT_SIZE);
    back->setAlpha(0);
    setBackground(back);
    auto handle = assets_->getTexture("gems/broomHandle");
    auto full = assets_->getTexture("gems/broomHandleFull");
    // The bar needs both pictures; without them bar_ stays empty, which is why its users test it.
    if (handle && full) {
        bar_ = std::make_shared<core::LinearProgress>(handle, full, Point{0, 0}, true,
                                                      core::LinearProgress::VERTICAL_SCALE, true);
        bar_->setPosition(4, (2.0f * SLOT_SIZE - bar_->height()) / 2);
        skin_->addChild(bar_);
    }
    if (auto broom = assets_->getTexture("gems/bossBroom")) {
        auto img = std::make_shared<Image>(broom);
        img->setPosition(0, 2.0f * SLOT_SIZE - img->height());
        skin_->addChild(img);
    }
}

void Boss::constructed()
{
    const int hitsMax = bossTile().hitsMax();
    if (bar_) {
        bar_->setLimits(0, hitsMax, 0);
        bar_->setValue(hitsMax);
        if (bar_->meter())
            bar_->meter()->setColor(colorFor(0, hitsMax));
    }
    showArmature("Idle", 1, false);
    scheduleIdle();
}

// The name is built from kind and stage, such as "bossHit2Anim". On failure armature_ is left
// empty and the still picture stands in, so callers must test armature_ before they use it.
void Boss::showArmature(const std::string& kind, int stage, bool playNow)
{
    if (armature_) {
        armature_->dispose();
        if (auto d = armature_->display())
            d->removeFromParent();
        armature_.reset();
    }
    armature_ = assets_->createArmature("boss" + kind + std::to_string(stage) + "Anim");
    if (!armature_) {
        showStill();
        return;
    }
    if (still_) {
        still_->removeFromParent(true);
        still_.reset();
    }
    if (auto d = armature_->display()) {
        d->setPosition(armaturePoint().x, armaturePoint().y);
        // Index 1 puts it just above the skin's lowest child; an empty skin takes it at 0.
        skin_->addChildAt(d, std::min<int>(1, skin_->numChildren()));
    }
    if (playNow)
        armature_->play("start");
    else
        armature_->gotoAndStop("start");
}

void Boss::showStill()
{
    // Without its animations the boss still shows itself, as one picture.
    if (still_)
        return;
    auto tex = assets_->getTexture("gems/boss");
    if (!tex)
        return;
    still_ = std::make_shared<Image>(tex);
    // The pivot is the picture's middle, so that it centres on the point the animations use.
    still_->setPivot(still_->width() / 2, still_->height() / 2);
    still_->setPosition(armaturePoint().x, armaturePoint().y);
    skin_->addChildAt(still_, std::min<int>(1, skin_->numChildren()));
}

// Waits between 1 and 3 seconds, drawn anew each time.
void Boss::scheduleIdle()
{
    idleCall_ = juggler_.delayCall(this, 1.0 + core::Random::next() * 2.0, [this] { idle(); });
}

void Boss::idle()
{
    if (isDisposed() || tile_->removed())
        return;
    // A hit animation under way is not restarted, but the timer still goes on.
    if (armature_ && !hitPlaying_)
        armature_->play("start");
    scheduleIdle();
}

void Boss::tileHitsChanged()
{
    const int hitsNo = bossTile().hitsNo(), hitsMax = bossTile().hitsMax();
    const int s = stageFor(hitsNo, hitsMax);
    if (bar_) {
        bar_->setValue(hitsMax - hitsNo);
        if (bar_->meter())
            bar_->meter()->setColor(colorFor(hitsNo, hitsMax));
    }
    // A stage never goes back, and the last hit is left to tileLeaving. With 8 hits in all, the
    // third gives 1.5, rounded up to 2: a boss at stage 1 plays that stage's hit animation, then
    // idles at stage 2.
    if (hitsNo < hitsMax && s > stage_) {
        const int old = stage_;
        stage_ = s;
        assets_->playSound("bossState");
        showArmature("Hit", old, true);
        if (!armature_) {
            showArmature("Idle", stage_, true);
            return;
        }
        hitPlaying_ = true;
        armature_->onComplete([this] {
            hitPlaying_ = false;
            if (bossTile().hitsNo() >= bossTile().hitsMax() && tile_->removed())
                return;
            showArmature("Idle", stage_, true);
        });
        return;
    }
    assets_->playSound("bossHit");
    if (overlay_) {
        overlay_->dispose();
        if (auto d = overlay_->display())
            d->removeFromParent();
    }
    overlay_ = assets_->createArmature("singleHitAnim");
    if (!overlay_)
        return;
    if (auto d = overlay_->display()) {
        d->setPosition(armaturePoint().x, armaturePoint().y);
        skin_->addChild(d);
    }
    // A later hit may have replaced the overlay, so the callback acts only if its own is still the
    // current one.
    EffectArmature* raw = overlay_.get();
    overlay_->onComplete([this, raw] {
        if (overlay_.get() != raw)
            return;
        if (auto d = overlay_->display())
            d->removeFromParent();
        overlay_->dispose();
        overlay_.reset();
    });
    overlay_->play("start");
}

void Boss::tileLeaving(bool)
{
    if (idleCall_)
        idleCall_->cancel();
    assets_->playSound("bossDie");
    showArmature("Hit", stage_, true);
    if (!armature_) {
        dispose();
        return;
    }
    // The callback's shared pointer keeps the boss alive until its last animation ends; without an
    // animation it is disposed at once.
    auto self = std::static_pointer_cast<Item>(shared_from_this());
    armature_->onComplete([self] { self->dispose(); });
}

void Boss::dispose()
{
    if (isDisposed())
        return;
    // The timer's callback captures this object, so it is cancelled before the rest is torn down.
    if (idleCall_)
        idleCall_->cancel();
    for (auto* a : {&armature_, &overlay_})
        if (*a) {
            (*a)->dispose();
            a->reset();
        }
    Item::dispose();
}

} // namespace game
