#pragma once

#include "game/model/BoardGrid.h"
#include "game/model/LetterTile.h"
#include "platform/display/Point.h"
#include "platform/value/Value.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class EventDispatcher;
} // namespace platform

namespace game {

class GameModel;
class LevelVO;

// How tiles leave the board: spelled in a word, blown up by a bomb, and whether bosses next to
// them take a hit.
struct TileRemoval {
    bool hitBosses = false;
    bool spelled = false;
    bool exploded = false;
};

// What taking tiles off the board does, without a display: a spelled letter under a ribbon or ice
// sheds a layer and stays, a bomb among the tiles goes off and its blast takes what it reaches
// (bombs in it going off in turn), a web next to a letter that goes goes with it, bosses next to
// a tile take a hit; quills drop out at the bottom. The level's counts and the score events
// follow; the board's view plays what is seen through Host. It also keeps what the clearing
// changes: whether webs and a vial are on the board, and whether a web was cleared this move.
class BoardClearing : public TileHost {
public:
    // What the clearing needs of the board's view.
    struct Host {
        std::function<bool()> live; // the board is still there
        // The board plays its tiles' going; else they go at once.
        std::function<bool()> animating;
        // Where a tile stands on the stage: the score events and the effects rise from there.
        std::function<platform::Point(const BoardTile* tile)> placeOf;
        std::function<void()> batDestroyed;
        std::function<void()> hideHint;
        std::function<void(const BoardTile& tile)> letterSpelled;
        // A letter that goes unspelled shows its points (times the multiplier) rising.
        std::function<void(platform::Point at, int points, int multiplier)> letterScored;
        std::function<void(platform::Point at, int points)> bossKilled;
        std::function<void(const BoardTile& bomb, BombKind kind)> bombWentOff;
        // The tile's going plays over the other tiles.
        std::function<void(BoardTile& tile)> raise;
    };

    // The model and the dispatcher may be missing (a board without a level in play).
    BoardClearing(BoardGrid& grid, const LevelVO& level, GameModel* model, platform::EventDispatcher* dispatcher,
                  Host host);

    // The tiles go as the removal says; the bombs among them go off first while the level is in
    // play. A pair half takes its mate along.
    void remove(const std::vector<BoardTile*>& tiles, TileRemoval how = {});
    // One tile goes: its points, the ink under it, the webs next to it; a kind that stays (a bomb
    // letter, a locked stone) takes what it takes.
    void destroy(BoardTile* tile, TileRemoval how = {});
    // Up to that many layers of ink go from under the tile's cell, and the game model hears of it.
    void cleanInk(const BoardTile& tile, int layers, const platform::Value& pos);
    // The bombs among the tiles turn plain and go off.
    void setOffBombs(const std::vector<BoardTile*>& tiles);

    // The level's counts.
    void addLocksLeft(int n) override;
    void addBossLeft(int n) override;
    void addBombsLeft(int n);

    bool websOnBoard() const { return webs_; }
    void setWebsOnBoard(bool on) { webs_ = on; }
    // A web was cleared this move (so webs do not spread after it); reading it starts the next move.
    bool takeWebCleared() { return std::exchange(webCleared_, false); }
    void webCleared() override { webCleared_ = true; }
    // The letter the webs grow into after a move: from a random web source, a random open plain or
    // bomb letter next to it; none when no source has one. With no source left, webs are off the
    // board for good.
    BoardTile* webTarget(const std::function<double()>& random);
    // The web takes the tile's cell: the tile goes without scoring (a bomb leaves the count) and
    // the web counts as a lock. shown is handed the web before it is in the grid.
    void overgrow(BoardTile* tile, const std::function<void(const spBoardTile&)>& shown);

    // In a collect level the quills standing on the lowest cell of their column drop out, each
    // handed to taken before it goes; the letters they stood for come back into the budget. True
    // when any did.
    bool collectQuills(const std::function<void(const BoardTile& quill)>& taken);

    bool vialOnBoard() const { return vial_; }
    void setVialOnBoard(bool on) { vial_ = on; }

    // What the tiles do to the board as they go.
    void takeTile(BoardTile* tile, bool exploded, bool aboveTiles = false) override;
    void addLetterBudget(int n) override { grid_.addLetterBudget(n); }
    void vialGone() override { vial_ = false; }

private:
    BoardGrid& grid_;
    const LevelVO& level_;
    GameModel* model_;
    platform::EventDispatcher* dispatcher_;
    Host host_;
    bool webs_ = false, webCleared_ = false, vial_ = false;

    bool playing() const;
    void blast(LetterTile* bomb, BombKind kind);
    void hitAdjacentBoss(BoardTile* tile);
    void destroyAdjacentWebs(BoardTile* tile);
    void send(const std::string& type, const platform::Value& data);
};

} // namespace game
