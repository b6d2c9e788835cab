#pragma once

#include "core/vos/GenericVO.h"
#include "game/model/TutorialStep.h"
#include "platform/value/Value.h"

#include <memory>

namespace game {

// One tutorial step, built from one entry of the TUTORIALS section. Bubbles, panel and arrow stay
// in their data forms; they are placed on the screen each time the step shows.
class TutorialVO : public core::GenericVO {
public:
    explicit TutorialVO(const platform::Value& source = {}) { fromObject(source); }

    core::OptString id;
    core::OptString type;
    core::OptString text;
    core::OptString trigger;
    platform::Value triggerValue = nullptr;
    platform::Value panel = nullptr;
    // A list of bubbles, or one bubble, or null.
    platform::Value bubbles = nullptr;
    platform::Value bubblesOffset = nullptr;
    double bubblesScale = 1;
    core::OptString bubbleOrigin;
    platform::Value stickToOppositeEdge = nullptr;
    bool invisibleBubble = false;
    core::OptString animation;
    platform::Value arrow = nullptr;
    bool skipButton = false;
    bool viewed = false;
    // The row read into types once: what the overlay builds from.
    std::shared_ptr<const TutorialStep> step;

    CORE_FIELDS(TutorialVO, core::GenericVO, id, type, text, trigger, triggerValue, panel, bubbles, bubblesOffset,
                bubblesScale, bubbleOrigin, stickToOppositeEdge, invisibleBubble, animation, arrow, skipButton, viewed)
};

} // namespace game
