/*
 * Keeps a single position on a line made of delay, cycles and repeat delays, and derives the cycle
 * and ratio from it. advance() and complete() move the position; begin() fixes the start values
 * once, apply() writes the eased values and finish() ends the tween. The setters that change the
 * line's length call measure() to keep the total current. After callbacks serial_ is compared with
 * a copy taken on entry, so a rewind or reverse made inside one stops the outer call.
 */
#include "platform/anim/Tween.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr double kForever = std::numeric_limits<double>::infinity();
// Seconds within which a position counts as having reached its end.
constexpr double kSnap = 1e-9;
}

Tween::Tween(const void* target, std::weak_ptr<const void> guard, bool guarded, double duration, Easing easing)
    : Animatable(target, std::move(guard), guarded), duration_(std::max(0.0, duration)), easing_(easing)
{
    measure();
}

Tween& Tween::to(Property p, double end)
{
    if (p.valid())
        channels_.push_back({p, 0, end, Mode::To});
    return *this;
}

Tween& Tween::from(Property p, double start)
{
    if (p.valid()) {
        // The present value is read as the end before the next line overwrites it.
        channels_.push_back({p, start, p.read(), Mode::From});
        p.write(start);
    }
    return *this;
}

Tween& Tween::fromTo(Property p, double start, double end)
{
    if (p.valid()) {
        channels_.push_back({p, start, end, Mode::FromTo});
        p.write(start);
    }
    return *this;
}

Tween& Tween::along(Property x, Property y, std::vector<CurvePoint> points)
{
    if (!x.valid() || !y.valid() || points.empty())
        return *this;
    // The present place becomes the first point, and begin() moves it to wherever x and y stand by
    // then.
    points.insert(points.begin(), CurvePoint{x.read(), y.read()});
    path_ = std::make_unique<Path>(Path{x, y, CurvePath(std::move(points)), false});
    return *this;
}

Tween& Tween::alongFrom(Property x, Property y, std::vector<CurvePoint> points)
{
    if (!x.valid() || !y.valid() || points.empty())
        return *this;
    // Standing at P with points A and B, the curve runs B, A, P, and x and y jump to B at once.
    std::reverse(points.begin(), points.end());
    points.push_back({x.read(), y.read()});
    x.write(points.front().x);
    y.write(points.front().y);
    path_ = std::make_unique<Path>(Path{x, y, CurvePath(std::move(points)), true});
    return *this;
}

Tween& Tween::setDuration(double seconds)
{
    duration_ = std::max(0.0, seconds);
    measure();
    return *this;
}

Tween& Tween::setDelay(double seconds)
{
    delay_ = std::max(0.0, seconds);
    measure();
    return *this;
}

Tween& Tween::setRepeatCount(int count)
{
    repeatCount_ = std::max(0, count);
    measure();
    return *this;
}

Tween& Tween::setRepeatDelay(double seconds)
{
    repeatDelay_ = std::max(0.0, seconds);
    measure();
    return *this;
}

void Tween::measure()
{
    // Repeating for ever with nothing to repeat would never let a frame end: it counts as one run.
    const bool endless = repeatCount_ == 0 && duration_ + repeatDelay_ > 0;
    const int n = std::max(1, repeatCount_);
    // No repeat delay follows the last cycle: a delay of 1, three cycles of 2 and a repeat delay
    // of 0.5 make 1 + 6 + 1 = 8 s.
    total_ = endless ? kForever : delay_ + n * duration_ + (n - 1) * repeatDelay_;
}

double Tween::remaining() const
{
    if (done_)
        return 0;
    // Backward play stops where the delay ends, so the delay is not counted.
    if (backward_)
        return std::max(0.0, pos_ - delay_);
    return totalLength() - pos_;
}

int Tween::cycleAt(double pos) const
{
    const double total = totalLength();
    const int last = total == kForever ? std::numeric_limits<int>::max() : std::max(1, repeatCount_) - 1;
    if (pos >= total)
        return last;
    // A repeat delay belongs to the cycle before it. With delay 1, duration 2 and repeat delay
    // 0.5, position 3.4 is still cycle 0 and 3.5 begins cycle 1.
    const double p = pos - delay_;
    const double period = duration_ + repeatDelay_;
    if (p <= 0 || period <= 0)
        return 0;
    const double c = std::floor(p / period);
    // Compared as a double first, so a cycle number too large for int is never cast.
    return c >= last ? last : static_cast<int>(c);
}

double Tween::ratioAt(double pos) const
{
    const int c = cycleAt(pos);
    double r;
    if (pos >= totalLength()) {
        r = 1.0;
    } else {
        const double p = pos - delay_;
        if (p <= 0)
            return 0;
        // The cap holds the ratio at the cycle's end during a repeat delay. In the same example
        // position 4 is 0.5 s into cycle 1, which gives 0.25, or 0.75 with yoyo.
        const double within = std::min(p - c * (duration_ + repeatDelay_), duration_);
        r = duration_ > 0 ? within / duration_ : 1.0;
    }
    if (yoyo_ && (c & 1))
        r = 1.0 - r;
    return r;
}

