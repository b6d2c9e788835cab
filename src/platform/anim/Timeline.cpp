/*
 * Plays legs in order, handing each one the frame time its predecessor left over, so one long step
 * can cross several legs and runs. advance() waits out the delay, beginRun() resets the leg
 * position, stepLeg() plays one leg and finish() ends the last run. Callbacks may replay the
 * timeline from inside; a copy of serial_ taken on entry shows this, and the outer call then
 * returns without touching the new state.
 */
#include "platform/anim/Timeline.h"

#include <algorithm>

namespace platform {

Timeline::Timeline(const void* target, std::weak_ptr<const void> guard, bool guarded)
    : Animatable(target, std::move(guard), guarded)
{
}

Timeline& Timeline::append(TweenPtr tween)
{
    if (tween)
        appendGroup({std::move(tween)});
    return *this;
}

Timeline& Timeline::appendGroup(std::vector<TweenPtr> tweens)
{
    // Null entries are dropped. A group left empty plays as a pause of zero seconds, since
    // stepLeg() tells the kinds of leg apart by their contents.
    std::erase(tweens, nullptr);
    for (TweenPtr& t : tweens)
        t->kill(); // a leg plays only through its timeline
    Leg leg;
    leg.tweens = std::move(tweens);
    legs_.push_back(std::move(leg));
    return *this;
}

Timeline& Timeline::appendDelay(double seconds)
{
    Leg leg;
    leg.pause = std::max(0.0, seconds);
    legs_.push_back(std::move(leg));
    return *this;
}

Timeline& Timeline::appendCall(Callback call)
{
    Leg leg;
    leg.call = call ? std::move(call) : Callback([] {});
    legs_.push_back(std::move(leg));
    return *this;
}

Timeline& Timeline::setDelay(double seconds)
{
    delay_ = std::max(0.0, seconds);
    return *this;
}

Timeline& Timeline::setRepeatCount(int count)
{
    repeatCount_ = std::max(0, count);
    return *this;
}

Timeline& Timeline::setRepeatDelay(double seconds)
{
    repeatDelay_ = std::max(0.0, seconds);
    return *this;
}

void Timeline::beginRun()
{
    phase_ = Phase::Running;
    leg_ = 0;
    legTime_ = 0;
    // The first run finds the tweens as they were appended, or already rewound by onReplay();
    // later runs must rewind them here.
    if (run_ > 0)
        for (Leg& leg : legs_)
            for (TweenPtr& t : leg.tweens)
                t->rewind();
}

double Timeline::stepLeg(Leg& leg, double dt)
{
    if (leg.call) {
        leg.call();
        return dt;
    }
    if (leg.tweens.empty()) {
        if (legTime_ + dt < leg.pause) {
            legTime_ += dt;
            return -1;
        }
        // With a pause of 0.5 s, 0.4 s of it already waited and a dt of 0.25, 0.15 s is left for
        // the next leg.
        const double left = dt - (leg.pause - legTime_);
        legTime_ = 0;
        return left;
    }
    // Measured before the tweens move, because remaining() shrinks as they play. With 0.2 s and
    // 0.3 s to go and a dt of 0.5, the leg leaves 0.2 s over.
    double longest = 0;
    for (const TweenPtr& t : leg.tweens)
        longest = std::max(longest, t->remaining());
    // Index loop: a tween's callback may append to this leg's timeline, never to this leg.
    for (size_t i = 0; i < leg.tweens.size(); ++i) {
        Tween& t = *leg.tweens[i];
        if (!t.isComplete())
            t.advance(dt);
    }
    // A tween whose target is gone never becomes complete, so it is counted as ended; otherwise it
    // would hold up the leg for ever.
    for (const TweenPtr& t : leg.tweens)
        if (!t->isComplete() && !t->targetGone())
            return -1;
    return std::max(0.0, dt - longest);
}

void Timeline::advance(double dt)
{
    if (isPaused() || phase_ == Phase::Done)
        return;
    if (targetGone()) {
        kill();
        return;
    }
    const unsigned s = serial_;
    // The delay is taken over at the first advance, so setDelay() has no effect on a wait that has
    // already begun.
    if (wait_ < 0)
        wait_ = delay_;
    // Tells whether a delay or a leg has used up time since the last repeat.
    bool consumedNothing = true;
    while (true) {
        if (phase_ == Phase::Delay || phase_ == Phase::RepeatDelay) {
            if (wait_ > dt) {
                wait_ -= dt;
                return;
            }
            dt -= wait_;
            if (wait_ > 0)
                consumedNothing = false;
            wait_ = 0;
            const bool first = phase_ == Phase::Delay;
            beginRun();
            if (first && onStart_) {
                onStart_();
                if (serial_ != s)
                    return;
            }
        }
        // The size is read again on each turn, so legs appended by a callback are still played in
        // this run.
        while (leg_ < legs_.size()) {
            const double before = dt;
            const double left = stepLeg(legs_[leg_], dt);
            if (serial_ != s)
                return;
            if (left < 0)
                return;
            if (left < before)
                consumedNothing = false;
            dt = left;
            ++leg_;
            legTime_ = 0;
        }
        ++run_;
        // Compared with >=, so a count lowered during play ends the timeline after the current
        // run.
        if (repeatCount_ != 0 && run_ >= repeatCount_) {
            finish();
            return;
        }
        if (onRepeat_) {
            onRepeat_();
            if (serial_ != s)
                return;
        }
        phase_ = Phase::RepeatDelay;
        wait_ = repeatDelay_;
        // An endless timeline that takes no time would spin here; it runs once a frame instead.
        if (consumedNothing && repeatDelay_ <= 0)
            return;
        consumedNothing = true;
    }
}

void Timeline::finish()
{
    // The state is final before the callback runs, so a replay started in onComplete_ is not
    // undone afterwards.
    phase_ = Phase::Done;
    leaveJuggler();
    if (onComplete_)
        onComplete_();
}

// Finishes the current run and skips any further repeats. Remaining calls are made and remaining
// tweens completed in leg order, while pauses take no time.
void Timeline::complete()
{
    if (phase_ == Phase::Done)
        return;
    if (targetGone()) {
        kill();
        return;
    }
    const unsigned s = serial_;
    if (phase_ != Phase::Running) {
        const bool first = phase_ == Phase::Delay;
        beginRun();
        if (first && onStart_) {
            onStart_();
            if (serial_ != s)
                return;
        }
    }
    while (leg_ < legs_.size()) {
        Leg& leg = legs_[leg_];
        if (leg.call)
            leg.call();
        for (size_t i = 0; i < leg.tweens.size() && serial_ == s; ++i)
            leg.tweens[i]->complete();
        if (serial_ != s)
            return;
        ++leg_;
    }
    ++run_;
    finish();
}

void Timeline::onReplay()
{
    // A timeline still in progress keeps its place. A finished one starts over, and wait_ returns
    // to -1 so that the delay is waited again.
    if (phase_ == Phase::Done) {
        ++serial_;
        phase_ = Phase::Delay;
        wait_ = -1;
        run_ = 0;
        leg_ = 0;
        legTime_ = 0;
        for (Leg& leg : legs_)
            for (TweenPtr& t : leg.tweens)
                t->rewind();
    }
}

} // namespace platform
