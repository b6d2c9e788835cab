#pragma once

#include "platform/anim/Animatable.h"
#include "platform/anim/Tween.h"

#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace platform {

class Timeline;
using TimelinePtr = std::shared_ptr<Timeline>;

// Legs played one after another: tweens, groups of tweens played together (the leg lasts as long
// as its longest tween), pauses and calls. Legs may be appended while it plays; they run when
// their turn comes. A leg's tween reads its start values when the leg begins, and again on each
// repeat of the timeline, so a sequence of to() legs follows on from itself.
class Timeline : public Animatable {
public:
    using Callback = std::function<void()>;

    template <typename T>
    static TimelinePtr create(const std::shared_ptr<T>& target)
    {
        return TimelinePtr(new Timeline(target.get(), std::static_pointer_cast<const void>(target), true));
    }
    template <typename T>
        requires PlainTarget<T>
    static TimelinePtr create(T& target)
    {
        return TimelinePtr(new Timeline(&target, {}, false));
    }

    Timeline& append(TweenPtr tween);
    Timeline& appendGroup(std::vector<TweenPtr> tweens);
    Timeline& appendDelay(double seconds);
    Timeline& appendCall(Callback call);

    Timeline& setDelay(double seconds);
    // Number of runs; 0 repeats for ever.
    Timeline& setRepeatCount(int count);
    Timeline& setRepeatDelay(double seconds);
    Timeline& setPaused(bool paused) { paused ? pause() : play(); return *this; }
    Timeline& onStart(Callback cb) { onStart_ = std::move(cb); return *this; }
    Timeline& onRepeat(Callback cb) { onRepeat_ = std::move(cb); return *this; }
    Timeline& onComplete(Callback cb) { onComplete_ = std::move(cb); return *this; }

    size_t legCount() const { return legs_.size(); }
    // Index of the leg playing now (legCount() once all have played).
    size_t currentLeg() const { return leg_; }
    int currentRun() const { return run_; }
    bool isStarted() const { return phase_ != Phase::Delay || run_ > 0; }
    bool isComplete() const { return phase_ == Phase::Done; }

    void complete() override;

protected:
    Timeline(const void* target, std::weak_ptr<const void> guard, bool guarded);
    void advance(double dt) override;
    void onReplay() override;

private:
    enum class Phase : unsigned char { Delay, Running, RepeatDelay, Done };
    struct Leg {
        std::vector<TweenPtr> tweens;
        double pause = 0;
        Callback call;
    };
    std::deque<Leg> legs_; // a deque, so legs appended from a callback leave the running one in place
    double delay_ = 0;
    int repeatCount_ = 1;
    double repeatDelay_ = 0;
    Phase phase_ = Phase::Delay;
    double wait_ = -1; // time left in the delay or repeat delay; < 0 before the first advance
    size_t leg_ = 0;
    double legTime_ = 0;
    int run_ = 0;
    Callback onStart_, onRepeat_, onComplete_;

    // Returns the time left over when the leg ends within dt, or a negative number.
    double stepLeg(Leg& leg, double dt);
    void beginRun();
    void finish();
};

} // namespace platform
