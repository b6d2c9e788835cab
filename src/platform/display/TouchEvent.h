#pragma once

#include "platform/display/DisplayEvents.h"
#include "platform/display/Touch.h"

#include <optional>
#include <vector>

namespace platform {

// Sent to the target of each touch that changed, bubbling; carries every current touch, so a
// handler asks for the ones that concern it. An event in which an object finds no touch of
// its own tells it that a hovering pointer has left it.
class TouchEvent : public Event {
public:
    explicit TouchEvent(std::vector<Touch> touches) : Event(DisplayEvents::TOUCH, true), touches_(std::move(touches)) {}

    const std::vector<Touch>& touches() const { return touches_; }
    // The first touch on target (or below it), of the phase when given.
    const Touch* getTouch(const DisplayObject* target, std::optional<TouchPhase> phase = std::nullopt, int id = -1) const;
    std::vector<const Touch*> getTouches(const DisplayObject* target, std::optional<TouchPhase> phase = std::nullopt) const;

private:
    std::vector<Touch> touches_;
};

} // namespace platform
