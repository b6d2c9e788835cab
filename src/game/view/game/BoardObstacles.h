#pragma once

#include "game/model/BoardClearing.h"
#include "game/model/BoardGrid.h"
#include "game/model/vos/LevelVO.h"
#include "game/view/effects/ExternalAnimation.h"
#include "platform/display/Point.h"
#include "platform/value/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {
class DisplayObjectContainer;
class EventDispatcher;
class Juggler;
} // namespace platform

namespace game {

class GameModel;
class Ink;

// What stands in the way on the board besides the letters' own ribbons and ice: the ink under
// the tiles of an ink level, the webs growing after each word, the quills dropping out at the
// bottom of a collect level, and the poison vial that goes off when its moves run out.
class BoardObstacles {
public:
    // What they need of the board.
    struct Host {
        std::function<bool()> live;      // the board is still there
        std::function<bool()> playing;   // the level is in play
        std::function<bool()> animating; // the board plays its tiles' going
        // A tile joining the board gets its picture.
        std::function<void(const spBoardTile& tile)> show;
        std::function<platform::Point(const BoardTile* tile)> placeOf; // on the stage
        std::function<void(const std::string& type, const platform::Value& data)> send; // a score event
        // Where the vial's blast plays, on the stage.
        std::function<platform::Point()> vialBlastAt;
        GameModel* model = nullptr;
        platform::EventDispatcher* dispatcher = nullptr;
        platform::Juggler* juggler = nullptr;
        spGameAssets assets; // pictures and sounds
        ExternalAnimations* animationFiles = nullptr; // the vial's blast over the display
        platform::DisplayObjectContainer* ground = nullptr; // under the tiles: the ink
        platform::DisplayObjectContainer* above = nullptr;  // over the tiles: the webs growing
    };

    BoardObstacles(BoardGrid& grid, BoardClearing& clearing, Host host);
    ~BoardObstacles();
    BoardObstacles(const BoardObstacles&) = delete;
    BoardObstacles& operator=(const BoardObstacles&) = delete;

    // The layout's ink, one or two layers a cell, with its pictures, which follow the grid's ink.
    void layInk();
    // The ink's pictures, by cell ("row:column").
    const std::map<std::string, std::shared_ptr<Ink>>& cleaningItems() const { return ink_; }

    // After a word the webs grow into a letter next to one of their sources.
    void spreadWebs();
    // The quills the clearing takes at the bottom of their column are announced; true when any were.
    bool collectQuills();
    // Vials whose moves ran out go off once the board settles.
    void blowSpentVials();

private:
    BoardGrid& grid_;
    BoardClearing& clearing_;
    Host host_;
    std::map<std::string, std::shared_ptr<Ink>> ink_;

    void overgrow(BoardTile* tile);
    void inkChanged(BoardInk::Cell cell, int before, int after);
};

} // namespace game
