/*
 * Assembles a frame from a stretchable back and one side texture used twice, mirrored for the left
 * end.
 */
#include "game/view/components/GoalHolder.h"

#include "core/managers/LayoutManager.h"

namespace game {

using core::LayoutManager;

GoalHolder::GoalHolder(const BarServices& services)
{
    auto back = services.texture("panels/goalHolderBack");
    // Without a grid entry the whole texture counts as the stretchable centre. Without a texture
    // an empty image stands in, so support is never null for the layout call below.
    if (back)
        support = std::make_shared<platform::Scale9Image>(
            back, LayoutManager::askRectangle("GoalHolder.support.grid")
                      .value_or(platform::Rectangle(0, 0, back->width(), back->height())));
    else
        support = std::make_shared<platform::Image>(nullptr);
    LayoutManager::apply(support.get(), "GoalHolder.support");
    addChild(support);
    const auto side = services.texture("panels/goalHolderSide");
    leftSide = std::make_shared<platform::Image>(side);
    // The mirrored image extends to the left of its x, so the layout position marks its right
    // edge.
    leftSide->setScaleX(-1);
    LayoutManager::position(leftSide.get(), "GoalHolder.leftSide");
    addChild(leftSide);
    rightSide = std::make_shared<platform::Image>(side);
    LayoutManager::apply(rightSide.get(), "GoalHolder.rightSide");
    addChild(rightSide);
}

} // namespace game
