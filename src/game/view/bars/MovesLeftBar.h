#pragma once

#include "core/ui/TweenedTextField.h"
#include "game/view/bars/BarServices.h"
#include "platform/display/Image.h"
#include "platform/display/Point.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <memory>

namespace game {

// The moves left of the level, counted to each new value in a second; also the place where the
// extra-moves boosters raise the game model's moves.
class MovesLeftBar : public platform::Sprite {
public:
    static constexpr const char* ADDITIONAL_MOVES = "moves";
    static constexpr const char* EXTRA_MOVES = "extraMoves";

    explicit MovesLeftBar(const BarServices& services);
    ~MovesLeftBar() override;
    void dispose() override;

    // The centre of the number, in the bar's own space; where the moves booster flies to.
    platform::Point extraMovesReceiver() const;

    platform::spImage support;
    platform::spTextField lblMovesLeft;
    platform::spTextField txtMovesLeft;
    std::unique_ptr<core::TweenedTextField> movesLeft;

private:
    BarServices services_;
    bool subscribed_ = false;

    void onStartGame();
    void countToModel();
    void onExecuteHelper(const std::string& id);
    void unsubscribe();
};

using spMovesLeftBar = std::shared_ptr<MovesLeftBar>;

} // namespace game
