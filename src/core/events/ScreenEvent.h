#pragma once

#include "core/events/GenericEvent.h"

namespace core {

class Screen;

// Screen changes: requests to show or go back, notices of shown and hidden screens, and resize.
class ScreenEvent : public GenericEvent {
public:
    static constexpr const char* ON_SHOW = "onShow";
    static constexpr const char* ON_HIDE = "onHide";
    static constexpr const char* CHANGE_SCREEN = "changeScreen";
    static constexpr const char* POP_SCREEN = "popScreen";
    static constexpr const char* RESIZE = "resize";

    explicit ScreenEvent(std::string type, const platform::Value& data = {}, bool bubbles = false)
        : GenericEvent(std::move(type), {}, bubbles)
    {
        fill(data);
    }
    // A screen cannot travel in a plain object, so the shown or hidden screen is passed directly.
    ScreenEvent(std::string type, Screen* screen, bool bubbles = false)
        : GenericEvent(std::move(type), {}, bubbles), screen(screen)
    {
    }

    // What the new screen's show receives.
    platform::Value initObj = nullptr;
    // A registered screen name.
    OptString screenName;
    bool fading = false;
    // Not owned: valid while the event is dispatched.
    Screen* screen = nullptr;

    CORE_FIELDS(ScreenEvent, GenericEvent, initObj, screenName, fading)
};

} // namespace core
