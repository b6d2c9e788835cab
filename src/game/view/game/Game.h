#pragma once

#include "game/view/ViewServices.h"
#include "game/view/game/Board.h"
#include "game/view/game/Frame.h"
#include "platform/display/Sprite.h"

#include <memory>

namespace game {

class GameEvent;

// The playing field of the game screen: for every level the frame and the board, scaled and
// centred in the layout's board rectangle, locked and unlocked with the level's pauses, and the
// board side of the in-level boosters. It stands at the screen's origin, so its coordinates are
// stage coordinates.
class Game : public platform::Sprite {
public:
    static constexpr float LANDSCAPE_SCALE = 1.03f;
    static constexpr float PORTRAIT_SCALE = 1.07f;
    // A board grown on a tall stage keeps this far from its sides.
    static constexpr float TALL_BOARD_MARGIN = 24;
    static constexpr double HELPER_DELAY = 1;

    explicit Game(ViewServices services);
    ~Game() override;
    void dispose() override;

    const spBoard& board() const { return board_; }
    const spFrame& frame() const { return frame_; }

    void onStartGame(GameEvent& e);
    void onEndGame(GameEvent& e);
    // Scale and place frame and board for the stage's orientation and size.
    void layout();

private:
    ViewServices services_;
    spBoard board_;
    spFrame frame_;
    std::shared_ptr<LevelVO> level_;

    void onExecuteHelper(const std::string& helper);
    void removeLevel();
    float tallGrowth(float extraHeight, float rectHeight, float scale) const;
};

using spGame = std::shared_ptr<Game>;

} // namespace game
