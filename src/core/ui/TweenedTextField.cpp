/*
 * Runs a number from its current value to a new one with a tween and writes each whole step into
 * the target. setQueuedText() replaces a running count and starts from the value reached so far,
 * while setInitialText() sets the number without counting. The tween works on the member counted_,
 * so it must be gone before the object is, which the destructor and dispose() see to through its
 * owner.
 */
#include "core/ui/TweenedTextField.h"

#include "core/ui/UiSettings.h"
#include "platform/anim/Juggler.h"
#include "platform/display/TextField.h"

#include <cmath>

namespace core {

namespace {
// Cuts towards zero, so -3.7 gives -3, and holds the result in range, so 3000000000 gives
// 2147483647. The range is checked before the cast, because casting a double that does not fit is
// undefined.
int32_t wholeOf(const platform::Value& v)
{
    double d = v.isNumber() || v.isString() || v.isBool() ? v.toNumber() : 0;
    if (!std::isfinite(d))
        return 0;
    d = std::trunc(d);
    if (d > INT32_MAX)
        return INT32_MAX;
    if (d < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(d);
}
} // namespace

double TweenedTextField::FIXED_TWEEN_DURATION() { return UiSettings::current().counterDuration; }

TweenedTextField::TweenedTextField(const std::shared_ptr<platform::DisplayObject>& target,
                                   const std::string& delayType, double duration, Transform transform,
                                   std::function<void()> onComplete)
    : target_(target), delayType_(delayType), transform_(std::move(transform)), onComplete_(std::move(onComplete))
{
    // Zero picks the default for the delay type. With a variable delay the duration is seconds per
    // unit, so 0.003 takes 3 seconds over 1000 units.
    duration_ = duration != 0 ? duration
                              : (delayType_ == VARIABLE_DELAY ? VARIABLE_TWEEN_DURATION : FIXED_TWEEN_DURATION());
}

TweenedTextField::~TweenedTextField() { platform::Juggler::disposeOwner(this); }

platform::TweenPtr TweenedTextField::setQueuedText(const platform::Value& value)
{
    if (disposed_)
        return nullptr;
    const int32_t target = wholeOf(value);
    auto& j = UiSettings::current().tweens();
    // The replaced count ends without its completion.
    j.removeByOwner(this);
    // Nothing to count, so the completion runs at once, before the caller gets the tween.
    if (target == currentValue) {
        auto still = platform::Tween::create(*this, 0);
        if (onComplete_)
            onComplete_();
        return still;
    }
    const double length = delayType_ == VARIABLE_DELAY
                              ? duration_ * std::fabs(static_cast<double>(target) - currentValue)
                              : duration_;
    counted_ = currentValue;
    auto t = j.tween(*this, length, easing_);
    t->setOwner(this);
    t->to(platform::property(counted_), target);
    t->onUpdate([this] {
        // The fraction stays in counted_; writing the cut value back there would lose slow
        // progress.
        currentValue = static_cast<int32_t>(std::trunc(counted_));
        showValue();
    });
    t->onComplete([this] {
        if (onComplete_)
            onComplete_();
    });
    return t;
}

void TweenedTextField::setInitialText(const platform::Value& value)
{
    currentValue = wholeOf(value);
    showValue();
}

void TweenedTextField::clear()
{
    if (auto* field = dynamic_cast<platform::TextField*>(target_.lock().get()))
        field->setText("");
    currentValue = 0;
}

void TweenedTextField::setEasing(platform::Easing easing, std::optional<std::vector<double>> params)
{
    // The easing is handed over when a count starts, so a change applies from the next one. With
    // one parameter, b keeps the value it came with.
    easing_ = easing;
    if (params && !params->empty()) {
        easing_.a = (*params)[0];
        if (params->size() > 1)
            easing_.b = (*params)[1];
    }
}

void TweenedTextField::setSound(std::string soundId, SoundPlayer player)
{
    soundId_ = std::move(soundId);
    player_ = std::move(player);
}

void TweenedTextField::showValue()
{
    if (auto* field = dynamic_cast<platform::TextField*>(target_.lock().get()))
        field->setText(transform_ ? transform_(currentValue) : std::to_string(currentValue));
    // Played at each tween update, even when the whole number is the same as before.
    if (player_ && !soundId_.empty())
        player_(soundId_);
}

void TweenedTextField::dispose()
{
    platform::Juggler::disposeOwner(this);
    disposed_ = true;
    target_.reset();
    transform_ = nullptr;
    onComplete_ = nullptr;
    player_ = nullptr;
}

} // namespace core
