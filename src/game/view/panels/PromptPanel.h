#pragma once

#include "core/ui/Panel.h"

namespace game {

// A prompt over the map (rate, passed friend): however it closes, it raises the tutorial trigger
// "returnToMap" with the player's next level.
class PromptPanel : public core::Panel {
public:
    static constexpr const char* TUTORIAL_TRIGGER_RETURN_TO_MAP = "returnToMap";

    void close(std::function<void()> onClose = {}) override;
};

} // namespace game
