#pragma once

#include "core/utils/InstalledValue.h"
#include "platform/display/Point.h"
#include "platform/display/Stage.h"
#include "platform/value/Value.h"

#include <optional>

namespace core {

// The layout tree and its start-up tunings: the design size the tree is drawn for, whether
// aligned and scrolled objects land on whole pixels, and how a touch sheet tells a drag and a
// throw. Owned and installed by the app's locator for its lifetime (tests install their own);
// with none installed there is no tree and the defaults below hold.
struct LayoutSettings {
    // The game data's LAYOUT section: positions, sizes, styles and settings of every view.
    platform::Value layoutData;
    // The landscape design size; (0, 0) while unset.
    std::optional<platform::Point> designSize;
    // The portrait design size, made from the landscape one at its first use and kept.
    mutable std::optional<platform::Point> portraitSize;
    // The stage the views stand on: its size, which the native root sets at each resize, is the
    // logical stage's (AlignUtil::STAGE_WIDTH/HEIGHT); 760 x 700 while there is none.
    const platform::Stage* stage = nullptr;
    // AlignUtil's aligners and fitting round to whole pixels.
    bool alignRounds = false;
    // A touch sheet's content rests and lands on whole pixels.
    bool sheetRounds = true;
    // Seconds a thrown sheet glides on.
    double throwInertiaDelay = 0.3;
    // Pixels a finger moves before the sheet drags, and the last move that makes a release a throw.
    float minDragDistance = 10;
    float minThrowDistance = 10;

    // The defaults with a design size.
    static LayoutSettings designedFor(float width, float height)
    {
        LayoutSettings s;
        s.designSize = platform::Point{width, height};
        return s;
    }

    // These settings with the views on that stage.
    LayoutSettings on(const platform::Stage& onStage) const
    {
        LayoutSettings s = *this;
        s.stage = &onStage;
        return s;
    }

    static const LayoutSettings& current() { return Installed::current(); }
    using Installed = InstalledValue<LayoutSettings>;
};

} // namespace core
