/*
 * Shows a value as a fraction of its range by scaling the meter along one axis and narrowing its
 * texture coordinates by the same fraction. Every change passes through showValue, which limits
 * the value, stores it and redraws the meter; setValue gets there directly or step by step through
 * a tween. The tweens call back into this object, so each way of ending it cancels them first.
 */
#include "core/ui/LinearProgress.h"

#include "core/ui/UiSettings.h"

#include "platform/anim/Juggler.h"

#include <algorithm>
#include <cmath>

namespace core {

LinearProgress::LinearProgress(platform::spTexture barTexture, platform::spTexture meterTexture,
                               platform::Point offset, bool tweened, const std::string& axis, bool invert)
    : tweened_(tweened), axis_(axis), invert_(invert)
{
    bar_ = std::make_shared<platform::Image>(std::move(barTexture));
    meter_ = std::make_shared<CropImage>(std::move(meterTexture));
    addChild(bar_);
    addChild(meter_);
    // The natural size is the unscaled one; the meter's width and height shrink with the value
    // from showValue on.
    const float w = meter_->naturalWidth(), h = meter_->naturalHeight();
    meter_->setPosition(offset.x, offset.y);
    // The pivot marks the edge that stays put while the meter scales. Moving it to the far edge
    // needs the same shift in position: a vertical meter 100 high with offset 4 gets pivot 100 and
    // y 104, so when full it still covers 4 to 104.
    if (horizontal() && invert_) {
        meter_->setPivotX(w);
        meter_->setX(w + offset.x);
    } else if (!horizontal() && !invert_) {
        meter_->setPivotY(h);
        meter_->setY(h + offset.y);
    }
    showValue(0);
}

LinearProgress::~LinearProgress() { platform::Juggler::disposeOwner(this); }

void LinearProgress::dispose()
{
    platform::Juggler::disposeOwner(this);
    Sprite::dispose();
}

void LinearProgress::setLimits(double min, double max, double value)
{
    min_ = min;
    max_ = max;
    showValue(value);
}

void LinearProgress::showValue(double v)
{
    // A NaN would pass through clamp unchanged, so it becomes the minimum. The limits are sorted
    // because clamp requires the lower one first.
    v = std::clamp(std::isnan(v) ? min_ : v, std::min(min_, max_), std::max(min_, max_));
    current_ = v;
    // Equal limits have no fraction; such a bar shows empty.
    const float f = max_ > min_ ? static_cast<float>((v - min_) / (max_ - min_)) : 0.0f;
    if (!meter_)
        return;
    if (horizontal()) {
        // With limits 0 to 200 a value of 50 gives 0.25: a quarter of the width, showing the
        // texture from 0 to 0.25, or from 0.75 to 1 when inverted.
        meter_->setScaleX(f);
        if (!invert_) {
            meter_->setTexCoords(CropImage::TOP_LEFT, 0, 0);
            meter_->setTexCoords(CropImage::BOTTOM_LEFT, 0, 1);
            meter_->setTexCoords(CropImage::TOP_RIGHT, f, 0);
            meter_->setTexCoords(CropImage::BOTTOM_RIGHT, f, 1);
        } else {
            meter_->setTexCoords(CropImage::TOP_LEFT, 1 - f, 0);
            meter_->setTexCoords(CropImage::BOTTOM_LEFT, 1 - f, 1);
            meter_->setTexCoords(CropImage::TOP_RIGHT, 1, 0);
            meter_->setTexCoords(CropImage::BOTTOM_RIGHT, 1, 1);
        }
    } else {
        // Texture coordinates run downwards, so a meter growing up from the bottom shows the
        // lowest part: 0.75 to 1 for a quarter.
        meter_->setScaleY(f);
        if (!invert_) {
            meter_->setTexCoords(CropImage::TOP_LEFT, 0, 1 - f);
            meter_->setTexCoords(CropImage::TOP_RIGHT, 1, 1 - f);
            meter_->setTexCoords(CropImage::BOTTOM_LEFT, 0, 1);
            meter_->setTexCoords(CropImage::BOTTOM_RIGHT, 1, 1);
        } else {
            meter_->setTexCoords(CropImage::TOP_LEFT, 0, 0);
            meter_->setTexCoords(CropImage::TOP_RIGHT, 1, 0);
            meter_->setTexCoords(CropImage::BOTTOM_LEFT, 0, f);
            meter_->setTexCoords(CropImage::BOTTOM_RIGHT, 1, f);
        }
    }
}

double LinearProgress::TWEEN_DURATION() { return UiSettings::current().progressDuration; }

void LinearProgress::setValue(double v)
{
    if (!tweened_) {
        showValue(v);
        return;
    }
    // The target is limited here as well, otherwise the tween would run on past the end while the
    // bar stood still at its limit.
    v = std::clamp(std::isnan(v) ? min_ : v, std::min(min_, max_), std::max(min_, max_));
    // Earlier tweens keep running but show the newest tween object, so the newest change wins.
    tweenObject_ = std::make_shared<TweenObject>();
    // Starting from the value on show avoids a jump when a tween is interrupted.
    tweenObject_->value = current_;
    auto t = UiSettings::current().tweens().tween(tweenObject_, TWEEN_DURATION());
    t->setOwner(this);
    t->to(platform::property(tweenObject_->value), v);
    t->onUpdate([this] {
        if (tweenObject_)
            showValue(tweenObject_->value);
        if (tweenUpdate_)
            tweenUpdate_();
    });
}

platform::Point LinearProgress::getValuePosition(double value)
{
    // The end is measured by really showing the value and then putting the old one back. A meter
    // at x 4 and 50 wide ends at 54; an inverted one anchored at x 204 ends at 154.
    const double remembered = current_;
    showValue(value);
    platform::Point p;
    if (meter_) {
        const float mx = meter_->x(), my = meter_->y(), mw = meter_->width(), mh = meter_->height();
        if (horizontal())
            p = invert_ ? platform::Point(mx - mw, my) : platform::Point(mx + mw, my);
        else
            p = invert_ ? platform::Point(mx, my + mh) : platform::Point(mx, my - mh);
    }
    showValue(remembered);
    return transformationMatrix().transformPoint(p);
}

void LinearProgress::destroy()
{
    // Values can still be set afterwards: showValue stores them and stops where the meter is
    // missing.
    platform::Juggler::disposeOwner(this);
    if (bar_)
        bar_->removeFromParent(true);
    if (meter_)
        meter_->removeFromParent(true);
    bar_.reset();
    meter_.reset();
}

} // namespace core
