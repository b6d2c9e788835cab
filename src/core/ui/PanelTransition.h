#pragma once

#include "core/ui/DisplayValues.h"

#include <optional>

namespace core {

// What a panel is tweened from when it opens: one set of values (closing plays the opening
// backwards) or a pair [values to open from, values to close to]. The slide presets take the
// stage size when the panel opens, so a panel slides in from outside the screen after the stage
// has turned as well.
struct PanelTransition {
    enum class Preset { None, SlideTop, SlideBottom, SlideLeft, SlideRight };

    std::optional<DisplayValues> open;
    std::optional<DisplayValues> close;
    bool pair = false;
    Preset preset = Preset::None;

    static PanelTransition single(DisplayValues values);
    static PanelTransition pairOf(std::optional<DisplayValues> open, std::optional<DisplayValues> close);
    static PanelTransition slide(Preset preset);

    // The values for the present logical stage size.
    PanelTransition resolved() const;
};

} // namespace core
