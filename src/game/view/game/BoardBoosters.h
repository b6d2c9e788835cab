#pragma once

#include "game/model/BoardClearing.h"
#include "game/model/BoardGrid.h"
#include "game/model/LetterTile.h"
#include "game/model/vos/LevelVO.h"
#include "game/view/game/GameAssets.h"
#include "game/view/game/TouchMode.h"
#include "platform/anim/DelayedCall.h"
#include "platform/display/Point.h"
#include "platform/value/Value.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {
class DisplayObjectContainer;
class EventDispatcher;
} // namespace platform

namespace game {

// The boosters the player uses on the board: the hammer on one tile, the switch of two letters,
// the shuffle, the unlocker freeing a few locked tiles, and the finale's changes of a tile; and
// the random picks of tiles they and the passengers work on.
class BoardBoosters {
public:
    // What they need of the board.
    struct Host {
        std::function<bool()> live; // the board is still there
        std::function<bool()> moving;
        std::function<void(bool)> setMoving;
        std::function<TouchMode()> mode;
        std::function<void(TouchMode)> setMode;
        // The switch's first letter, shown picked; the one picked, or none.
        std::function<void(LetterTile*)> pick;
        std::function<LetterTile*()> picked;
        std::function<void()> clearSelection;
        std::function<void(double seconds)> scheduleDrop;
        std::function<void()> settled; // the board is stable again
        std::function<void()> startHint;
        std::function<platform::DelayedCallPtr(double seconds, std::function<void()>)> later;
        std::function<platform::Point(const BoardTile*)> placeOf; // on the stage
        std::function<bool(const BoardTile*)> tweening;           // its picture is moving
        std::function<void(const BoardTile*)> highlight;          // its picture flashes
        std::function<void(const std::string& type, const platform::Value& data)> send; // a score event
        // A booster has done its work ("smash", "switch", "shuffle", "removeLocker", "detonator").
        std::function<void(const std::string& helper)> helperDone;
        platform::EventDispatcher* dispatcher = nullptr;
        platform::Juggler* juggler = nullptr;
        spGameAssets assets; // pictures and sounds
        platform::DisplayObjectContainer* effects = nullptr; // over the tiles
    };

    BoardBoosters(BoardGrid& grid, const LevelVO& level, BoardClearing& clearing, Host host);

    // Up to count random tiles matching the selectors (tile types, or layout codes as numbers);
    // one empty entry when nothing matches.
    std::vector<BoardTile*> candidates(int count, const std::vector<platform::Value>& selectors) const;
    // The tile turns into another type (a bomb, a wildcard) or takes another letter.
    void transform(BoardTile* tile, const std::string& type = "", spLetterModel letter = nullptr);
    void smash(BoardTile* tile);
    // A touch in switch mode: the first picks a letter, the second swaps the two.
    void switchTouch(BoardTile* tile);
    void swap(BoardTile* first, BoardTile* second);
    void shuffle();
    // Frees up to count locked or blocked tiles, one after another.
    void freeLocks(int count);
    // Tells the tutorial that its step is done.
    void closeTutorial();

private:
    BoardGrid& grid_;
    const LevelVO& level_;
    BoardClearing& clearing_;
    Host host_;

    void smashed(BoardTile* tile);
    void swapped();
    void freeNext(std::vector<BoardTile*> tiles, size_t index, bool dropNeeded);
};

} // namespace game
