/*
 * Moves a bat between letter tiles and plays its clips. flyToNewItem lets go of the old tile and
 * runs a timeline that ends in updateItem, which ties bat and tile to each other and snaps the bat
 * onto the cell. After that addDestination follows the tile's moves while a self-renewing timer
 * replays the resting clip. remove plays the death clip and ends in dispose, which unties the
 * tile. The tile is held weakly, so it is checked for being gone before use.
 */
#include "game/view/game/BlockingBat.h"

#include "core/utils/Random.h"
#include "game/view/game/GameAssets.h"
#include "game/view/game/Item.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Timeline.h"
#include "platform/anim/Tween.h"

#include <cmath>

namespace game {

using namespace platform;

namespace {

constexpr float HALF = Item::SLOT_SIZE / 2.0f;

Point cellCentre(int row, int column)
{
    // Columns run along x and rows along y: row 2, column 3 has its centre 3.5 slots across and
    // 2.5 slots down.
    return {column * float(Item::SLOT_SIZE) + HALF, row * float(Item::SLOT_SIZE) + HALF};
}

} // namespace

BlockingBat::BlockingBat(Juggler& juggler, spGameAssets assets, DisplayObjectContainer* container, Hooks hooks)
    : juggler_(juggler), assets_(GameAssets::orStandIn(std::move(assets))), container_(container), hooks_(std::move(hooks))
{
    setTouchable(false);
}

spBlockingBat BlockingBat::create(Juggler& juggler, spGameAssets assets, DisplayObjectContainer* container, Hooks hooks)
{
    auto bat = spBlockingBat(new BlockingBat(juggler, std::move(assets), container, std::move(hooks)));
    if (container)
        container->addChild(bat);
    return bat;
}

const std::string& BlockingBat::passengerChar() const
{
    static const std::string none;
    return none;
}

LetterTile* BlockingBat::currentTile() const
{
    // The tie counts only if the tile points back at this bat. A bat still flying in, or one
    // displaced by another, gets null here, so its unbind leaves the tile alone.
    auto t = tile_.lock();
    if (!t || t->isDisposed())
        return nullptr;
    auto* l = letterIn(t.get());
    return l && l->blockingBat() == this ? l : nullptr;
}

void BlockingBat::showClip(const std::string& prefix, bool loop)
{
    if (picture_)
        picture_->removeFromParent(true);
    picture_.reset();
    auto frames = assets_->getTextures(prefix);
    // Without frames picture_ stays null, which is why the other methods test it before playing
    // anything.
    if (frames.empty())
        return;
    picture_ = std::make_shared<MovieClip>(std::move(frames), 18.0f);
    picture_->setLoop(loop);
    picture_->setPivot(picture_->width() / 2, picture_->height() / 2);
    addChild(picture_);
    if (loop) {
        MovieClip* raw = picture_.get();
        raw->play();
        juggler_.onEachFrame(picture_, [raw](double dt) { raw->advanceTime(dt); });
    } else {
        picture_->stop();
    }
}

void BlockingBat::unbind()
{
    if (LetterTile* l = currentTile())
        l->setBlockingBat(nullptr);
    tile_.reset();
}

void BlockingBat::flyToNewItem(LetterTile* tile)
{
    if (!tile || !tile->isMovable() || removed_ || isDisposed())
        return;
    // Must be read before unbind, which clears the very tie it tests.
    const bool bound = currentTile() != nullptr;
    unbind();
    // Only a bat that has shown no clip yet starts from above the board; one redirected in
    // mid-flight goes on from where it is.
    if (!bound && !picture_)
        setPosition(0, -200);
    flying_ = true;
    tile_ = tile->shared_from_this();
    auto self = std::static_pointer_cast<BlockingBat>(shared_from_this());
    // Tweens left from an earlier move would fight the new timeline over x and y.
    juggler_.removeTweens(this);
    auto tl = Timeline::create(self);
    if (bound) {
        // It lets go of its tile: upright, a slide off the cell, then away.
        setRotation(0);
        auto slide = Tween::create(self, 0.4, ease::linear);
        slide->to(property<&DisplayObject::x, &DisplayObject::setX>(*this), x() + Item::SLOT_SIZE);
        slide->to(property<&DisplayObject::y, &DisplayObject::setY>(*this), y() + Item::SLOT_SIZE);
        tl->append(slide);
    }
    tl->appendCall([this] {
        showClip("gems/batFly_", true);
        assets_->playSound("batFly");
    });
    const Point to = cellCentre(tile->row(), tile->column());
    // The slide has not run yet, so its one-slot shift is added by hand to get the point where the
    // flight will begin.
    const float fromX = x() + (bound ? Item::SLOT_SIZE : 0), fromY = y() + (bound ? Item::SLOT_SIZE : 0);
    const double dx = to.x - fromX, dy = to.y - fromY;
    const double dist = std::hypot(dx, dy);
    // The path bends through a point 30% of the distance away from its middle, in a random
    // direction. Flying from (0, 0) to (100, 0) with an angle of 90 degrees, it passes through
    // (50, 30).
    const double a = core::Random::next() * 2 * M_PI;
    const CurvePoint mid{fromX + dx / 2 + std::cos(a) * 0.3 * dist, fromY + dy / 2 + std::sin(a) * 0.3 * dist};
    auto flight = Tween::create(self, 1.5, ease::cubicInOut);
    flight->along(property<&DisplayObject::x, &DisplayObject::setX>(*this),
                  property<&DisplayObject::y, &DisplayObject::setY>(*this), {mid, {to.x, to.y}});
    auto turn = Tween::create(self, 0.5, ease::linear);
    turn->to(property<&DisplayObject::rotation, &DisplayObject::setRotation>(*this), M_PI);
    turn->onStart([assets = assets_] { assets->playSound("batLand"); });
    tl->append(flight).append(turn);
    // A weak reference, so that the flight does not keep alive a tile cleared in the meantime; the
    // bat then dies on arrival.
    std::weak_ptr<BoardTile> target = tile_;
    tl->onComplete([this, target] {
        flying_ = false;
        auto t = target.lock();
        if (!t || t->removed() || t->isDisposed()) {
            remove();
            return;
        }
        updateItem(letterIn(t.get()));
    });
    juggler_.add(tl);
}

void BlockingBat::updateItem(LetterTile* tile)
{
    if (!tile || isDisposed())
        return;
    if (tile->removed() || tile->isDisposed()) {
        remove();
        return;
    }
    flying_ = false;
    // A later arrival takes the tile: the bat that sat there goes, with its lock.
    if (LetterPassenger* other = tile->blockingBat(); other && other != this)
        other->remove();
    tile_ = tile->shared_from_this();
    // From here currentTile() finds the tile. A bat just displaced sees another one here and will
    // not clear it when it is disposed.
    tile->setBlockingBat(this);
    showClip("gems/batIdle_", false);
    setRotation(static_cast<float>(M_PI));
    // The cell is read again on landing, as the tile may have moved since the flight was aimed.
    row_ = tile->row();
    column_ = tile->column();
    const Point c = cellCentre(row_, column_);
    setPosition(c.x, c.y);
    if (hooks_.landed)
        hooks_.landed(tile);
}

void BlockingBat::addDestination(int row, int column, double delay)
{
    if (removed_ || isDisposed())
        return;
    const Point to = cellCentre(row, column);
    // Measured from the last cell ordered, not from the current x and y, so it has to come before
    // row_ and column_ change. One cell takes MOVE_TIME, two cells in line take twice that.
    const double d = std::hypot(to.x - cellCentre(row_, column_).x, to.y - cellCentre(row_, column_).y);
    row_ = row;
    column_ = column;
    auto self = std::static_pointer_cast<BlockingBat>(shared_from_this());
    auto t = Tween::create(self, d / (Item::SLOT_SIZE / Item::MOVE_TIME), ease::linear);
    t->to(property<&DisplayObject::x, &DisplayObject::setX>(*this), to.x);
    t->to(property<&DisplayObject::y, &DisplayObject::setY>(*this), to.y);
    t->setDelay(delay);
    juggler_.add(t);
    if (picture_) {
        picture_->setCurrentFrame(0);
        GameAssets::playClipOnce(juggler_, picture_, nullptr);
    }
    // Starts the idle timer once only, since each idle call schedules the next and a second start
    // would run two chains side by side.
    if (!moved_) {
        moved_ = true;
        scheduleIdle();
    }
}

void BlockingBat::scheduleIdle()
{
    // The wait is 2 seconds plus up to about 2 more: a draw of 0.5 gives 3 seconds.
    idleCall_ = juggler_.delayCall(this, 2.0 + core::Random::next() * 2.0, [this] { idle(); });
}

void BlockingBat::idle()
{
    if (removed_ || isDisposed())
        return;
    if (picture_ && !flying_) {
        picture_->setCurrentFrame(0);
        GameAssets::playClipOnce(juggler_, picture_, nullptr);
    }
    scheduleIdle();
}

void BlockingBat::remove()
{
    if (removed_ || isDisposed())
        return;
    // Set before the hook runs, so a nested remove() returns at once and died is reported a single
    // time.
    removed_ = true;
    if (hooks_.died)
        hooks_.died();
    if (idleCall_)
        idleCall_->cancel();
    juggler_.removeTweens(this);
    showClip("gems/batDestroy_", false);
    if (!picture_) {
        dispose();
        return;
    }
    setRotation(0);
    const Point c = cellCentre(row_, column_);
    // The pivot is the picture's centre, so this rests its lower edge on the cell's lower edge: a
    // picture 20 taller than the slot is centred 10 above the cell's middle.
    setPosition(c.x, c.y + HALF - picture_->height() / 2);
    auto self = std::static_pointer_cast<BlockingBat>(shared_from_this());
    // The captured pointer keeps the bat alive until the clip has ended.
    GameAssets::playClipOnce(juggler_, picture_, [self] { self->dispose(); });
}

void BlockingBat::dispose()
{
    if (isDisposed())
        return;
    // Done first, so the letter does not go on pointing at a disposed bat.
    unbind();
    if (idleCall_)
        idleCall_->cancel();
    juggler_.removeTweens(this);
    Juggler::disposeOwner(this);
    Sprite::dispose();
}

} // namespace game
