#pragma once

#include "core/events/GenericEvent.h"

namespace core {

class Panel;

// A panel's life: created, content ready, closing, removed, and its open and close transitions.
class PanelEvent : public GenericEvent {
public:
    static constexpr const char* ON_CREATE = "onPanelCreate";
    static constexpr const char* ON_CLOSE = "onPanelClose";
    static constexpr const char* ON_REMOVE = "onPanelRemove";
    static constexpr const char* ON_STAGE_RESIZE = "onStageResize";
    static constexpr const char* ON_CONTENT_READY = "onContentReady";
    static constexpr const char* ON_OPEN_TRANSITION_COMPLETE = "onOpenTransitionComplete";
    static constexpr const char* ON_CLOSE_TRANSITION_START = "onCloseTransitionStart";
    static constexpr const char* SHOW_LOADING_PANEL = "showLoadingPanel";
    static constexpr const char* HIDE_LOADING_PANEL = "hideLoadingPanel";

    explicit PanelEvent(std::string type, const platform::Value& data = {}, bool bubbles = false)
        : GenericEvent(std::move(type), {}, bubbles)
    {
        fill(data);
    }
    // A panel cannot travel in a plain object, so it is passed directly.
    PanelEvent(std::string type, Panel* panel, bool bubbles = false)
        : GenericEvent(std::move(type), {}, bubbles), panel(panel)
    {
    }

    // Not owned: valid while the event is dispatched.
    Panel* panel = nullptr;
};

} // namespace core
