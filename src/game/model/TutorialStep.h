#pragma once

#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/value/Value.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace game {

// A bubble of a tutorial step: the rectangle the overlay cuts out of its dimming and lets touches
// through.
struct TutorialBubble {
    // "ellipse", "roundRect"; anything else is a plain rectangle.
    std::string type;
    double x = 0, y = 0, width = 0, height = 0;
    // Given in board cells (x the column, y the row), following the board's position and scale.
    bool boardBubble = false;
    // Corner radius of a rounded rectangle; 0: the overlay's default.
    double rectRadius = 0;
    // "origin/child/...": the object the bubble lies over while it is on the stage, grown by padding.
    std::string follow;
    double padding = 0;

    bool isEllipse() const;
    platform::Rectangle rect() const;
    // A record {type, x, y, width, height, boardBubble, rectRadius, follow, padding} or a board
    // bubble [column, row, width, height]; none, with why in error, for anything else.
    static std::optional<TutorialBubble> read(const platform::Value& v, std::string* error = nullptr);
};

// The bouncing arrow: at (x, y) turned by rotation (radians), or at the side of the bubbles that
// direction names, moved by offsets.
struct TutorialArrowRecord {
    std::string direction;
    std::optional<platform::Point> offsets;
    std::optional<double> x, y;
    double rotation = 0;

    bool placed() const { return x && y; }
    // A record {x, y, rotation} or {direction, offsets}, or a list [x, y, rotation].
    static std::optional<TutorialArrowRecord> read(const platform::Value& v, std::string* error = nullptr);
};

// The text panel's box; a value left 0 is the layout's default.
struct TutorialPanelRecord {
    std::optional<double> x, y;
    double width = 0, height = 0;
    std::optional<platform::Point> offsets;

    // Zero fields (and missing offsets) taken from the defaults.
    void fillFrom(const TutorialPanelRecord& defaults);
    // A record {x, y, width, height, offsets} or a list [x, y, width, height].
    static std::optional<TutorialPanelRecord> read(const platform::Value& v, std::string* error = nullptr);
};

// A record written in the step, or the name of a layout object read when the step shows (in the
// orientation of that moment).
template <typename Record>
using TutorialSource = std::variant<std::string, Record>;

// One row of the TUTORIALS section, read once: what the overlay of the step shows.
struct TutorialStep {
    std::string id;
    std::string type; // "simpleClick" or "forcedClick"
    std::string text; // the text key, "tutorial_" + id
    std::string trigger;
    platform::Value triggerValue = nullptr;
    std::vector<TutorialSource<TutorialBubble>> bubbles;
    platform::Point bubblesOffset{0, 0};
    double bubblesScale = 1;
    std::string bubbleOrigin;
    // Landscape, portrait: the bubbles are placed from the stage's far edges.
    std::array<bool, 2> stickToOppositeEdge{false, false};
    bool invisibleBubble = false;
    std::string animation;
    std::optional<TutorialSource<TutorialArrowRecord>> arrow;
    // A text names a layout entry as a whole dotted key, read with the row.
    std::optional<TutorialPanelRecord> panel;
    bool skipButton = false;

    bool simpleClick() const;
    // The layout value under a whole dotted key.
    using LayoutLookup = std::function<platform::Value(const std::string& key)>;
    // The row as a step, or none with error naming the field that is wrong.
    static std::optional<TutorialStep> read(const platform::Value& row, const LayoutLookup& layout, std::string& error);
};

} // namespace game
