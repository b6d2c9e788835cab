#pragma once

#include "game/model/BoardInk.h"
#include "game/model/BoardModel.h"
#include "game/model/BoardTile.h"
#include "game/model/DictionaryModel.h"
#include "game/model/Serializer.h"

#include <optional>
#include <utility>
#include <vector>

namespace game {

class LetterPassenger;

// One level's grid of tiles without a display: the layout it stands on, the cells and their
// bounded reads, the fall of a tile or a pair, and the letter budget with its pool. Row 0 is the
// top; outside the layout (rows of unequal length included) is empty.
class BoardGrid : public BoardModel::Grid {
public:
    static constexpr int GRID_SIZE = 9;
    using LayoutRows = std::vector<std::vector<Serializer::LayoutCell>>;
    using Cells = std::vector<std::vector<spBoardTile>>;

    // The pool's letter records come from the dictionary (none without one).
    BoardGrid(LayoutRows layout, DictionaryModel::LetterFrequencies frequencies, int letterBudget,
              DictionaryModel* dictionary = nullptr);

    const LayoutRows& levelData() const { return levelData_; }
    const Serializer::LayoutCell* layoutCell(int row, int column) const;
    // A cell of the layout that is not a hole.
    bool isRealCell(int row, int column) const;
    // The top row the layout reaches in that column (where refills enter), or -1.
    int getEntryRow(int column) const;
    // The lowest cell of the column that is not a hole (0 when there is none).
    int bottomRow(int column) const;
    int widestRow() const;

    BoardTile* itemAt(int row, int column) const;
    const Cells& itemsMatrix() const { return itemsMatrix_; }
    void setItemAt(int row, int column, const spBoardTile& tile);
    // Takes the tile out of every cell that holds it.
    void clearCellsOf(const BoardTile* tile);
    // The up to four tiles above, below, left and right of a tile.
    std::vector<BoardTile*> getNeighbors(const BoardTile* tile) const;
    // The tiles a bomb of that kind standing on the tile's cell hits, each once, in the order they
    // go; the tile itself, empty cells and cells outside the layout left out.
    std::vector<BoardTile*> blastSet(const BoardTile* tile, BombKind kind) const;
    int countDoubleLetters() const;
    // The bats (those not driven off) and the flying letters on the grid's letters, each once, in
    // grid order.
    std::vector<LetterPassenger*> blockingBats() const;
    std::vector<LetterPassenger*> flyingLetters() const;
    int countCollectables() const;
    // Every tile goes; the cells stay empty.
    void disposeTiles();

    // The ink under the cells (an ink level's).
    BoardInk& ink() { return ink_; }
    const BoardInk& ink() const { return ink_; }

    // The letters the grid lacks for the level's frequencies, one record a copy.
    std::vector<spLetterModel> getLettersPool() const;
    // Where the letters' records come from; none without a word list.
    DictionaryModel* dictionary() const { return dictionary_; }
    int currLetters() const { return currLetters_; }
    void addLetterBudget(int n) { currLetters_ += n; }

    // Moves the tile (or the pair of a lower or right half) as far as it falls, recording it in
    // the grid; true when it ends on the board. maxSteps 0 lets it fall all the way.
    bool dropItem(BoardTile* tile, int maxSteps = 0, double delay = 0);
    // After tiles went, what is left falls, bottom row first in each pass: the quills a cell,
    // then the pairs, then every other tile that can fall.
    void fall();
    std::optional<std::pair<int, int>> nextInLine(int row, int column, int rowStep, int columnStep) const;
    bool freeTile(int row, int column, bool straight, bool ignoreAbove = false) const;

    // The hint finder's reads.
    int rowCount() const override { return static_cast<int>(itemsMatrix_.size()); }
    int columnCount(int row) const override;
    BoardModel::Tile* letterAt(int row, int column) const override;

    static spBoardTile shared(BoardTile* tile)
    {
        return tile ? tile->shared_from_this() : nullptr;
    }

private:
    LayoutRows levelData_;
    Cells itemsMatrix_;
    BoardInk ink_;
    DictionaryModel::LetterFrequencies lettersFreq_;
    int currLetters_ = 0;
    DictionaryModel* dictionary_ = nullptr;

    bool pairFall(DoubleLetterTile* second, DoubleLetterTile* first);
    // The cell a tile at (row, column) falls into next: straight down, else down-left, else
    // down-right; none when it stays.
    std::optional<std::pair<int, int>> nextFall(int row, int column, bool ignoreAbove) const;
};

} // namespace game
