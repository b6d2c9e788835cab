/*
 * Describes where a panel's opening and closing tweens start or end. The factories only record the
 * request, and resolved turns a slide preset into values from the stage size at that moment.
 */
#include "core/ui/PanelTransition.h"

#include "core/utils/AlignUtil.h"

namespace core {

PanelTransition PanelTransition::single(DisplayValues values)
{
    PanelTransition t;
    t.open = std::move(values);
    return t;
}

PanelTransition PanelTransition::pairOf(std::optional<DisplayValues> open, std::optional<DisplayValues> close)
{
    PanelTransition t;
    t.open = std::move(open);
    t.close = std::move(close);
    // Set even when a side is empty, which tells such a pair from a single set.
    t.pair = true;
    return t;
}

PanelTransition PanelTransition::slide(Preset preset)
{
    PanelTransition t;
    t.preset = preset;
    return t;
}

PanelTransition PanelTransition::resolved() const
{
    if (preset == Preset::None)
        return *this;
    // On a 760 x 700 stage, top starts at y -700, bottom at y 800 and right at x 860.
    const double w = AlignUtil::STAGE_WIDTH();
    const double h = AlignUtil::STAGE_HEIGHT();
    switch (preset) {
    case Preset::SlideTop:
        return single({{"y", -h}, {"alpha", 0}});
    case Preset::SlideBottom:
        return single({{"y", h + 100}, {"alpha", 0}});
    case Preset::SlideLeft:
        return single({{"x", -w}, {"alpha", 0}});
    case Preset::SlideRight:
        return single({{"x", w + 100}, {"alpha", 0}});
    default:
        return *this;
    }
}

} // namespace core
