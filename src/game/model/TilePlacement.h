#pragma once

#include "game/model/DoubleLetterTile.h"
#include "game/model/LetterModel.h"
#include "game/model/LetterTile.h"
#include "game/model/Serializer.h"

#include <string>
#include <utility>

namespace game {

class LevelVO;

// What a tile kind may ask of the board while the board fills its cells from the layout: the
// fill's letters, the cells around, and the level's counts its placement adds to.
class TilePlacement {
public:
    virtual ~TilePlacement() = default;
    virtual const LevelVO& level() const = 0;
    // The next letter of the fill's pool.
    virtual spLetterModel drawLetter() = 0;
    // The letter a layout cell fixes in the player's language, else the next of the pool.
    virtual spLetterModel letterOf(const Serializer::LayoutCell& cell) = 0;
    virtual spLetterTile makeLetter(const std::string& type, int row, int column, spLetterModel letter,
                                    int locks = 0) = 0;
    virtual std::pair<spDoubleLetterTile, spDoubleLetterTile> makePair(const std::string& type, int row, int column,
                                                                       spLetterModel first, spLetterModel second) = 0;
    // A tile of another kind joins the board.
    virtual spBoardTile add(spBoardTile tile) = 0;
    // The layout cell there, or none outside the layout.
    virtual const Serializer::LayoutCell* layoutCell(int row, int column) const = 0;
    // A tile claiming a cell the fill already filled: what stood there goes, its counts undone.
    virtual void removeDisplaced(int row, int column) = 0;
    virtual void setItemAt(int row, int column, const spBoardTile& tile) = 0;
    // A bat settled on the letter of a layout bat cell.
    virtual bool placeLayoutBat(LetterTile* letter) = 0;
    // A vial with the level's moves, or none when the level gives vials no moves.
    virtual spBoardTile makeVial(int row, int column) = 0;
    virtual void addLocksLeft(int n) = 0;
    virtual void addBombsLeft(int n) = 0;
    virtual void addBossLeft(int n) = 0;
    // The board has a vial, and a web (they act after each word).
    virtual void vialPlaced() = 0;
    virtual void webPlaced() = 0;
};

} // namespace game
