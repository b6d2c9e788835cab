#pragma once

#include "core/ui/CropImage.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"

#include <functional>
#include <memory>
#include <string>

namespace core {

// A bar whose meter grows with a value between two limits, horizontally or vertically, either
// way, optionally easing towards each new value. The meter is cropped, never squeezed.
class LinearProgress : public platform::Sprite {
public:
    static constexpr const char* HORIZONTAL_SCALE = "scaleX";
    static constexpr const char* VERTICAL_SCALE = "scaleY";
    // The installed settings' duration (UiSettings).
    static double TWEEN_DURATION();

    LinearProgress(platform::spTexture barTexture, platform::spTexture meterTexture,
                   platform::Point meterOffset = {0, 0}, bool tweened = false,
                   const std::string& axis = HORIZONTAL_SCALE, bool invert = false);
    ~LinearProgress() override;

    // Shows the value at once, also on a tweened bar.
    void setLimits(double min, double max, double value = 0);
    double value() const { return current_; }
    void setValue(double v);
    void setInitialValue(double v) { showValue(v); }
    bool tweened() const { return tweened_; }
    void setTweened(bool t) { tweened_ = t; }
    const std::function<void()>& tweenUpdate() const { return tweenUpdate_; }
    void setTweenUpdate(std::function<void()> f) { tweenUpdate_ = std::move(f); }

    double minValue() const { return min_; }
    double maxValue() const { return max_; }
    const std::string& axis() const { return axis_; }
    const spCropImage& meter() const { return meter_; }
    const platform::spImage& bar() const { return bar_; }

    // The meter's growing end for the value, in the parent's space; the value shown stays.
    platform::Point getValuePosition(double value);
    platform::Point currentPosition() { return getValuePosition(current_); }
    // The meter's anchor in the bar's own space.
    platform::Point originPosition() const { return {meter_ ? meter_->x() : 0, meter_ ? meter_->y() : 0}; }
    void destroy();
    void dispose() override;

private:
    struct TweenObject {
        double value = 0;
    };
    double min_ = 0, max_ = 1, current_ = 0;
    bool tweened_;
    std::string axis_;
    bool invert_;
    platform::spImage bar_;
    spCropImage meter_;
    std::shared_ptr<TweenObject> tweenObject_;
    std::function<void()> tweenUpdate_;

    bool horizontal() const { return axis_ != VERTICAL_SCALE; }
    void showValue(double v);
};

using spLinearProgress = std::shared_ptr<LinearProgress>;

} // namespace core
