/*
 * Keeps a picture in step with its model tile, which calls in through the TileView methods to
 * place, move, hint, shrink or dispose it. The item itself carries the position and the removal
 * shrink, while the inner skin_ carries the content, glow and hint brightness, so those effects do
 * not disturb a move. Animations run on a shared juggler with callbacks that hold a bare this, so
 * dispose clears them before it lets the pieces go.
 */
#include "game/view/game/Item.h"

#include "game/view/game/GameAssets.h"
#include "platform/anim/Juggler.h"
#include "platform/display/DisplayEvents.h"
#include "platform/display/Stage.h"

#include <cmath>

namespace game {

using namespace platform;

Item::Item(Juggler& juggler, spGameAssets assets, DisplayObjectContainer* container, spBoardTile tile)
    : juggler_(juggler), assets_(GameAssets::orStandIn(std::move(assets))), container_(container),
      tile_(std::move(tile))
{
}

Item::~Item()
{
    if (tile_)
        tile_->dropView(this);
}

// The order matters: skin_ must exist before createChildren fills it, and the tile gets its view
// last, so setView is not given a half-built item. shared_from_this needs an owning pointer, so
// this can't be done in the constructor.
void Item::construct()
{
    setTouchable(true);
    skin_ = std::make_shared<Sprite>();
    addChild(skin_);
    // A hint comes after a while left alone: the white copy it brightens with is made in an idle
    // frame before, not in the hint's first frame.
    addEventListener(DisplayEvents::ADDED_TO_STAGE, [this](Event&) {
        if (Stage* s = stage(); s && !hintCopyWanted_) {
            hintCopyWanted_ = true;
            s->effectCopies().want(skin_, {HINT_BRIGHTNESS, 0});
        }
    }, this);
    createChildren();
    setPosition(static_cast<float>(tile_->column() * SLOT_SIZE), static_cast<float>(tile_->row() * SLOT_SIZE));
    if (container_)
        container_->addChild(shared_from_this());
    tileTypeChanged("");
    constructed();
    tile_->setView(this);
}

Point Item::pos()
{
    if (!bg_ || isDisposed())
        return {0, 0};
    return bg_->localToGlobal({0, 0});
}

void Item::setContainer(DisplayObjectContainer* c)
{
    container_ = c;
    if (c && !isDisposed())
        c->addChild(shared_from_this());
}

// Looks for tweens on the item itself; a glow on skin_ or a pulse on hintBrightness_ does not
// count.
bool Item::isTweening() const { return juggler_.containsTweens(this); }

void Item::updatePosition(int row, int column, double delay)
{
    if (!isDisposed()) {
        auto self = std::static_pointer_cast<Item>(shared_from_this());
        // A leg that arrives while a timeline is running joins it and its delay is ignored; only a
        // new timeline takes the delay.
        if (!updateTimeline_ || updateTimeline_->isComplete() || !updateTimeline_->isActive()) {
            updateTimeline_ = Timeline::create(self);
            updateTimeline_->setDelay(delay);
            juggler_.add(updateTimeline_);
        }
        // Measured from the tile's cell, so the tile must still be at the start of the leg when
        // this is called.
        const double fx = tile_->column() * SLOT_SIZE, fy = tile_->row() * SLOT_SIZE;
        const double tx = column * SLOT_SIZE, ty = row * SLOT_SIZE;
        // The speed is one slot per MOVE_TIME: three cells down take 3 * 0.12 = 0.36 s, one cell
        // diagonally about 0.17 s.
        const double duration = std::hypot(tx - fx, ty - fy) / (SLOT_SIZE / MOVE_TIME);
        // Each leg starts where the one before it ended.
        auto leg = Tween::create(self, duration, ease::linear);
        leg->to(property<&Item::x, &Item::setX>(*this), tx);
        leg->to(property<&Item::y, &Item::setY>(*this), ty);
        updateTimeline_->append(leg);
        if (container_)
            container_->addChild(self);
    }
}

void Item::tilePlaced()
{
    if (updateTimeline_)
        updateTimeline_->kill();
    setPosition(static_cast<float>(tile_->column() * SLOT_SIZE), static_cast<float>(tile_->row() * SLOT_SIZE));
}

void Item::removeWithEffect()
{
    if (!bg_) {
        dispose();
        return;
    }
    auto self = std::static_pointer_cast<Item>(shared_from_this());
    if (updateTimeline_)
        updateTimeline_->kill();
    const Rectangle b = getBounds(this);
    const float mx = b.x + b.width / 2, my = b.y + b.height / 2;
    // Pivot and position shift by the same amount, so the tile shrinks about its centre without a
    // jump.
    setPivot(mx, my);
    setPosition(x() + mx, y() + my);
    auto shrink = juggler_.tween(self, REMOVE_TIME, ease::backIn);
    shrink->fromTo(property<&Item::scaleX, &Item::setScaleX>(*this), 1, 0);
    shrink->fromTo(property<&Item::scaleY, &Item::setScaleY>(*this), 1, 0);

    auto frames = assets_->getTextures("effects/removeEffect");
    if (frames.empty() || !container_) {
        // Without an effect clip the shrink decides when the tile goes.
        shrink->onComplete([this] { dispose(); });
        return;
    }
    // The clip is a sibling in the container, so the shrink does not scale it, and its end decides
    // when the tile is disposed. At 18 frames a second the 0.35 s shrink spans 6.3 frames, so a
    // clip of fewer than 7 cuts it short.
    auto clip = std::make_shared<MovieClip>(std::move(frames), static_cast<float>(itemFPS_));
    clip->setAlpha(0.7f);
    clip->setPivot(clip->width() / 2, clip->height() / 2);
    clip->setPosition(x(), y());
    clip->setTouchable(false);
    container_->addChild(clip);
    effects_.push_back(clip);
    GameAssets::playClipOnce(juggler_, clip, [this] { dispose(); });
}

void Item::dispose()
{
    if (isDisposed() || disposing_)
        return;
    // tileDisposed leads back here, so a call made from tile_->dispose() below must find this flag
    // set.
    disposing_ = true;
    auto keep = shared_from_this(); // the parent may hold the last reference
    // The tile goes with its picture (what rides on it too), whoever starts it.
    tile_->dispose();
    if (updateTimeline_)
        updateTimeline_->kill();
    if (hintTimeline_)
        hintTimeline_->kill();
    juggler_.removeTweens(this);
    juggler_.removeByOwner(this);
    if (skin_)
        juggler_.removeTweens(skin_.get());
    for (auto& clip : effects_) {
        juggler_.removeByOwner(clip.get());
        clip->removeFromParent(true);
    }
    effects_.clear();
    if (auto clip = std::dynamic_pointer_cast<MovieClip>(overlay_)) {
        juggler_.removeByOwner(clip.get());
        clip->stop();
    }
    if (bg_)
        juggler_.removeByOwner(bg_.get());
    if (highlightEffect_)
        juggler_.removeTweens(highlightEffect_.get());
    removeFromParent();
    Sprite::dispose();
    bg_.reset();
    overlay_.reset();
    highlightEffect_.reset();
    skin_.reset();
    updateTimeline_.reset();
    hintTimeline_.reset();
    container_ = nullptr;
    tile_->dropView(this);
}

void Item::highlight()
{
    if (!bg_ || isDisposed())
        return;
    auto glowTex = assets_->getTexture("gems/glow");
    if (glowTex) {
        if (highlightEffect_)
            highlightEffect_->removeFromParent(true);
        highlightEffect_ = std::make_shared<Image>(glowTex);
        highlightEffect_->setPivot(highlightEffect_->width() / 2, highlightEffect_->height() / 2);
        // Turns the centre of rect_ into skin coordinates: take off the skin's position, add its
        // pivot. When both are 40 they cancel out and the glow sits at the plain centre.
        highlightEffect_->setPosition(rect_.x + rect_.width / 2 + skin_->pivotX() - skin_->x(),
                                      rect_.y + rect_.height / 2 + skin_->pivotY() - skin_->y());
        highlightEffect_->setAlpha(0);
        skin_->addChildAt(highlightEffect_, 0);
        Image* glow = highlightEffect_.get();
        auto fade = juggler_.tween(highlightEffect_, 2, ease::linear);
        fade->to(property<&Image::alpha, &Image::setAlpha>(*glow), 1).setRepeatCount(2).setYoyo(true);
        fade->setOwner(this);
        fade->onComplete([this] {
            if (highlightEffect_) {
                highlightEffect_->removeFromParent(true);
                highlightEffect_.reset();
            }
        });
    }
    const float s = skin_->scaleX();
    auto grow = juggler_.tween(skin_, 2, ease::linear);
    grow->to(property<&Sprite::scaleX, &Sprite::setScaleX>(*skin_), s * 1.15)
        .to(property<&Sprite::scaleY, &Sprite::setScaleY>(*skin_), s * 1.15)
        .setRepeatCount(2)
        .setYoyo(true);
    grow->setOwner(this);
}

void Item::setHintedPulse(bool flag, double delay)
{
    if (isDisposed())
        return;
    if (!flag) {
        if (hintTimeline_)
            hintTimeline_->kill();
        hintTimeline_.reset();
        // The pulse animates the float, not the picture, so it is found by the float's address. It
        // may be cut off halfway, hence the reset of brightness and colour effect.
        juggler_.removeTweens(&hintBrightness_);
        hintBrightness_ = 0;
        if (skin_)
            skin_->setColorEffect({});
        return;
    }
    if (hintTimeline_ && hintTimeline_->isActive())
        return;
    hintBrightness_ = 0;
    hintTimeline_ = Timeline::create(hintBrightness_);
    hintTimeline_->setOwner(this);
    auto pulse = Tween::create(hintBrightness_, 0.2, ease::linear);
    pulse->to(property(hintBrightness_), HINT_BRIGHTNESS).setRepeatCount(6).setYoyo(true);
    pulse->onUpdate([this] {
        if (skin_)
            skin_->setColorEffect({hintBrightness_, 0});
    });
    hintTimeline_->append(pulse).appendDelay(3).setDelay(delay).setRepeatCount(0);
    juggler_.add(hintTimeline_);
}

void Item::pivotCenter()
{
    if (!skin_)
        return;
    // The shift below ignores rotation, so the rotation is taken off first and put back after.
    // Content 75 wide from x 0 gets its pivot at 38; if the pivot was 0, the position moves by 38
    // too and the picture stays put.
    const float rot = skin_->rotation();
    skin_->setRotation(0);
    const float oldPx = skin_->pivotX(), oldPy = skin_->pivotY();
    // Content bounds in the skin's own coordinates.
    Rectangle b = skin_->getBounds(skin_.get());
    const float px = b.x + std::round(b.width / 2), py = b.y + std::round(b.height / 2);
    skin_->setPivot(px, py);
    skin_->setPosition(skin_->x() + (px - oldPx), skin_->y() + (py - oldPy));
    skin_->setRotation(rot);
}

// Index 0 keeps the background under whatever the skin already holds. Handing in the current
// background again must return early, or it would be removed and then reused.
void Item::setBackground(spDisplayObject bg)
{
    if (bg_ == bg)
        return;
    if (bg_)
        bg_->removeFromParent(true);
    bg_ = std::move(bg);
    if (bg_)
        skin_->addChildAt(bg_, 0);
}

// Does not take the old overlay out of the skin; the caller does that first, as Letter::setLayer
// does.
void Item::setOverlay(spDisplayObject overlay)
{
    overlay_ = std::move(overlay);
    if (overlay_)
        skin_->addChild(overlay_);
}

} // namespace game
