#include "game/view/game/FlyingLetter.h"

#include "core/utils/Random.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Tween.h"

#include <cmath>

namespace game {

using namespace platform;

FlyingLetter::FlyingLetter(Juggler& juggler, DisplayObjectContainer* container, spLetterModel letter)
    : Letter(juggler, container, FLYING_LETTER_TYPE, -1, -1, std::move(letter))
{
    setTouchable(false);
}

Letter* FlyingLetter::currentTile() const
{
    auto t = tile_.lock();
    if (!t || t->isDisposed())
        return nullptr;
    auto* l = dynamic_cast<Letter*>(t.get());
    return l && l->flyingLetter() == this ? l : nullptr;
}

void FlyingLetter::unbind()
{
    if (Letter* l = currentTile())
        l->setFlyingLetter(nullptr);
    tile_.reset();
}

void FlyingLetter::flyToNewItem(Letter* tile)
{
    if (!tile || tile->type() != NORMAL_TYPE || isDisposed())
        return;
    unbind();
    flying_ = true;
    std::weak_ptr<Item> target = std::static_pointer_cast<Item>(tile->shared_from_this());
    auto self = std::static_pointer_cast<Item>(shared_from_this());
    const double tx = tile->column() * SLOT_SIZE, ty = tile->row() * SLOT_SIZE;
    const double dx = tx - x(), dy = ty - y(), dist = std::hypot(dx, dy);
    const double a = core::Random::next() * 2 * M_PI;
    const CurvePoint mid{x() + dx / 2 + std::cos(a) * 0.3 * dist, y() + dy / 2 + std::sin(a) * 0.3 * dist};
    juggler_.removeTweens(this);
    auto flight = Tween::create(self, 2.0, ease::cubicInOut);
    flight->along(property<&DisplayObject::x, &DisplayObject::setX>(*this),
                  property<&DisplayObject::y, &DisplayObject::setY>(*this), {mid, {tx, ty}});
    flight->to(property<&DisplayObject::scaleX, &DisplayObject::setScaleX>(*this), tile->scaleX());
    flight->to(property<&DisplayObject::scaleY, &DisplayObject::setScaleY>(*this), tile->scaleY());
    flight->onComplete([this, target] {
        flying_ = false;
        auto t = target.lock();
        auto* l = dynamic_cast<Letter*>(t.get());
        // A tile gone or changed meanwhile cannot take it.
        if (!l || l->removed() || l->isDisposed() || l->type() != NORMAL_TYPE) {
            dispose();
            return;
        }
        // A later arrival takes the tile: the letter that rode there goes.
        if (LetterPassenger* other = l->flyingLetter(); other && other != this)
            other->dispose();
        tile_ = t;
        l->setFlyingLetter(this);
        const int r = l->row(), c = l->column();
        row_ = r;
        column_ = c;
        if (std::abs(x() - c * SLOT_SIZE) > 0.5 || std::abs(y() - r * SLOT_SIZE) > 0.5) {
            row_ = static_cast<int>(std::round(y() / SLOT_SIZE));
            column_ = static_cast<int>(std::round(x() / SLOT_SIZE));
            Item::addDestination(r, c);
        }
    });
    juggler_.add(flight);
}

void FlyingLetter::addDestination(int row, int column, double delay)
{
    Item::addDestination(row, column, delay);
}

void FlyingLetter::remove() { dispose(); }

void FlyingLetter::dispose()
{
    if (isDisposed())
        return;
    unbind();
    Letter::dispose();
}

} // namespace game
