#pragma once

#include "game/model/BoardClearing.h"
#include "game/model/BoardGrid.h"
#include "game/model/BoardRefill.h"
#include "game/model/LetterTile.h"
#include "game/view/game/GameAssets.h"
#include "platform/anim/DelayedCall.h"
#include "platform/display/Point.h"
#include "platform/value/Value.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class DisplayObjectContainer;
class Juggler;
} // namespace platform

namespace game {

// The bombs on the board: those a long word earns, shown at once and in the grid with the next
// drop; the detonator and the finale setting them off; and each blast's effect.
class BoardBombs {
public:
    // What they need of the board.
    struct Host {
        std::function<bool()> live; // the board is still there
        std::function<platform::DelayedCallPtr(double seconds, std::function<void()>)> later;
        std::function<void(double seconds)> scheduleDrop;
        std::function<platform::Point(const BoardTile*)> placeOf; // on the stage
        std::function<void(const std::string& type, const platform::Value& data)> send; // a score event
        std::function<void(const std::string& helper)> helperDone;
        platform::Juggler* juggler = nullptr;
        spGameAssets assets; // pictures and sounds
        platform::DisplayObjectContainer* effects = nullptr; // over the tiles
    };

    BoardBombs(BoardGrid& grid, BoardClearing& clearing, BoardRefill& refill, Host host);
    ~BoardBombs();
    BoardBombs(const BoardBombs&) = delete;
    BoardBombs& operator=(const BoardBombs&) = delete;

    // Sets off the bombs given (missing entries count but are passed over), or every bomb of the
    // grid; with an interval (seconds) one after another. Returns the list's length.
    int explode(std::optional<std::vector<BoardTile*>> bombs = std::nullopt, double interval = 0);
    // The bombs a word of four letters or more earns (the refill makes them), shown at once; they
    // join the grid with the drop after the word, and go with the board until then.
    std::vector<spBoardTile> makeBonus(const std::vector<LetterTile*>& chain);
    // The drop puts the word's bombs in their cells, each announced as it appears; those whose
    // cell a booster's drop filled first wait, returned, to come in from above after the fall.
    std::vector<spBoardTile> placeBonus(const std::vector<spBoardTile>& bombs);
    void dropWaiting(const std::vector<spBoardTile>& waiting);
    void showBlast(const BoardTile& bomb, BombKind kind);
    // The board goes: bombs not yet in the grid go too.
    void dispose();

private:
    BoardGrid& grid_;
    BoardClearing& clearing_;
    BoardRefill& refill_;
    Host host_;
    // Bonus bombs shown but not yet in the grid.
    std::vector<spBoardTile> pending_;

    void made(const spBoardTile& bomb);
};

} // namespace game
