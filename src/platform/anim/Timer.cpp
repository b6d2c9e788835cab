/*
 * Counts the ticks of a juggler's delayed call in a shared State. The delayed call holds only a
 * weak pointer to that state, and a running tick holds a strong one, so a handler may destroy the
 * Timer without pulling the state from under its own tick.
 */
#include "platform/anim/Timer.h"

#include "platform/anim/Juggler.h"

#include <algorithm>

namespace platform {

struct Timer::State {
    State(Juggler* j, double d, int r, const void* o) : juggler(j), delayMs(d), repeatCount(r), owner(o) {}
    Juggler* juggler;
    double delayMs;
    int repeatCount;
    const void* owner;
    int count = 0;
    // Cleared by the destructor, so a tick in progress skips onComplete once its timer is gone.
    bool alive = true;
    Callback onTimer, onComplete;
    DelayedCallPtr call;
};

Timer::Timer(Juggler& juggler, double delayMs, int repeatCount, const void* owner)
    : state_(std::make_shared<State>(&juggler, std::max(0.0, delayMs), std::max(0, repeatCount), owner))
{
}

Timer::~Timer()
{
    stop();
    state_->alive = false;
}

void Timer::onTimer(Callback cb) { state_->onTimer = std::move(cb); }
void Timer::onTimerComplete(Callback cb) { state_->onComplete = std::move(cb); }

void Timer::start()
{
    if (running())
        return;
    std::weak_ptr<State> weak = state_;
    state_->call = state_->juggler->delayCall(
        state_->owner, state_->delayMs / 1000.0,
        [weak] {
            if (auto s = weak.lock())
                tick(s);
        },
        0);
}

void Timer::tick(const std::shared_ptr<State>& s)
{
    ++s->count;
    const bool last = s->repeatCount > 0 && s->count >= s->repeatCount;
    // The call is dropped before the handlers run. A start() inside onTimer then makes a new call,
    // and the check below takes that as a restart.
    if (last && s->call) {
        s->call->cancel();
        s->call.reset();
    }
    if (s->onTimer)
        s->onTimer();
    // The tick handler may have destroyed or restarted the timer.
    if (last && s->alive && !s->call && s->onComplete)
        s->onComplete();
}

void Timer::stop()
{
    if (state_->call) {
        state_->call->cancel();
        state_->call.reset();
    }
}

void Timer::reset()
{
    stop();
    state_->count = 0;
}

bool Timer::running() const { return state_->call && state_->call->isActive(); }
int Timer::currentCount() const { return state_->count; }
double Timer::delay() const { return state_->delayMs; }

void Timer::setDelay(double ms)
{
    state_->delayMs = std::max(0.0, ms);
    if (running()) {
        stop();
        start();
    }
}

int Timer::repeatCount() const { return state_->repeatCount; }
// Takes effect at the next tick: a count of 3 set after 5 ticks stops the timer on the sixth.
void Timer::setRepeatCount(int count) { state_->repeatCount = std::max(0, count); }

} // namespace platform
