/*
 * Shows a lock at its level's place on the map and turns a press on it into the next unlocked
 * area. Everything hangs on setActive: activation builds the pieces that do not exist yet and
 * starts the wobble, deactivation tears them all down through clearPieces, and dispose goes the
 * same way. A press runs openZone, which changes the user model and then announces it through the
 * dispatcher. The lock after the last level gets a single untouchable picture and no press
 * handler.
 */
#include "game/view/map/MapLock.h"

#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/DisplayUtil.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/UserEvent.h"
#include "game/model/UserModel.h"
#include "game/view/map/MapLevel.h"
#include "platform/anim/Juggler.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <cmath>

namespace game {

MapLock::MapLock(ViewServices services, std::shared_ptr<LockVO> lockVO, bool lastLock)
    : services_(std::move(services)), lockVO_(std::move(lockVO)), lastLock_(lastLock)
{
    // Reads the members, since the parameter has been moved from by now. Without a lock record the
    // place is worked out from a zero point and level 0.
    const platform::Point at = MapLevel::placeOf(lockVO_ ? lockVO_->pos : platform::Point{}, levelNo());
    setPosition(at.x, at.y);
    setVisible(false);
}

MapLock::~MapLock()
{
    // A virtual call made in a destructor stays in this class, so the pieces are cleared here even
    // when nobody disposed the lock.
    if (!isDisposed())
        dispose();
}

int MapLock::priceOf(int value)
{
    // A positive value opens without a charge; 0 or less goes through the purchase of nothing, so a
    // negative value neither pays coins out nor makes the purchase refuse.
    (void)value;
    return 0;
}

void MapLock::setActive(bool active)
{
    active_ = active;
    setVisible(active);
    if (!active) {
        clearPieces();
        return;
    }
    if (lastLock_) {
        if (!lock_) {
            lock_ = std::make_shared<platform::Image>(services_.texture("moreLevels"));
            lock_->setTouchable(false);
            lock_->setPosition(-std::floor(lock_->width() / 2), -std::floor(lock_->height() / 2));
            addChild(lock_);
        }
        return;
    }
    if (!lock_) {
        lock_ = std::make_shared<platform::Image>(services_.texture("lock"));
        addChild(lock_);
        // The zone opens as the finger comes down, also when it goes on to drag the map.
        core::TouchActions actions;
        actions.onPress = [this](const auto&) { openZone(); };
        core::DisplayUtil::addTouchAction(lock_.get(), actions);
    }
    if (!txtUnlock_) {
        txtUnlock_ = core::DisplayUtil::createTextFieldFromStyle(core::LayoutManager::askStyle("MapLock.txtUnlock"));
        txtUnlock_->setText(services_.text("map_unlock"));
        txtUnlock_->setTouchable(false);
        // Only x is computed, the y from the style stays. A caption 101 wide gives 50.5, floored
        // to 50, so it starts at x -50.
        txtUnlock_->setPosition(-std::floor(txtUnlock_->width() / 2), txtUnlock_->y());
        addChild(txtUnlock_);
    }
    if (!arrow_) {
        const platform::Point at = core::LayoutManager::askPoint("MapLevel.arrow").value_or(platform::Point{0, -120});
        // An angle that does not come out as a finite number counts as 0.
        const double angle = core::LayoutManager::ask("MapLevel.arrow.angle").toNumber();
        arrow_ = core::DisplayUtil::showArrow(services_.texture("mapArrow"), at, std::isfinite(angle) ? angle : 0);
        arrow_->setTouchable(false);
        addChild(arrow_);
    }
    // A second activation restarts the wobble instead of adding one.
    if (wobble_)
        wobble_->kill();
    // Rotation and scale left by a killed wobble are undone before the size is read for the pivot.
    // With the pivot in the middle and the position at 0,0, the padlock turns about the sprite's
    // own origin.
    lock_->setRotation(0);
    lock_->setScale(1);
    lock_->setPivot(std::floor(lock_->width() / 2), std::floor(lock_->height() / 2));
    lock_->setPosition(0, 0);
    wobble_ = core::DisplayUtil::jiggle(lock_);
}

void MapLock::clearPieces()
{
    if (wobble_) {
        wobble_->kill();
        wobble_.reset();
    }
    auto& j = services_.jug();
    if (arrow_) {
        j.removeTweens(arrow_.get());
        arrow_->removeFromParent(true);
        arrow_.reset();
    }
    if (lock_) {
        j.removeTweens(lock_.get());
        core::DisplayUtil::reset(lock_.get());
        // The press action holds a bare pointer to this lock, so it is taken off before the
        // picture is let go.
        core::DisplayUtil::clearTouchActions(lock_.get());
        lock_->removeFromParent(true);
        lock_.reset();
    }
    if (txtUnlock_) {
        txtUnlock_->removeFromParent(true);
        txtUnlock_.reset();
    }
}

void MapLock::openZone()
{
    if (!active_ || lastLock_)
        return;
    UserModel* user = services_.models.user;
    platform::EventDispatcher* d = services_.dispatcher;
    if (!user || !d)
        return;
    const int value = lockVO_ ? lockVO_->value : 0;
    if (value <= 0 && !user->buyValue(priceOf(value))) {
        OpenAlertEvent e = OpenAlertEvent::noCurrency(UserModel::COINS_CURRENCY);
        d->dispatchEvent(e);
        return;
    }
    // The area is raised before the event goes out, so listeners that read the user model already
    // find the new one.
    user->unlockArea(user->lastUnlockedArea() + 1);
    UserEvent e(UserEvent::USER_LOCK_REMOVED);
    d->dispatchEvent(e);
}

void MapLock::dispose()
{
    if (isDisposed())
        return;
    // Needs the services and the children, so it runs before the base class disposes the sprite.
    setActive(false);
    lockVO_.reset();
    Sprite::dispose();
}

} // namespace game
