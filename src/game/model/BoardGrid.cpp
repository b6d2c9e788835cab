/*
 * Keeps a level's tiles in a matrix shaped like its layout and works out where they go when cells
 * below them open. fall sweeps the matrix and hands tiles to dropItem, which lifts a tile out,
 * follows nextFall cell by cell and writes it back where it stops. A double letter goes to
 * pairFall instead, which moves both halves in step. For a single tile, nextInLine proposes a cell
 * from the layout and freeTile accepts or refuses it by the tiles around. Layout and matrix keep
 * the same shape until disposeTiles drops the matrix rows.
 */
#include "game/model/BoardGrid.h"

#include "game/model/BoardRules.h"
#include "game/model/DoubleLetterTile.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace game {

BoardGrid::BoardGrid(LayoutRows layout, DictionaryModel::LetterFrequencies frequencies, int letterBudget,
                     DictionaryModel* dictionary)
    : levelData_(std::move(layout)), lettersFreq_(std::move(frequencies)), currLetters_(letterBudget),
      dictionary_(dictionary)
{
    // Sized from levelData_ because layout has already been moved from. Rows keep their own
    // lengths, so a layout of 9 and 7 cells gives matrix rows of 9 and 7 null cells.
    for (const auto& row : levelData_)
        itemsMatrix_.emplace_back(row.size());
}

const Serializer::LayoutCell* BoardGrid::layoutCell(int row, int column) const
{
    if (row < 0 || column < 0 || row >= static_cast<int>(levelData_.size()))
        return nullptr;
    const auto& r = levelData_[row];
    return column < static_cast<int>(r.size()) ? &r[column] : nullptr;
}

bool BoardGrid::isRealCell(int row, int column) const
{
    const auto* cell = layoutCell(row, column);
    return cell && cell->type != Serializer::NOTHING;
}

// A hole counts as reached here, because the test is on row length alone; bottomRow, by contrast,
// skips holes.
int BoardGrid::getEntryRow(int column) const
{
    if (column < 0)
        return -1;
    for (int r = 0; r < static_cast<int>(levelData_.size()); ++r)
        if (column < static_cast<int>(levelData_[r].size()))
            return r;
    return -1;
}

int BoardGrid::bottomRow(int column) const
{
    for (int r = static_cast<int>(levelData_.size()) - 1; r >= 0; --r)
        if (isRealCell(r, column))
            return r;
    return 0;
}

int BoardGrid::widestRow() const
{
    size_t widest = 0;
    for (const auto& row : levelData_)
        widest = std::max(widest, row.size());
    return static_cast<int>(widest);
}

BoardTile* BoardGrid::itemAt(int row, int column) const
{
    if (row < 0 || column < 0 || row >= static_cast<int>(itemsMatrix_.size()))
        return nullptr;
    const auto& r = itemsMatrix_[row];
    return column < static_cast<int>(r.size()) ? r[column].get() : nullptr;
}

void BoardGrid::setItemAt(int row, int column, const spBoardTile& tile)
{
    if (row < 0 || column < 0 || row >= static_cast<int>(itemsMatrix_.size()))
        return;
    auto& r = itemsMatrix_[row];
    if (column < static_cast<int>(r.size()))
        r[column] = tile;
}

void BoardGrid::clearCellsOf(const BoardTile* tile)
{
    if (!tile)
        return;
    if (itemAt(tile->row(), tile->column()) == tile) {
        itemsMatrix_[tile->row()][tile->column()].reset();
        if (!tile->coversSeveralCells())
            return;
    }
    // Cells are compared by pointer, which finds a tile held in several cells as well as one
    // stored away from the position it reports.
    for (auto& row : itemsMatrix_)
        for (auto& item : row)
            if (item.get() == tile)
                item.reset();
}

std::vector<BoardTile*> BoardGrid::getNeighbors(const BoardTile* tile) const
{
    std::vector<BoardTile*> out;
    if (!tile)
        return out;
    const int dr[] = {-1, 1, 0, 0}, dc[] = {0, 0, -1, 1};
    for (int i = 0; i < 4; ++i)
        if (BoardTile* n = itemAt(tile->row() + dr[i], tile->column() + dc[i]))
            out.push_back(n);
    return out;
}

namespace {

// What rides the grid's letters, as the pick finds it on each, every one once, in grid order.
template <typename Pick>
std::vector<LetterPassenger*> ridersOf(const BoardGrid::Cells& cells, Pick pick)
{
    std::vector<LetterPassenger*> out;
    for (const auto& row : cells)
        for (const auto& t : row)
            if (auto* l = letterIn(t.get()))
                if (LetterPassenger* p = pick(*l); p && std::find(out.begin(), out.end(), p) == out.end())
                    out.push_back(p);
    return out;
}

} // namespace

std::vector<LetterPassenger*> BoardGrid::blockingBats() const
{
    return ridersOf(itemsMatrix_, [](const LetterTile& l) {
        LetterPassenger* b = l.blockingBat();
        return b && !b->passengerGone() ? b : nullptr;
    });
}

