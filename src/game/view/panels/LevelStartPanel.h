#pragma once

#include "game/view/ViewServices.h"
#include "core/ui/Button.h"
#include "core/ui/Panel.h"
#include "game/view/components/BoostersSelector.h"
#include "game/view/components/GoalHolder.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

#include <functional>
#include <memory>
#include <vector>

namespace game {

// Shown before a level: its number, the stars held, the goal and mode, the friends' scores and
// the pre-level boosters. Play takes a life (it flies onto the button), pays for the chosen
// boosters and starts the level with them.
class LevelStartPanel : public core::Panel {
public:
    explicit LevelStartPanel(const ViewServices& services);

    void dispose() override;
    // A turned stage takes the friends' strip in the shape that fits beside or under the panel.
    void onResize() override;
    // Without a callback: nothing while the game is starting, else closes and gives the shown
    // prices back once gone. With one: closes and runs it once gone.
    void close(std::function<void()> onClose = {}) override;

    int levelNo() const { return levelNo_; }
    bool startingGame() const { return startingGame_; }
    const spBoostersSelector& selector() const { return selector_; }
    const core::spButton& playButton() const { return play_; }
    const core::spButton& closeButtonView() const { return close_; }
    const std::vector<platform::spImage>& stars() const { return stars_; }
    const platform::spTextField& goalText() const { return txtGoal_; }
    const platform::spImage& arrow() const { return arrow_; }
    const platform::spDisplayObject& highScores() const { return highScores_; }
    const platform::spImage& support() const { return support_; }
    const platform::spImage& girl() const { return girl_; }

    void onPlay();

protected:
    void createChildren() override;

private:
    ViewServices services_;
    void placeHighScores();
    int levelNo_ = 0;
    bool startingGame_ = false;
    platform::spImage support_, modeIcon_, boy_, girl_, arrow_, life_;
    platform::spDisplayObject starsBack_, highScores_;
    std::vector<platform::spImage> stars_;
    platform::spTextField txtLevel_, txtGoal_;
    spGoalHolder goalHolder_;
    spBoostersSelector selector_;
    core::spButton play_, close_;

    void flyLife();
    // The start of the level, run once the panel is gone; it holds nothing of the panel.
    static void startGame(const ViewServices& services, int levelNo, int cost, std::vector<std::string> boosters);
    static void refund(const ViewServices& services, int cost);
};

} // namespace game
