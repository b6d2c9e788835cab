#pragma once

#include "platform/display/DisplayObject.h"

#include <functional>
#include <memory>
#include <string>

namespace game {

// What a one-shot effect needs of a skeletal animation; the armature runtime provides it.
class EffectArmature {
public:
    virtual ~EffectArmature() = default;
    virtual platform::spDisplayObject display() = 0;
    virtual void gotoAndStop(const std::string& label) = 0;
    virtual void play(const std::string& label) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // Called once when the animation that play() started has reached its end.
    virtual void onComplete(std::function<void()> fn) = 0;
    // Takes it off the animation clock and releases it.
    virtual void dispose() = 0;
};

using spEffectArmature = std::shared_ptr<EffectArmature>;

} // namespace game
