/*
 * Counts seconds of active play and turns a full count into a coin bonus. onTick raises the count;
 * when the period is reached it stops the timer and asks for either the award or the alert. A
 * granted award leads to a delayed credit that resets the count and starts it again, a refused or
 * failed one to a delayed retry. onTouch and the idle check share lastActivity_, a tick number, to
 * resume and pause.
 */
#include "game/model/ActivePlayTimer.h"

#include "game/events/CoinsEvent.h"
#include "platform/anim/Juggler.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

using platform::Value;

namespace {

// Rounds to the nearest second: 299.6 gives 300, 0.4 gives 0. The checks come before the cast
// because converting NaN or a value outside int's range is undefined.
int wholeSeconds(double v)
{
    if (!std::isfinite(v) || v <= 0)
        return 0;
    return static_cast<int>(std::min(std::round(v), static_cast<double>(std::numeric_limits<int>::max())));
}

// Null, false, 0 and an empty text refuse the bonus; anything else grants it.
bool granted(const Value& answer) { return answer.toBoolean(); }

} // namespace

ActivePlayTimer::ActivePlayTimer(platform::Juggler& juggler, ActivePlayServices services)
    : juggler_(juggler), services_(std::move(services)), timer_(juggler_, 1000, 0, this)
{
    timer_.onTimer([this] { onTick(); });
}

ActivePlayTimer::~ActivePlayTimer() { juggler_.removeByOwner(this); }

int ActivePlayTimer::period() const { return services_.config ? wholeSeconds(services_.config("FREE_COINS_TIME")) : 0; }

int ActivePlayTimer::idle() const { return services_.config ? wholeSeconds(services_.config("FREE_COINS_IDLE_TIME")) : 0; }

double ActivePlayTimer::progress() const
{
    const int t = period();
    return t > 0 ? std::min(1.0, static_cast<double>(ticks_) / t) : 0.0;
}

bool ActivePlayTimer::due() const
{
    const int t = period();
    return t > 0 && ticks_ >= t;
}

int ActivePlayTimer::timeToNextCoins() const { return std::max(0, period() - ticks_); }

void ActivePlayTimer::restart()
{
    // A pending retry or credit belongs to the old count and must not act on the new one.
    juggler_.removeDelayedCalls(this);
    awarding_ = false;
    ticks_ = 0;
    lastActivity_ = 0;
    // Watching starts once per object, however often the count restarts. The callback can outlive
    // this object, so it holds only a weak reference to alive_.
    if (!watching_ && services_.watchTouches) {
        watching_ = true;
        std::weak_ptr<int> alive = alive_;
        services_.watchTouches([this, alive] {
            if (!alive.expired())
                onTouch();
        });
    }
    // Without a positive period there is no count to run.
    if (period() > 0)
        timer_.start();
    else
        timer_.stop();
}

void ActivePlayTimer::stop() { timer_.stop(); }

void ActivePlayTimer::onTouch()
{
    lastActivity_ = ticks_;
    // A touch resumes a count that paused for idleness, but a full count waits for its bonus.
    if (!timer_.running() && period() > 0 && !due())
        timer_.start();
}

void ActivePlayTimer::onTick()
{
    const int t = period();
    if (t <= 0) {
        timer_.stop();
        send(CoinsEvent::COINS_TICK);
        return;
    }
    ++ticks_;
    if (ticks_ >= t) {
        // The period may shrink in mid-count: at 250 ticks with a new period of 200, the next tick
        // sets 200.
        ticks_ = t;
        timer_.stop();
        const int next = services_.nextLevel ? services_.nextLevel() : 0;
        if (next > ALERT_LEVELS)
            awardActiveTimeBonus();
        else if (services_.requestAlert)
            services_.requestAlert();
    } else {
        // With a pause of 60 and the last touch at tick 100, the timer stops at tick 160.
        const int pause = idle();
        if (pause > 0 && ticks_ - lastActivity_ >= pause)
            timer_.stop();
    }
    send(CoinsEvent::COINS_TICK);
}

void ActivePlayTimer::awardActiveTimeBonus(Handler onResult, Handler onFault)
{
    if (!services_.award)
        return;
    awarding_ = true;
    juggler_.removeDelayedCalls(this);
    // The answer may come after this count is gone (a new locator, the end of the run).
    std::weak_ptr<int> alive = alive_;
    services_.award(
        [this, alive, onResult](const Value& answer) {
            if (alive.expired())
                return;
            // A refused answer schedules the retry in onAward, yet still goes to onResult; onFault
            // hears only of failed calls.
            onAward(answer);
            if (onResult)
                onResult(answer);
        },
        [this, alive, onFault](const Value& error) {
            if (alive.expired())
                return;
            onAwardFailed();
            if (onFault)
                onFault(error);
        });
}

void ActivePlayTimer::onAward(const Value& answer)
{
    awarding_ = false;
    if (!granted(answer)) {
        onAwardFailed();
        return;
    }
    send(CoinsEvent::COINS_DROP);
    juggler_.delayCall(this, CREDIT_DELAY, [this] { collectTimeBonus(); });
}

void ActivePlayTimer::onAwardFailed()
{
    awarding_ = false;
    // The count stays due; the award is asked for again rather than leaving it stuck.
    juggler_.removeDelayedCalls(this);
    // By the time this fires the count may have restarted or another award may be under way, hence
    // both checks.
    juggler_.delayCall(this, RETRY_DELAY, [this] {
        if (due() && !awarding_)
            awardActiveTimeBonus();
    });
}

void ActivePlayTimer::collectTimeBonus()
{
    if (services_.playSound)
        services_.playSound("freeCoins");
    if (services_.credit && services_.config)
        services_.credit(static_cast<int>(std::clamp(services_.config("FREE_COINS_VALUE"), -1e9, 1e9)));
    ticks_ = 0;
    lastActivity_ = 0;
    if (period() > 0)
        timer_.start();
}

void ActivePlayTimer::send(const char* type)
{
    if (!services_.dispatcher)
        return;
    CoinsEvent e(type);
    services_.dispatcher->dispatchEvent(e);
}

} // namespace game
