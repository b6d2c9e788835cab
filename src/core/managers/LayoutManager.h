#pragma once

#include "core/utils/TextStyle.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/value/Value.h"

#include <optional>
#include <string_view>

namespace platform {
class DisplayObject;
}

namespace core {

// Reads the layout tree by dotted paths ("ToolTip.txtBody"): positions, sizes, styles and
// settings of every view. Where an operation takes a path or an entry, a string is looked up
// and anything else is the entry itself.
class LayoutManager {
public:
    // The installed layout settings' tree and design size (LayoutSettings).
    static const platform::Value& LAYOUT_DATA();
    static std::optional<platform::Point> DEFAULT_LAYOUT_SIZE();

    // The tree's own value at the path (undefined when missing); callers must not change it.
    static platform::Value ask(std::string_view path);
    static std::optional<platform::Point> askPoint(std::string_view path);
    static std::optional<platform::Rectangle> askRectangle(std::string_view path);
    static TextStyle askStyle(std::string_view path, const platform::Value& defaults = {});

    static void position(platform::DisplayObject* object, const platform::Value& pathOrEntry,
                         std::optional<platform::Point> offset = std::nullopt);
    static void apply(platform::DisplayObject* object, const platform::Value& pathOrEntry);
    static void scale(platform::DisplayObject* object, const platform::Value& pathOrEntry,
                      std::optional<platform::Point> offset = std::nullopt);
    // Width, height, x and y of the object rounded (halves up).
    static void roundParameters(platform::DisplayObject* object);
    static platform::Point getDefaultLayoutSize(bool landscape = true);

private:
    static platform::Value resolve(const platform::Value& pathOrEntry);
    static void applyPosition(platform::DisplayObject& object, const platform::Value& entry);
    static void applySize(platform::DisplayObject& object, const platform::Value& entry);
};

} // namespace core
