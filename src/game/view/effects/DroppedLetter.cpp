/*
 * Lets a letter tumble off the board and then disposes it. create puts the sprite at a cell's
 * centre with the picture as its child. play moves both at once: wobble and shake act on the
 * picture, the fall acts on the sprite, so the motions add up instead of overwriting each other.
 * The tweens are created for the sprite even where they change the picture, which lets dispose
 * remove them through the sprite alone.
 */
#include "game/view/effects/DroppedLetter.h"

#include "core/utils/Random.h"
#include "game/view/game/GameAssets.h"
#include "game/view/game/Item.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Timeline.h"
#include "platform/anim/Tween.h"

#include <cmath>

namespace game {

using namespace platform;

DroppedLetter::DroppedLetter(Juggler& juggler, int row, int column) : juggler_(juggler), row_(row), column_(column)
{
    setTouchable(false);
}

spDroppedLetter DroppedLetter::create(Juggler& juggler, const GameAssets& assets, DisplayObjectContainer* container, int row, int column,
                                      spLetterModel letter)
{
    auto d = spDroppedLetter(new DroppedLetter(juggler, row, column));
    const float s = Item::SLOT_SIZE;
    d->setPosition(column * s + s / 2, row * s + s / 2);
    // A null or blank letter, or a missing texture, leaves picture_ null, and play then disposes
    // the sprite at once.
    if (letter && !letter->isBlank())
        if (auto tex = assets.getTexture("alphabet/char" + letter->getChar())) {
            d->picture_ = std::make_shared<Image>(tex);
            // The pivot in the middle makes the wobble turn the letter about its centre instead of
            // its corner.
            d->picture_->setPivot(d->picture_->width() / 2, d->picture_->height() / 2);
            d->addChild(d->picture_);
        }
    if (container)
        container->addChild(d);
    return d;
}

void DroppedLetter::play()
{
    if (!picture_) {
        dispose();
        return;
    }
    auto self = std::static_pointer_cast<DroppedLetter>(shared_from_this());
    Image& pic = *picture_;
    // The wobble: upright and one random angle, 3 to 5 swings.
    const double angle = (core::Random::next() * 0.6 - 0.3) * M_PI;
    // A random value of 0.7 gives 3 + floor(2.1) = 5 swings.
    const int swings = 3 + static_cast<int>(std::floor(core::Random::next() * 3));
    auto wobble = Tween::create(self, 1.5, ease::quadInOut);
    // A random value of 0.75 gives an angle of 0.15 pi, or 27 degrees; values below 0.5 turn the
    // other way.
    wobble->to(property<&DisplayObject::rotation, &DisplayObject::setRotation>(pic), angle);
    wobble->setRepeatCount(swings).setYoyo(true);
    juggler_.add(wobble);
    // The shake: 15 jolts to one offset and back, then home at 1.6 s.
    const double ox = 1 + std::floor(core::Random::next() * 6), oy = 1 + std::floor(core::Random::next() * 6);
    // The offsets are whole numbers: a random value of 0.5 gives 1 + floor(3) = 4.
    auto shake = Tween::create(self, 0.1, ease::linear);
    shake->to(property<&DisplayObject::x, &DisplayObject::setX>(pic), ox);
    shake->to(property<&DisplayObject::y, &DisplayObject::setY>(pic), oy);
    shake->setDelay(0.1).setRepeatCount(15).setYoyo(true);
    juggler_.add(shake);
    const float s = Item::SLOT_SIZE;
    auto fall = Timeline::create(self);
    // Half of the falls hop and drop straight down, the others curve away to the right.
    if (core::Random::next() < 0.5) {
        auto hop = Tween::create(self, 0.2, ease::quadOut);
        hop->to(property<&DisplayObject::y, &DisplayObject::setY>(*this), y() - s / 2);
        // Higher rows fall for longer: row 0 takes 0.9 s, row 6 takes 0.3 s.
        auto drop = Tween::create(self, 0.1 * (9 - row_), ease::quadIn);
        drop->to(property<&DisplayObject::y, &DisplayObject::setY>(*this), 663.0);
        auto squash = Tween::create(self, 0.2, ease::linear);
        // The squash carries the sprite one slot further down while flattening it to 0.4 of its
        // height.
        squash->to(property<&DisplayObject::y, &DisplayObject::setY>(*this), 663.0 + s);
        squash->to(property<&DisplayObject::scaleY, &DisplayObject::setScaleY>(*this), 0.4);
        auto fade = Tween::create(self, 0.3, ease::linear);
        fade->to(property<&DisplayObject::alpha, &DisplayObject::setAlpha>(*this), 0.2);
        // The order matters, as the steps follow one another: from row 0 they last 0.2 + 0.9 + 0.2
        // + 0.3 = 1.6 s.
        fall->append(hop).append(drop).append(squash).append(fade);
    } else {
        auto arc = Tween::create(self, 0.3 + 0.1 * (9 - row_), ease::linear);
        // The points are absolute, worked out from the sprite's present place: one slot right and
        // slightly up, then two slots right at 9.5 slots down. Both scales shrink to zero along
        // the way.
        arc->along(property<&DisplayObject::x, &DisplayObject::setX>(*this),
                   property<&DisplayObject::y, &DisplayObject::setY>(*this),
                   {{x() + s, y() - s * 0.1f}, {x() + 2 * s, 9.5f * s}});
        arc->to(property<&DisplayObject::scaleX, &DisplayObject::setScaleX>(*this), 0.0);
        arc->to(property<&DisplayObject::scaleY, &DisplayObject::setScaleY>(*this), 0.0);
        fall->append(arc);
    }
    // Disposal also cuts the wobble short: its three or more swings of 1.5 s outlast either fall.
    fall->onComplete([this] { dispose(); });
    juggler_.add(fall);
}

void DroppedLetter::dispose()
{
    if (isDisposed())
        return;
    // The tweens act on this sprite and its picture, so they are removed before the sprite is torn
    // down. The juggler is held by reference and must still exist here.
    juggler_.removeTweens(this);
    Sprite::dispose();
}

} // namespace game
