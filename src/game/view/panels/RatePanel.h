#pragma once

#include "game/view/panels/PromptPanel.h"

namespace game {

// Asks the player to rate the game in the store, for a one-time coin bonus.
class RatePanel : public PromptPanel {
public:
    explicit RatePanel(const ViewServices& services) : PromptPanel(services) {}
    void onRate();

protected:
    void createChildren() override;
};

} // namespace game