std::vector<LetterPassenger*> BoardGrid::flyingLetters() const
{
    return ridersOf(itemsMatrix_, [](const LetterTile& l) { return l.flyingLetter(); });
}

// The tile must not be null, unlike in getNeighbors. blastCells gets the layout's bounding
// rectangle, so with uneven rows it can name cells past a short row's end; itemAt answers null for
// those and they drop out.
std::vector<BoardTile*> BoardGrid::blastSet(const BoardTile* tile, BombKind kind) const
{
    std::vector<BoardTile*> set;
    for (const auto& cell : BoardRules::blastCells(kind, tile->row(), tile->column(), static_cast<int>(levelData_.size()),
                                                   widestRow()))
        if (BoardTile* t = itemAt(cell.row, cell.column); t && t != tile && std::find(set.begin(), set.end(), t) == set.end())
            set.push_back(t);
    return set;
}

int BoardGrid::countDoubleLetters() const
{
    int n = 0;
    // A pair fills two cells but has one origin half, so counting origins gives one per pair.
    for (const auto& row : itemsMatrix_)
        for (const auto& item : row)
            if (auto* d = pairHalfIn(item.get()); d && d->isOrigin())
                ++n;
    return n;
}

int BoardGrid::countCollectables() const
{
    int n = 0;
    for (const auto& row : itemsMatrix_)
        for (const auto& t : row)
            if (t && t->isCollectable())
                ++n;
    return n;
}

void BoardGrid::disposeTiles()
{
    for (auto& row : itemsMatrix_)
        for (auto& item : row)
            if (item)
                item->dispose();
    // The rows go too, so rowCount becomes 0 and later setItemAt calls do nothing, while
    // levelData_ still answers layout questions.
    itemsMatrix_.clear();
}

std::vector<spLetterModel> BoardGrid::getLettersPool() const
{
    // Tallies the letters now on the board by character; lettersPool weighs this tally against the
    // level's frequencies and the current budget.
    std::unordered_map<std::string, int> onBoard;
    for (const auto& row : itemsMatrix_)
        for (const auto& item : row)
            if (auto* l = letterIn(item.get()))
                ++onBoard[l->charRef()];
    return BoardRules::lettersPool(lettersFreq_, onBoard, currLetters_, [this](std::string_view ch) {
        return dictionary_ ? dictionary_->isLetter(ch) : nullptr;
    });
}

int BoardGrid::columnCount(int row) const
{
    return row >= 0 && row < rowCount() ? static_cast<int>(itemsMatrix_[row].size()) : 0;
}

BoardModel::Tile* BoardGrid::letterAt(int row, int column) const
{
    // A disposed letter can still sit in its cell, so it is hidden from the hint search here.
    auto* l = letterIn(itemAt(row, column));
    return l && !l->isDisposed() ? l : nullptr;
}

bool BoardGrid::dropItem(BoardTile* tile, int maxSteps, double delay)
{
    if (!tile)
        return false;
    // fall meets both halves of a pair. Refusing the origin half before anything is lifted leaves
    // the move to the other half, so the pair is not moved twice in a pass.
    auto* half = pairHalfIn(tile);
    if (half && half->isOrigin())
        return false;
    // The grid may hold the only reference while the tile is between its cells.
    spBoardTile keep = shared(tile);
    // The old cell is emptied first so the tile never stands in two cells; if it cannot move, it
    // is written back to the same cell at the end. A tile still above the board has no cell to
    // clear.
    if (tile->row() >= 0 && itemAt(tile->row(), tile->column()) == tile)
        setItemAt(tile->row(), tile->column(), nullptr);
    if (half) {
        DoubleLetterTile* first = half->mate();
        return first ? pairFall(half, first) : false;
    }
    const bool ignoreAbove = tile->isCollectable() && maxSteps == 1;
    int r = tile->row(), c = tile->column();
    // A tile waiting high above the board starts just over its column's entry row. With entry row
    // 0, a tile at row -4 starts from -1, so stacked refills do not walk through empty rows.
    const int e = getEntryRow(c);
    if (r < e - 1)
        r = e - 1;
    for (int steps = 0; maxSteps == 0 || steps < maxSteps; ++steps) {
        const auto next = nextFall(r, c, ignoreAbove);
        if (!next)
            break;
        // The cell being left is recorded before the step, and the resting cell after the loop. An
        // open fall from row 2 to row 4 records 2, 3 and 4.
        tile->addDestination(r, c, delay);
        std::tie(r, c) = *next;
    }
    tile->addDestination(r, c, delay);
    // Above the board, or still above a column that only lower rows reach: it never came in.
    if (!isRealCell(r, c))
        return false;
    setItemAt(r, c, shared(tile));
    return true;
}

