#pragma once

#include "platform/display/DisplayObject.h"

namespace game {

// Tells a tap from the end of a drag on a picture inside the dragged map: the map moves with the
// finger, so a button under a dragging finger would otherwise take the release as a tap.
class TapGuard {
public:
    static constexpr float MAX_TAP_DISTANCE = 10;

    // Follows the touches of the object for as long as it lives.
    void watch(platform::DisplayObject& object);
    // Whether the touch that ended last stayed within MAX_TAP_DISTANCE of where it began.
    bool wasTap() const { return tap_; }

private:
    float startX_ = 0, startY_ = 0;
    bool tap_ = true;
};

} // namespace game
