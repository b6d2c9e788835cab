#pragma once

#include "platform/anim/Clock.h"
#include "platform/anim/DelayedCall.h"
#include "platform/anim/Ticker.h"
#include "platform/anim/Timeline.h"
#include "platform/anim/Tween.h"

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace platform {

// Drives tweens, timelines, delayed calls and timers from one clock. The frame loop calls
// advanceTime once a frame (or sync with its clock); tests step it by hand.
//
// Order within one advance: due calls run in order of due time, then of making; before each the
// tweens are brought to that moment, so a tween ending earlier in the frame ends first. Tweens
// run in the order they were added. Anything may be added, killed or completed from a callback;
// a tween added during an advance first moves in the next step, a call made during an advance
// with no delay runs in the next advance.
//
// Ownership: every tween, timeline, ticker, delayed call and timer has an owner (a tween's is its
// target unless setOwner says otherwise). The display tree hooks in with one call: a display
// object's dispose() calls Juggler::disposeOwner(this), which cancels everything of that owner in
// every juggler and the owner's deferred calls, without running a callback. Targets and owners
// given as shared pointers are also guarded weakly, so one destroyed without dispose is never
// written to or called back. A view that tweens a child either lets the child own it (the child's
// dispose ends it) or sets itself as owner.
//
//   auto t = juggler.tween(sprite, 0.3, ease::cubicInOut);       // shared_ptr or reference
//   t->to(property<&Sprite::x, &Sprite::setX>(*sprite), 120)
//       .to(property<&Sprite::alpha, &Sprite::setAlpha>(*sprite), 0)
//       .onComplete([this] { removeChild(sprite); });             // raw this: owner-bound
//   juggler.delayCall(this, 1.0, [this] { board->shuffle(); });
//   Timer timer(juggler, 1000); timer.onTimer([this] { tick(); }); timer.start();
class Juggler {
public:
    Juggler();
    Juggler(const Juggler&) = delete;
    Juggler& operator=(const Juggler&) = delete;
    ~Juggler();

    void advanceTime(double seconds);
    // Advances by the time the clock has moved since the last sync (nothing on the first).
    void sync(const Clock& clock);
    double elapsedTime() const { return time_; }
    // How many times advanceTime has run: callbacks of one frame see the same number.
    unsigned long long advanceCount() const { return advanceId_; }
    // True inside advanceTime (its callbacks and tweens run within it).
    bool advancing() const { return advancing_; }

    template <typename T>
    TweenPtr tween(const std::shared_ptr<T>& target, double duration, Easing easing = ease::standard)
    {
        auto t = Tween::create(target, duration, easing);
        add(t);
        return t;
    }
    template <typename T>
        requires PlainTarget<T>
    TweenPtr tween(T& target, double duration, Easing easing = ease::standard)
    {
        auto t = Tween::create(target, duration, easing);
        add(t);
        return t;
    }
    template <typename T>
    TimelinePtr timeline(T&& target)
    {
        auto t = Timeline::create(std::forward<T>(target));
        add(t);
        return t;
    }

    // Calls fn with the time passed on every advance until cancelled (kill) or the owner goes.
    template <typename T>
    TickerPtr onEachFrame(T&& owner, Ticker::Callback fn)
    {
        auto t = Ticker::create(std::forward<T>(owner), std::move(fn));
        add(t);
        return t;
    }

    // Runs fn after seconds; repeatCount runs in all at that interval (0: until cancelled).
    DelayedCallPtr delayCall(const void* owner, double seconds, DelayedCall::Callback fn, int repeatCount = 1);
    template <typename T>
    DelayedCallPtr delayCall(const std::shared_ptr<T>& owner, double seconds, DelayedCall::Callback fn,
                             int repeatCount = 1)
    {
        return schedule(owner.get(), std::static_pointer_cast<const void>(owner), true, seconds, std::move(fn),
                        repeatCount);
    }

    void add(const std::shared_ptr<Animatable>& a);
    void remove(Animatable& a) { detach(a); }
    bool contains(const Animatable& a) const { return a.juggler_ == this; }

    // Tweens and timelines whose target this is.
    void removeTweens(const void* target);
    // Each jumps to its end, runs its callbacks and leaves.
    void completeTweens(const void* target);
    // Also true for one still in its delay or paused.
    bool containsTweens(const void* target) const;
    // Tweens, timelines, delayed calls and timers of the owner, without callbacks.
    void removeByOwner(const void* owner);
    void removeDelayedCalls(const void* owner);
    bool containsDelayedCalls(const void* owner) const;
    // Everything.
    void purge();
    size_t activeCount() const;

    // Cancels the owner's work in every juggler and in every registered hook (the deferred-call
    // flush registers one). Display objects call it from dispose.
    static void disposeOwner(const void* owner);
    static void addDisposeHook(void (*hook)(const void* owner));

private:
    friend class Animatable;
    friend class DelayedCall;
    std::vector<std::shared_ptr<Animatable>> objects_;
    std::vector<DelayedCallPtr> calls_;
    double time_ = 0;
    std::optional<double> lastSync_;
    unsigned long long seq_ = 0;
    unsigned long long advanceId_ = 0;
    int depth_ = 0; // > 0 while lists are walked: removal only marks
    bool advancing_ = false;
    bool dirty_ = false;
    std::shared_ptr<Juggler*> self_;

    DelayedCallPtr schedule(const void* owner, std::weak_ptr<const void> guard, bool guarded, double seconds,
                            DelayedCall::Callback fn, int repeatCount);
    void detach(Animatable& a);
    void detach(DelayedCall& c);
    void advanceObjects(double dt);
    DelayedCall* nextDue(double until) const;
    void fire(DelayedCall& c);
    void compact();
};

} // namespace platform
