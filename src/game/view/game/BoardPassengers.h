#pragma once

#include "game/model/BoardGrid.h"
#include "game/model/LetterTile.h"
#include "game/model/vos/LevelVO.h"
#include "game/view/game/GameAssets.h"
#include "platform/value/Value.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class DisplayObjectContainer;
class EventDispatcher;
class Juggler;
} // namespace platform

namespace game {

class BlockingBat;
class FlyingLetter;

// The bats and flying letters that ride the board's letters: the layout's bats, the ones that
// come after each word up to the level's most, and their moves to other letters.
class BoardPassengers {
public:
    // What they need of the board.
    struct Host {
        std::function<bool()> live;    // the board is still there
        std::function<bool()> playing; // the level is in play
        // Up to count random tiles matching the selectors; one empty entry when nothing matches.
        std::function<std::vector<BoardTile*>(int count, const std::vector<platform::Value>& selectors)> candidates;
        std::function<void(int n)> addLocksLeft;
        std::function<spLetterModel(std::vector<spLetterModel>& pool)> drawLetter;
        platform::EventDispatcher* dispatcher = nullptr;
        platform::Juggler* juggler = nullptr;
        spGameAssets assets; // pictures and sounds
        platform::DisplayObjectContainer* layer = nullptr; // where they fly, over the tiles
    };

    BoardPassengers(const BoardGrid& grid, const LevelVO& level, Host host);
    ~BoardPassengers();
    BoardPassengers(const BoardPassengers&) = delete;
    BoardPassengers& operator=(const BoardPassengers&) = delete;

    // A bat settled on a layout bat cell's letter; true when one was placed (and counted).
    bool placeLayoutBat(LetterTile* letter);
    void addBats();
    void moveBats();
    void addFlyingLetters();
    void moveFlyingLetters();
    // A letter under a bat went this move, so no bat comes after it.
    void batDestroyed() { batDestroyed_ = true; }

private:
    const BoardGrid& grid_;
    const LevelVO& level_;
    Host host_;
    bool batDestroyed_ = false;
    std::vector<std::shared_ptr<BlockingBat>> bats_;
    std::vector<std::shared_ptr<FlyingLetter>> flyingLetters_;

    std::shared_ptr<BlockingBat> makeBat();
};

} // namespace game
