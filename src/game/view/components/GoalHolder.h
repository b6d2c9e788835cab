#pragma once

#include "game/view/bars/BarServices.h"
#include "platform/display/Image.h"
#include "platform/display/Scale9Image.h"
#include "platform/display/Sprite.h"

#include <memory>

namespace game {

// The decorative frame behind a goal text: a stretchable back and two ends.
class GoalHolder : public platform::Sprite {
public:
    explicit GoalHolder(const BarServices& services);

    platform::spDisplayObject support;
    platform::spImage leftSide;
    platform::spImage rightSide;
};

using spGoalHolder = std::shared_ptr<GoalHolder>;

} // namespace game