std::optional<std::pair<int, int>> BoardGrid::nextFall(int row, int column, bool ignoreAbove) const
{
    // The order is the priority: a diagonal is tried when straight down is blocked, and left wins
    // over right.
    static constexpr int dirs[3][2] = {{1, 0}, {1, -1}, {1, 1}};
    for (const auto& d : dirs)
        if (auto next = nextInLine(row, column, d[0], d[1]);
            next && freeTile(next->first, next->second, d[1] == 0, ignoreAbove))
            return next;
    return std::nullopt;
}

void BoardGrid::fall()
{
    // Rows go from the bottom up so lower tiles make room before those above them move. A tile
    // that lands is in a lower row than the one being scanned, so the same pass does not meet it
    // again.
    const int rows = std::min<int>(GRID_SIZE, rowCount());
    for (int pass = 0; pass < 3; ++pass)
        for (int r = rows - 1; r >= 0; --r)
            for (int c = 0; c < GRID_SIZE; ++c) {
                BoardTile* t = itemAt(r, c);
                if (!t)
                    continue;
                // Collectables move at most one cell per call of fall; the other two passes use 0
                // steps, which means no limit.
                if (pass == 0 ? t->isCollectable() : pass == 1 ? pairHalfIn(t) != nullptr : t->isMovable())
                    dropItem(t, pass == 0 ? 1 : 0);
            }
}

std::optional<std::pair<int, int>> BoardGrid::nextInLine(int row, int column, int rowStep, int columnStep) const
{
    // A straight fall passes through holes: from row 2 with a hole at row 3, it answers row 4. A
    // diagonal gets a single step and fails on a hole. The straight case relies on a positive
    // rowStep to reach the end of the loop.
    while (row < GRID_SIZE && column < GRID_SIZE) {
        row += rowStep;
        column += columnStep;
        if (isRealCell(row, column))
            return std::make_pair(row, column);
        if (columnStep != 0 || row >= GRID_SIZE)
            return std::nullopt;
    }
    return std::nullopt;
}

bool BoardGrid::freeTile(int row, int column, bool straight, bool ignoreAbove) const
{
    if (row < 0)
        return true;
    if (!isRealCell(row, column))
        return false;
    if (itemAt(row, column))
        return false;
    // A straight fall needs just an empty cell. A diagonal must also leave the cell alone if
    // something from its own column will fill it, which the rest of the method decides.
    if (straight || ignoreAbove)
        return true;
    if (row == 0)
        return true;
    // The nearest tile above settles it: a movable one will drop into the cell, so the diagonal
    // yields, while a fixed one shields the cell and lets the diagonal in. A pair half does not
    // reserve the cell.
    for (int r = row - 1; r >= 0; --r) {
        BoardTile* t = itemAt(r, column);
        if (!t)
            continue;
        if (pairHalfIn(t))
            return true;
        return !t->isMovable();
    }
    // With nothing above, a column whose top cell is real can be refilled from the top, so the
    // cell is kept for that. If the top cell is a hole or absent, the diagonal may take it.
    return !isRealCell(0, column);
}

bool BoardGrid::pairFall(DoubleLetterTile* second, DoubleLetterTile* first)
{
    // dropItem has lifted the second half already. The first is lifted here so neither half blocks
    // the other, as when an upper half moves into the cell its lower mate has left. The references
    // keep both alive meanwhile.
    spBoardTile keepS = shared(second), keepF = shared(first);
    if (first->row() >= 0 && itemAt(first->row(), first->column()) == first)
        setItemAt(first->row(), first->column(), nullptr);
    // Above the board a cell of a column the layout reaches counts as open.
    auto open = [this](int r, int c) {
        if (r < 0)
            return getEntryRow(c) >= 0;
        return isRealCell(r, c);
    };
    // g is how many rows lower the next try looks. It grows while either half would land on a
    // hole, so the pair jumps the gap together, and returns to 1 after a move.
    int g = 1;
    // Enough tries to reach row 8, the last of a GRID_SIZE board: a second half at row 5 gets
    // three, for rows 6, 7 and 8.
    const int tries = 8 - second->row();
    for (int i = 0; i < tries; ++i) {
        const int sr = second->row() + g, fr = first->row() + g;
        if (open(sr, second->column()) && open(fr, first->column())) {
            // A tile in the way of either half stops the pair, unlike a hole, which is jumped.
            if ((sr >= 0 && itemAt(sr, second->column())) || (fr >= 0 && itemAt(fr, first->column())))
                break;
            second->addDestination(sr, second->column());
            first->addDestination(fr, first->column());
            if (sr < 0 || fr < 0) {
                // Moves above the board are not drawn; the halves only keep their cells in step.
                second->placeAt(sr, second->column());
                first->placeAt(fr, first->column());
            }
            g = 1;
        } else {
            ++g;
        }
    }
    // A pair with a half still above the board is not written to the grid, so the caller must hold
    // on to it.
    if (second->row() < 0 || first->row() < 0)
        return false;
    setItemAt(first->row(), first->column(), keepF);
    setItemAt(second->row(), second->column(), keepS);
    return true;
}

} // namespace game