void Tween::begin()
{
    // Set before onStart_ is called, so a complete() made there does not begin the tween a second
    // time.
    started_ = true;
    for (Channel& c : channels_)
        if (c.mode == Mode::To)
            c.start = c.prop.read();
    if (path_ && !path_->fixedStart)
        path_->curve.setStart({path_->x.read(), path_->y.read()});
    if (onStart_)
        onStart_();
}

void Tween::apply(double r)
{
    ratio_ = r;
    const double e = easing_(r);
    for (const Channel& c : channels_)
        c.prop.write(c.start + (c.end - c.start) * e);
    // Written after the channels, so the path wins where both move the same property.
    if (path_) {
        const CurvePoint p = path_->curve.at(e);
        path_->x.write(p.x);
        path_->y.write(p.y);
    }
}

void Tween::finish()
{
    // Marked done and taken off the juggler first, so that onComplete_ can start the tween again.
    done_ = true;
    leaveJuggler();
    if (onComplete_)
        onComplete_();
}

void Tween::advance(double dt)
{
    if (isPaused() || done_)
        return;
    if (targetGone()) {
        kill();
        return;
    }
    const unsigned s = serial_;
    if (backward_) {
        // A tween reversed before it ever started still needs its start values, as apply() writes
        // from them.
        if (!started_) {
            begin();
            if (serial_ != s)
                return;
        }
        // Backward play calls no onRepeat_, even when it crosses cycles.
        pos_ = std::max(pos_ - dt, delay_);
        if (pos_ - delay_ < kSnap)
            pos_ = delay_;
        apply(ratioAt(pos_));
        if (onUpdate_) {
            onUpdate_();
            if (serial_ != s)
                return;
        }
        if (pos_ <= delay_)
            finish();
        return;
    }

    const double total = totalLength();
    double next = std::min(pos_ + dt, total);
    if (total - next < kSnap)
        next = total; // sums of frame times fall a hair short of the end
    if (!started_) {
        if (next < delay_) {
            pos_ = next;
            return;
        }
        // Counting starts from the end of the delay, so a long first step still reports each
        // repeat it crosses.
        pos_ = delay_;
        begin();
        if (serial_ != s)
            return;
    }
    const int before = cycleAt(pos_);
    const int after = cycleAt(next);
    pos_ = next;
    // One call per cycle entered: a step from cycle 0 into cycle 2 calls onRepeat_ twice. The
    // position has already moved by then.
    for (int c = before; c < after; ++c) {
        if (onRepeat_) {
            onRepeat_();
            if (serial_ != s)
                return;
        }
    }
    apply(ratioAt(pos_));
    if (onUpdate_) {
        onUpdate_();
        if (serial_ != s)
            return;
    }
    if (pos_ >= total)
        finish();
}

void Tween::complete()
{
    if (done_)
        return;
    if (targetGone()) {
        kill();
        return;
    }
    const unsigned s = serial_;
    if (!started_) {
        pos_ = std::max(pos_, delay_);
        begin();
        if (serial_ != s)
            return;
    }
    double r;
    if (backward_) {
        pos_ = delay_;
        r = 0;
    } else {
        const double total = totalLength();
        int cycle;
        if (total == kForever) {
            // An endless tween ends with the cycle it is in.
            cycle = cycleAt(pos_);
            pos_ = delay_ + cycle * (duration_ + repeatDelay_) + duration_;
        } else {
            cycle = cycleAt(total);
            pos_ = total;
        }
        // Worked out from the cycle, not by ratioAt(). An endless tween of 2 s without repeat
        // delay, completed in cycle 1, stands at 4, which cycleAt() would count as the start of
        // cycle 2. An odd cycle with yoyo ends on the start values.
        r = (yoyo_ && (cycle & 1)) ? 0.0 : 1.0;
    }
    apply(r);
    if (onUpdate_) {
        onUpdate_();
        if (serial_ != s)
            return;
    }
    finish();
}

void Tween::rewind()
{
    // Makes an advance() or complete() that is still running further up the stack give up. The
    // properties keep their present values.
    ++serial_;
    pos_ = 0;
    ratio_ = 0;
    started_ = false;
    done_ = false;
    backward_ = false;
}

void Tween::onReplay()
{
    if (done_)
        rewind();
}

void Tween::reverse()
{
    ++serial_;
    // Cleared before play(), because onReplay() rewinds a tween that is done and the position to
    // play back from would be lost.
    done_ = false;
    backward_ = true;
    Animatable::play();
}

void Tween::restart()
{
    rewind();
    Animatable::play();
}

} // namespace platform
