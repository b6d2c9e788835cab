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
    static inline platform::DisplayObjectContainer* CURSORS_LAYER = nullptr;
    // Shows (true) or hides the system pointer; the native stage hooks in here.
    static inline std::function<void(bool visible)> setSystemPointerVisible;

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
