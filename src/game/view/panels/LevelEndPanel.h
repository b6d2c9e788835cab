#pragma once

#include "game/view/ViewServices.h"
#include "core/ui/Panel.h"
#include "game/model/vos/LevelResult.h"
#include "platform/display/Point.h"

#include <string>

namespace game {

// Plays the win or lose animation over the board, then leaves the game screen for the map (or
// first the promotion screen) and asks for the result panel. It shows nothing itself: its dimmed
// backdrop takes the touches while the animation plays.
class LevelEndPanel : public core::Panel {
public:
    static constexpr double SQUARE = 540;

    explicit LevelEndPanel(const ViewServices& services);
    ~LevelEndPanel() override;

    // Where the animation is drawn: the corner of a 540-pixel square centred on the board.
    static platform::Point animationCorner(const ViewServices& services);
    // "levelCompletePanel" for a win, "levelFailedPanel" otherwise.
    static std::string resultRequest(const std::string& ending);
    // The screen the player goes to after a level: the map, or the start screen while no map
    // screen is registered.
    static std::string nextScreen(const ViewServices& services);
    const LevelResult& result() const { return result_; }
    bool finished() const { return finished_; }
    // The animation is over.
    void onAnimationEnd();

protected:
    void createChildren() override;

private:
    ViewServices services_;
    LevelResult result_;
    bool finished_ = false;
};

} // namespace game
