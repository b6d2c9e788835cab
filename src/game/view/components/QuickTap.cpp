/*
 * Turns raw touches on a display object into taps: one listener notes when and where a touch
 * began, then judges it by duration and travel when it ends.
 */
#include "game/view/components/QuickTap.h"

#include "platform/anim/Juggler.h"
#include "platform/display/DisplayEvents.h"
#include "platform/display/TouchEvent.h"

#include <cmath>
#include <memory>

namespace game {

void QuickTap::attach(platform::DisplayObject& target, platform::Juggler& juggler, std::function<void()> onTap)
{
    struct State {
        double began = -1;
        float x = 0, y = 0;
    };
    // The listener's captures are const, so the press lives behind a shared pointer that one event
    // can write and the next can read.
    auto state = std::make_shared<State>();
    platform::DisplayObject* self = &target;
    // The juggler is captured by reference, so it must outlive the listener.
    target.addEventListener(platform::DisplayEvents::TOUCH, [self, state, &juggler, onTap = std::move(onTap)](platform::Event& e) {
        auto& t = static_cast<platform::TouchEvent&>(e);
        const double now = juggler.elapsedTime();
        if (const platform::Touch* b = t.getTouch(self, platform::TouchPhase::Began)) {
            state->began = now;
            state->x = b->globalX;
            state->y = b->globalY;
            return;
        }
        const platform::Touch* end = t.getTouch(self, platform::TouchPhase::Ended);
        // A negative start time means no press is pending, so a stray end is ignored.
        if (!end || state->began < 0)
            return;
        // A press at 2.0 s released at 2.3 s is quick, at 2.5 s it is not; a move of 6 by 8
        // measures 10 and already fails.
        const bool quick = now - state->began < TOOLTIP_DELAY_TIME;
        const bool still = std::hypot(end->globalX - state->x, end->globalY - state->y) < MAX_MOVE;
        state->began = -1;
        if (quick && still && onTap)
            onTap();
    }, &target);
}

} // namespace game
