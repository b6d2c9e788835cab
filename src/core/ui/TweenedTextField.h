#pragma once

#include "platform/anim/Easing.h"
#include "platform/anim/Tween.h"
#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {

// Counts a whole number up or down in a text field, over a fixed time or at a pace per unit.
// Not a display object: it writes into its target when the target is a text field.
class TweenedTextField {
public:
    static constexpr const char* FIXED_DELAY = "fixedDelay";
    static constexpr const char* VARIABLE_DELAY = "variableDelay";
    static constexpr double VARIABLE_TWEEN_DURATION = 0.003;
    // The installed settings' duration (UiSettings).
    static double FIXED_TWEEN_DURATION();

    using Transform = std::function<std::string(int32_t)>;
    // Plays a sound by id (the sound player's playSound).
    using SoundPlayer = std::function<void(const std::string& soundId)>;

    explicit TweenedTextField(const std::shared_ptr<platform::DisplayObject>& target,
                              const std::string& delayType = VARIABLE_DELAY, double duration = 0,
                              Transform transform = {}, std::function<void()> onComplete = {});
    ~TweenedTextField();
    TweenedTextField(const TweenedTextField&) = delete;
    TweenedTextField& operator=(const TweenedTextField&) = delete;

    int32_t currentValue = 0;

    int32_t text() const { return currentValue; }
    void setText(const platform::Value& value) { setQueuedText(value); }
    // Starts a count; a value that is no number counts to 0.
    platform::TweenPtr setQueuedText(const platform::Value& value);
    void setInitialText(const platform::Value& value);
    void clear();
    void setEasing(platform::Easing easing, std::optional<std::vector<double>> params = std::nullopt);
    void setSound(std::string soundId, SoundPlayer player);
    std::shared_ptr<platform::DisplayObject> targetTextField() const { return target_.lock(); }
    double duration() const { return duration_; }
    void dispose();

private:
    std::weak_ptr<platform::DisplayObject> target_;
    std::string delayType_;
    double duration_;
    Transform transform_;
    std::function<void()> onComplete_;
    platform::Easing easing_ = platform::ease::linear;
    std::string soundId_;
    SoundPlayer player_;
    double counted_ = 0;
    bool disposed_ = false;

    void showValue();
};

} // namespace core
