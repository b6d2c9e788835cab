#pragma once

#include "game/view/panels/ReturnToMapPanel.h"

namespace game {

// A prompt over the map (rate, passed friend): however it closes, it raises the tutorial trigger
// "returnToMap" with the player's next level.
class PromptPanel : public ReturnToMapPanel {
protected:
    using ReturnToMapPanel::ReturnToMapPanel;
};

} // namespace game
