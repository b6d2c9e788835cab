#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Point.h"

#include <functional>
#include <optional>
#include <vector>

namespace platform {
class TouchEvent;
}

namespace core {

// Shows a display object in place of the pointer while a mouse hovers over a registered
// container. A touch screen never hovers, so there a cursor never shows.
class CustomCursor {
public:
    // Where cursors are drawn: the installed settings' layer (UiSettings); in the container
    // itself when null. The settings also hold the system pointer's switch.
    static platform::DisplayObjectContainer* CURSORS_LAYER();

    static void setCustomCursor(const std::shared_ptr<platform::DisplayObjectContainer>& container,
                                const platform::spDisplayObject& cursor,
                                std::optional<platform::Point> offset = std::nullopt, bool hidePointer = false);
    static void removeCustomCursor(platform::DisplayObjectContainer* container);
    static bool isRegistered(const platform::DisplayObjectContainer* container);

private:
    struct Entry {
        std::weak_ptr<platform::DisplayObjectContainer> container;
        platform::DisplayObjectContainer* key;
        platform::spDisplayObject cursor;
        std::optional<platform::Point> offset;
        bool hidePointer;
    };
    static std::vector<Entry>& registry();
    static void onTouch(platform::TouchEvent& e);
    static void hide(Entry& entry);
};

} // namespace core
