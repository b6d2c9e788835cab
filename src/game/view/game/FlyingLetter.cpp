/*
 * Flies a letter along a curve to a plain letter tile and then lets it ride there. The bond has
 * two sides, a weak pointer here and the tile's pointer back; landing sets both and unbind clears
 * both. A new flight gives up the old tile first, so no tile counts as current until the letter
 * lands.
 */
#include "game/view/game/FlyingLetter.h"

#include "core/utils/Random.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Tween.h"

#include <cmath>

namespace game {

using namespace platform;

FlyingLetter::FlyingLetter(Juggler& juggler, spGameAssets assets, DisplayObjectContainer* container, spLetterModel letter)
    : Letter(juggler, std::move(assets), container, LetterTile::create(FLYING_LETTER_TYPE, -1, -1, std::move(letter)))
{
    setTouchable(false);
}

LetterTile* FlyingLetter::currentTile() const
{
    auto t = riding_.lock();
    if (!t || t->isDisposed())
        return nullptr;
    auto* l = letterIn(t.get());
    // Both sides must agree: once the tile has another passenger, the result is null even though
    // riding_ still locks.
    return l && l->flyingLetter() == this ? l : nullptr;
}

void FlyingLetter::unbind()
{
    if (LetterTile* l = currentTile())
        l->setFlyingLetter(nullptr);
    riding_.reset();
}

void FlyingLetter::flyToNewItem(LetterTile* tile)
{
    if (!tile || tile->type() != NORMAL_TYPE || isDisposed())
        return;
    unbind();
    flying_ = true;
    std::weak_ptr<BoardTile> target = tile->shared_from_this();
    auto self = std::static_pointer_cast<Item>(shared_from_this());
    const double tx = tile->column() * SLOT_SIZE, ty = tile->row() * SLOT_SIZE;
    const double dx = tx - x(), dy = ty - y(), dist = std::hypot(dx, dy);
    const double a = core::Random::next() * 2 * M_PI;
    // The curve's middle point lies 0.3 of the distance from the straight midpoint, in a random
    // direction: from (0, 0) to (100, 0) with a quarter turn it is (50, 30).
    const CurvePoint mid{x() + dx / 2 + std::cos(a) * 0.3 * dist, y() + dy / 2 + std::sin(a) * 0.3 * dist};
    // An earlier flight is dropped, so two tweens never pull the letter towards different tiles.
    juggler_.removeTweens(this);
    // It grows or shrinks to the size the tile is shown at.
    const auto* picture = dynamic_cast<const DisplayObject*>(tile->view());
    auto flight = Tween::create(self, 2.0, ease::cubicInOut);
    flight->along(property<&DisplayObject::x, &DisplayObject::setX>(*this),
                  property<&DisplayObject::y, &DisplayObject::setY>(*this), {mid, {tx, ty}});
    flight->to(property<&DisplayObject::scaleX, &DisplayObject::setScaleX>(*this), picture ? picture->scaleX() : 1);
    flight->to(property<&DisplayObject::scaleY, &DisplayObject::setScaleY>(*this), picture ? picture->scaleY() : 1);
    flight->onComplete([this, target] {
        flying_ = false;
        auto t = target.lock();
        auto* l = letterIn(t.get());
        // A tile gone or changed meanwhile cannot take it.
        if (!l || l->removed() || l->isDisposed() || l->type() != NORMAL_TYPE) {
            dispose();
            return;
        }
        // A later arrival takes the tile: the letter that rode there goes.
        if (LetterPassenger* other = l->flyingLetter(); other && other != this)
            other->dispose();
        riding_ = t;
        l->setFlyingLetter(this);
        const int r = l->row(), c = l->column();
        tile_->setCell(r, c);
        // Up to half a pixel off counts as landed. Otherwise, a letter at two slots while the tile
        // is now in column 3 is set to column 2 and sent on to 3.
        if (std::abs(x() - c * SLOT_SIZE) > 0.5 || std::abs(y() - r * SLOT_SIZE) > 0.5) {
            // The tile moved meanwhile: from the cell it reached, on to the tile's.
            tile_->setCell(static_cast<int>(std::round(y() / SLOT_SIZE)), static_cast<int>(std::round(x() / SLOT_SIZE)));
            tile_->addDestination(r, c);
        }
    });
    juggler_.add(flight);
}

void FlyingLetter::dispose()
{
    if (isDisposed())
        return;
    // The tile must stop pointing here before the base tears the letter down.
    unbind();
    Letter::dispose();
}

} // namespace game
