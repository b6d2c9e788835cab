#pragma once

#include "game/model/BoardClearing.h"
#include "game/model/BoardGrid.h"
#include "game/model/DoubleLetterTile.h"
#include "game/model/LetterTile.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class EventDispatcher;
} // namespace platform

namespace game {

class LevelVO;

// What comes into the board, without a display: the first fill from the layout, the tiles the
// board makes (letters, pairs, vials, quills), the refill of a column from above, plain letters
// from the letters the grid lacks and now and then a quill, a pair or a vial in their place as the
// level's rates say, and the bombs a word earns going into the grid.
class BoardRefill {
public:
    // What it needs of the rest of the board.
    struct Host {
        std::function<bool()> playing;        // the level is in play
        std::function<int()> collectablesLeft; // the quills the level still asks for
        std::function<double()> random;       // in [0, 1)
        // A tile joins the board, before it moves: its picture comes.
        std::function<void(const spBoardTile& tile)> joined;
        // A bat settles on the letter of a layout bat cell; true when one did.
        std::function<bool(LetterTile* letter)> placeLayoutBat;
        platform::EventDispatcher* dispatcher = nullptr; // the vials count the moves on it
    };

    BoardRefill(BoardGrid& grid, const LevelVO& level, BoardClearing& clearing, Host host);

    // A letter that sheds its ribbons and ice into the level's lock count.
    spLetterTile letter(const std::string& type, int row, int column, spLetterModel letter, int locks = 0);
    // A pair of that type with its origin at (row, column), the other half below or to the right.
    std::pair<spDoubleLetterTile, spDoubleLetterTile> pair(const std::string& type, int row, int column,
                                                           spLetterModel first, spLetterModel second);
    // A vial counting the moves down; none when the level has no vials.
    spBoardTile vial(int row, int column);
    // A letter drawn from the pool (it loses that letter); a blank when the pool is dry.
    spLetterModel drawLetter(std::vector<spLetterModel>& pool) const;

    // The board's first fill: each layout cell's kind places its tile, and a cell's fixed letters
    // give the one at the player's language index (-1 keeps the drawn letters).
    void fillFromLayout(int languageIndex);
    // Fills the column from its entry row: tiles start above the board, the k-th one falling in
    // after k times the step (seconds), until the entry cell is taken or a tile finds no room.
    void fillColumn(int column, double step);

    // The bombs a spelled word of four tiles or more earns (BoardRules::bonusBombs): on its first
    // tile's cell and, for some lengths, on its last's, each with that tile's letter and counted on
    // the board. A tile that stays (ribboned or iced) holds none. They join the grid with the drop.
    std::vector<spBoardTile> makeBonus(const std::vector<LetterTile*>& chain);
    // What became of a word's bombs before the fall: in their own cells, or waiting because a
    // booster's drop filled the cell first.
    struct BonusPlacement {
        std::vector<spBoardTile> placed, waiting;
    };
    BonusPlacement placeBonus(const std::vector<spBoardTile>& bombs);
    // After the fall the bombs that waited come in from above their column; one that finds no
    // cell goes, out of the bomb count. Returns those that came in.
    std::vector<spBoardTile> dropWaiting(const std::vector<spBoardTile>& waiting);

private:
    class Layout;
    BoardGrid& grid_;
    const LevelVO& level_;
    BoardClearing& clearing_;
    Host host_;

    // A tile claiming a cell the fill already filled: what stood there goes, its counts undone.
    void removeDisplaced(int row, int column);
};

} // namespace game
