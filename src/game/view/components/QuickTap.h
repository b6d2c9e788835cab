#pragma once

#include "platform/display/DisplayObject.h"

#include <functional>

namespace platform {
class Juggler;
}

namespace game {

// A touch on an entry of a scrolling list counts as a tap only when it ends soon after it began
// and has not dragged the list: a hold or a flick of the list is no tap.
class QuickTap {
public:
    // Seconds (the booster tooltip's delay).
    static constexpr double TOOLTIP_DELAY_TIME = 0.4;
    // Design pixels a touch may move and still be a tap.
    static constexpr float MAX_MOVE = 10;

    // Listens on target (owned by it) and calls onTap for each tap.
    // The time of a press is the juggler's.
    static void attach(platform::DisplayObject& target, platform::Juggler& juggler, std::function<void()> onTap);
};

} // namespace game
