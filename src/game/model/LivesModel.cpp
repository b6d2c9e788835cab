#include "game/model/LivesModel.h"

#include "core/managers/StorageManager.h"
#include "core/utils/StringUtil.h"
#include "game/events/LifeEvent.h"
#include "game/model/LivesRecord.h"
#include "game/model/ServerCalls.h"
#include "platform/anim/Juggler.h"
#include "platform/device/Notifications.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <cmath>

namespace game {

using platform::Value;

LivesModel::LivesModel(platform::Juggler& juggler)
    : juggler_(juggler), livesTimer_(juggler_, 1000, 0, this)
{
    livesTimer_.onTimer([this] { onTick(); });
}

// A missing or non-positive setting means lives do not refill by time.
double LivesModel::freeLifeTime() const
{
    const double t = services_.configNumber("FREE_LIFE_TIME");
    return t > 0 ? t : 0;
}

// Seconds added a tick at a time drift below the whole number they should reach; a life that is
// whole but for rounding counts as whole.
double LivesModel::snapped(double lives)
{
    const double whole = std::ceil(lives);
    return whole - lives < 1e-9 ? whole : lives;
}

// Whole seconds of a time worked out from fractions, without losing one to rounding.
int LivesModel::wholeSeconds(double seconds)
{
    return seconds > 0 ? static_cast<int>(seconds + 1e-6) : 0;
}

double LivesModel::runTime() const { return juggler_.elapsedTime(); }

void LivesModel::loadLives(const Value& record)
{
    if (!record.isObject() && !record.isNullish())
        services_.warn(std::string("LivesModel: a lives record that is a ") + record.typeName() +
                       "; a new player's lives are taken");
    const LivesRecord r(record.isObject() ? record : Value());
    if (!std::isfinite(r.lives))
        services_.warn("LivesModel: lives that are not a number count as 0");
    lives_ = std::isfinite(r.lives) && r.lives > 0 ? r.lives : 0;
    lifeSlots_ = std::max(0, r.lifeSlots);
    unlimitedLivesTimeLeft_ = std::max(0, r.freeLives);

    if (r.timeStamp.isNumber()) {
        // A clock set back since the stamp counts as no time away.
        const double away = std::floor((services_.nowMs() - r.timeStamp.toNumber()) / 1000.0);
        double elapsed = std::isfinite(away) && away > 0 ? away : 0;
        // Unlimited lives end at a point in time: the time away uses them up first, and only
        // what lies after their end refills.
        const double used = std::min<double>(elapsed, unlimitedLivesTimeLeft_);
        unlimitedLivesTimeLeft_ -= static_cast<int>(used);
        elapsed -= used;
        const double flt = freeLifeTime();
        if (flt > 0 && lives_ < lifeSlots_)
            lives_ = std::min<double>(lifeSlots_, snapped(lives_ + elapsed / flt));
    }

    // The time up to now is accounted for by the record.
    lastTickTime_ = runTime();
    if (hasUnlimitedLives() || lives_ < lifeSlots_)
        livesTimer_.start();
    else {
        livesTimer_.stop();
        lastTickTime_.reset();
    }
    updateSO();
    send(LifeEvent::LIVES_CHANGE);
    updateLivesNotification();
}

void LivesModel::onTick()
{
    const double now = runTime();
    const double elapsed = lastTickTime_ ? std::max(0.0, now - *lastTickTime_) : 1.0;
    lastTickTime_ = now;

    if (hasUnlimitedLives()) {
        if (--unlimitedLivesTimeLeft_ <= 0) {
            unlimitedLivesTimeLeft_ = 0;
            send(LifeEvent::LIVES_CHANGE);
        }
    } else if (lives_ < lifeSlots_) {
        const double before = std::floor(lives_);
        const double flt = freeLifeTime();
        if (flt > 0)
            lives_ = std::min<double>(lifeSlots_, snapped(lives_ + elapsed / flt));
        if (std::floor(lives_) > before)
            send(LifeEvent::LIVES_CHANGE);
        livesTimer_.start();
    } else {
        // Time spent with full lives never counts towards a later life.
        livesTimer_.stop();
        lastTickTime_.reset();
    }
    send(LifeEvent::LIVES_TICK);
}

void LivesModel::removeLife()
{
    if (hasUnlimitedLives() || lives_ < 1)
        return;
    lives_ -= 1;
    send(LifeEvent::LIVES_CHANGE);
    onTick();
    updateSO();
    ServerCalls(services_.queue).removeLife();
    updateLivesNotification();
}

void LivesModel::addLife()
{
    if (hasUnlimitedLives() || lives_ >= lifeSlots_)
        return;
    lives_ = std::min<double>(lifeSlots_, lives_ + 1);
    send(LifeEvent::LIVES_CHANGE);
    onTick();
    updateSO();
    ServerCalls(services_.queue).addLife();
    updateLivesNotification();
}

int LivesModel::fullLives() const
{
    return hasUnlimitedLives() ? 1 : static_cast<int>(std::floor(lives_));
}

int LivesModel::timeToNextLife() const
{
    const double fraction = lives_ - std::floor(lives_);
    return wholeSeconds(freeLifeTime() * (1 - fraction));
}

std::string LivesModel::timeLeftForUnlimitedLives() const
{
    const int left = unlimitedLivesTimeLeft_;
    if (left >= 86400)
        return services_.text("timeLeft_days", {std::to_string(left / 86400)});
    if (left >= 3600)
        return services_.text("timeLeft_hours", {std::to_string(left / 3600)});
    return core::StringUtil::mmssFormatTime(left);
}

void LivesModel::send(const char* type)
{
    if (!services_.dispatcher)
        return;
    LifeEvent e(type);
    services_.dispatcher->dispatchEvent(e);
}

// freeLives with timeStamp fixes the end of unlimited lives as a point in time, so the pair is
// always written together.
void LivesModel::updateSO()
{
    if (!services_.storage)
        return;
    Value account = services_.storage->userData();
    Value record = account.get("lives");
    if (!record.isObject()) {
        record = Value::object();
        account.set("lives", record);
    }
    record.set("lives", lives_);
    record.set("lifeSlots", lifeSlots_);
    record.set("freeLives", unlimitedLivesTimeLeft_);
    record.set("timeStamp", services_.nowMs());
    services_.storage->flushData();
}

void LivesModel::updateLivesNotification()
{
    platform::Notifications* bridge = services_.notifications;
    if (!bridge)
        return;
    bridge->cancel(FULL_LIVES_NOTIFICATION);
    if (lives_ >= lifeSlots_)
        return;
    platform::LocalNotification n;
    n.id = FULL_LIVES_NOTIFICATION;
    n.delaySeconds = wholeSeconds((lifeSlots_ - lives_) * freeLifeTime());
    n.title = services_.text("full_lives_notification_title");
    n.text = services_.text("full_lives_notification_message");
    n.actionLabel = services_.text("full_lives_notification_label");
    bridge->schedule(n);
}

} // namespace game
