#pragma once

#include "platform/anim/Animatable.h"
#include "platform/anim/CurvePath.h"
#include "platform/anim/Easing.h"
#include "platform/anim/Property.h"

#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

namespace platform {

class Tween;
using TweenPtr = std::shared_ptr<Tween>;

// Moves numeric properties of one target from where they stand (or from given values) to given
// values over a duration, with an easing. Time runs as a position on the tween's whole length:
// delay, then repeatCount cycles of the duration separated by repeatDelay. With yoyo every second
// cycle runs backwards. reverse() plays back from where the tween stands to its start.
//
// Start values of to() are read when the tween starts (after its delay); from() writes its start
// value at once and runs to the value the property has when from() is called.
class Tween : public Animatable {
public:
    using Callback = std::function<void()>;

    // A free tween, for a timeline or a later Juggler::add.
    template <typename T>
    static TweenPtr create(const std::shared_ptr<T>& target, double duration, Easing easing = ease::standard)
    {
        return TweenPtr(new Tween(target.get(), std::static_pointer_cast<const void>(target), true, duration, easing));
    }
    template <typename T>
        requires PlainTarget<T>
    static TweenPtr create(T& target, double duration, Easing easing = ease::standard)
    {
        return TweenPtr(new Tween(&target, {}, false, duration, easing));
    }

    Tween& to(Property p, double end);
    Tween& from(Property p, double start);
    Tween& fromTo(Property p, double start, double end);
    // Along a smooth curve from where x and y stand through every point, the last being the end.
    Tween& along(Property x, Property y, std::vector<CurvePoint> points);
    // The same path backwards: starts at once at the last point and ends where x and y stand now.
    Tween& alongFrom(Property x, Property y, std::vector<CurvePoint> points);

    Tween& setDuration(double seconds);
    Tween& setEasing(Easing easing) { easing_ = easing; return *this; }
    Tween& setDelay(double seconds);
    // Number of cycles; 0 repeats for ever.
    Tween& setRepeatCount(int count);
    Tween& setRepeatDelay(double seconds);
    Tween& setYoyo(bool yoyo) { yoyo_ = yoyo; return *this; }
    Tween& setPaused(bool paused) { paused ? pause() : play(); return *this; }
    Tween& onStart(Callback cb) { onStart_ = std::move(cb); return *this; }
    Tween& onUpdate(Callback cb) { onUpdate_ = std::move(cb); return *this; }
    Tween& onRepeat(Callback cb) { onRepeat_ = std::move(cb); return *this; }
    Tween& onComplete(Callback cb) { onComplete_ = std::move(cb); return *this; }

    double duration() const { return duration_; }
    double delay() const { return delay_; }
    int repeatCount() const { return repeatCount_; }
    double repeatDelay() const { return repeatDelay_; }
    bool yoyo() const { return yoyo_; }
    Easing easing() const { return easing_; }
    // Seconds into the tween's whole length (delay included); infinity for a tween without end.
    double position() const { return pos_; }
    double totalLength() const { return total_; }
    // Seconds still to play in the present direction.
    double remaining() const;
    bool isStarted() const { return started_; }
    bool isComplete() const { return done_; }
    bool isReversed() const { return backward_; }
    // Linear progress of the present cycle, 0..1, after yoyo.
    double ratio() const { return ratio_; }

    // Plays backwards from where it stands to its start, then completes.
    void reverse();
    // Back to the beginning (delay included), playing forwards.
    void restart();
    void complete() override;

protected:
    Tween(const void* target, std::weak_ptr<const void> guard, bool guarded, double duration, Easing easing);
    void advance(double dt) override;
    void onReplay() override;

private:
    friend class Timeline;
    enum class Mode : unsigned char { To, From, FromTo };
    struct Channel {
        Property prop;
        double start;
        double end;
        Mode mode;
    };
    struct Path {
        Property x, y;
        CurvePath curve;
        bool fixedStart;
    };

    std::vector<Channel> channels_;
    std::unique_ptr<Path> path_;
    double duration_;
    Easing easing_;
    double delay_ = 0;
    int repeatCount_ = 1;
    double repeatDelay_ = 0;
    bool yoyo_ = false;
    double pos_ = 0;
    double ratio_ = 0;
    bool started_ = false;
    bool done_ = false;
    bool backward_ = false;
    Callback onStart_, onUpdate_, onRepeat_, onComplete_;

    double total_ = 0;
    void measure();
    int cycleAt(double pos) const;
    double ratioAt(double pos) const;
    void begin();
    void apply(double ratio);
    void finish();
    // Rewinds without touching the juggler (timelines replay their legs this way).
    void rewind();
};

} // namespace platform
