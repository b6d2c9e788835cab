/*
 * Decides the board's rules from the values passed in and keeps no state of its own, so the same
 * arguments and the same draws give the same result. The refill asks refillChoice and pairLie what
 * to make, takes letters with drawLetter from a pool of the kind lettersPool builds, and asks
 * bonusBombs what a chain earns. How many random numbers a call uses depends on its branch, so
 * adding, dropping or reordering a draw shifts the ones after it.
 */
#include "game/model/BoardRules.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

struct BombName {
    BombKind kind;
    const char* name;
};

// Read in both directions, by bombTypeName and bombKindOf, so a new kind needs its row here to be
// known as a bomb. None has no row and falls to the defaults.
constexpr BombName kBombNames[] = {
    {BombKind::Row, BoardRules::ROW_BOMB_TYPE},
    {BombKind::Column, BoardRules::COLUMN_BOMB_TYPE},
    {BombKind::Wrapped, BoardRules::WRAPPED_BOMB_TYPE},
    {BombKind::Cross, BoardRules::CROSS_BOMB_TYPE},
    {BombKind::CrossLine, BoardRules::CROSS_LINE_BOMB_TYPE},
};

// Needs n above zero, since n - 1 would wrap around for 0. With n = 5 a draw of 0.5 gives index 2;
// a draw of exactly 1 would give 5 and is pulled back to 4.
size_t randomIndex(size_t n, const BoardRules::Random& random)
{
    size_t i = static_cast<size_t>(std::floor(random() * static_cast<double>(n)));
    return i >= n ? n - 1 : i;
}

// The cells of a line through (row, column) along (rowStep, columnStep), reach cells either side.
void addLine(std::vector<BoardRules::Cell>& out, int row, int column, int rowStep, int columnStep, int reach,
             int rows, int columns)
{
    // Runs from the far negative end to the positive one and skips k = 0, the bomb's own cell. At
    // the top edge, a column line of reach 1 from (0, 3) yields only (1, 3).
    for (int k = -reach; k <= reach; ++k) {
        const int r = row + k * rowStep, c = column + k * columnStep;
        if (k != 0 && r >= 0 && c >= 0 && r < rows && c < columns)
            out.push_back({r, c});
    }
}

// The cells on both diagonals through (row, column), row by row from the top.
void addDiagonals(std::vector<BoardRules::Cell>& out, int row, int column, int reach, int rows, int columns)
{
    for (int r = row - reach; r <= row + reach; ++r)
        for (int c = column - reach; c <= column + reach; ++c) {
            // Cells on one diagonal share r - c, on the other r + c. Around (4, 4), the cell (3,
            // 5) stays because its sum is 8; (3, 4) has difference -1 and sum 7 and is skipped.
            if ((r == row && c == column) || (r - c != row - column && r + c != row + column))
                continue;
            if (r >= 0 && c >= 0 && r < rows && c < columns)
                out.push_back({r, c});
        }
}

} // namespace

const char* BoardRules::bombTypeName(BombKind kind)
{
    for (const auto& b : kBombNames)
        if (b.kind == kind)
            return b.name;
    return "";
}

BombKind BoardRules::bombKindOf(std::string_view type)
{
    for (const auto& b : kBombNames)
        if (type == b.name)
            return b.kind;
    return BombKind::None;
}

std::vector<spLetterModel> BoardRules::lettersPool(const LetterFrequencies& frequencies,
                                                   const std::unordered_map<std::string, int>& onBoard,
                                                   int letterBudget, const LetterLookup& lookup)
{
    std::vector<spLetterModel> pool;
    for (const auto& [letter, frequency] : frequencies) {
        if (frequency < MIN_POOL_FREQUENCY)
            continue;
        // A letter of 12 percent with a budget of 40 gives 4.8, so 5 tiles; with 3 on the board, 2
        // go into the pool. Rounding up grants even a rare letter one tile while the budget is
        // positive.
        const int target = static_cast<int>(std::ceil(frequency * PERCENT * letterBudget));
        auto it = onBoard.find(letter);
        const int copies = target - (it == onBoard.end() ? 0 : it->second);
        // A letter the board holds in excess adds nothing, and the excess is not taken from other
        // letters.
        if (copies <= 0)
            continue;
        spLetterModel record = lookup ? lookup(letter) : nullptr;
        if (!record)
            continue;
        for (int i = 0; i < copies; ++i)
            pool.push_back(LetterModel::clone(record));
    }
    return pool;
}

spLetterModel BoardRules::drawLetter(std::vector<spLetterModel>& pool, const Random& random)
{
    // Returns before drawing, so an empty pool uses up no random number.
    if (pool.empty())
        return nullptr;
    const size_t i = randomIndex(pool.size(), random);
    spLetterModel l = pool[i];
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
    return l;
}

int BoardRules::wordLengthBonus(size_t characters)
{
    // Only exact lengths from 4 to 11 have a case; 3 or 12 characters give 0.
    switch (characters) {
    case 4: return 400;
    case 5: return 1000;
    case 6: return 1200;
    case 7: return 2100;
    case 8: return 2400;
    case 9: return 3600;
    case 10: return 5000;
    case 11: return 5500;
    default: return 0;
    }
}

BoardRules::BonusBombs BoardRules::bonusBombs(size_t chainLength, const Random& random)
{
    BonusBombs b;
    const size_t n = chainLength;
    if (n < 4)
        return b;
    if (n == 4 || n == 6)
        b.first = BombKind::Cross;
    else if (n == 5)
        b.first = BombKind::Wrapped;
    else if (n == 7)
        b.first = random() < ROW_BOMB_CHANCE ? BombKind::Row : BombKind::Column;
    else
        b.first = BombKind::CrossLine;
    if (n == 6)
        b.last = BombKind::Wrapped;
    return b;
}

std::vector<BoardRules::Cell> BoardRules::blastCells(BombKind kind, int row, int column, int rows, int columns)
{
    std::vector<Cell> out;
    switch (kind) {
    case BombKind::Row: addLine(out, row, column, 0, 1, LINE_REACH, rows, columns); break;
    case BombKind::Column: addLine(out, row, column, 1, 0, LINE_REACH, rows, columns); break;
    case BombKind::CrossLine:
        // The two lines cross only at the bomb's own cell, which addLine leaves out, so no cell is
        // listed twice.
        addLine(out, row, column, 1, 0, LINE_REACH, rows, columns);
        addLine(out, row, column, 0, 1, LINE_REACH, rows, columns);
        break;
    case BombKind::Wrapped:
        // Reach 1 on both lines and both diagonals makes the ring of up to eight neighbours. In
        // the corner (0, 0) of a larger board it gives (1, 0), (0, 1) and (1, 1).
        addLine(out, row, column, 1, 0, 1, rows, columns);
        addLine(out, row, column, 0, 1, 1, rows, columns);
        addDiagonals(out, row, column, 1, rows, columns);
        break;
    case BombKind::Cross: addDiagonals(out, row, column, 1, rows, columns); break;
    case BombKind::None: break;
    }
    return out;
}

BoardRules::RefillChoice BoardRules::refillChoice(const RefillState& s, const Random& random)
{
    RefillChoice choice;
    if (!s.playing)
        return choice;
    // Limited by the level's maximum and by what is still asked for: with 2 quills on the board, a
    // maximum of 3 and 2 left to collect, no draw is made.
    if (s.collectMode && s.quillsOnBoard < s.collectablesMax && s.quillsOnBoard < s.collectablesLeft)
        choice.quill = random() * 100 < s.collectablesRate;
    if (s.doubleLettersMax > 0 && s.pairsOnBoard < s.doubleLettersMax)
        choice.pair = random() * 100 < s.doubleLettersRate;
    if (s.vialRate > 0 && s.vialMoves > 0 && !s.vialOnBoard)
        choice.vial = random() * 100 < s.vialRate;
    return choice;
}

BoardRules::PairLie BoardRules::pairLie(bool canVertical, bool canHorizontal, const Random& random)
{
    // Draws only when there is a real choice; a single open direction is taken without one.
    if (canVertical && canHorizontal)
        return random() <= VERTICAL_PAIR_CHANCE ? PairLie::Vertical : PairLie::Horizontal;
    if (canVertical)
        return PairLie::Vertical;
    return canHorizontal ? PairLie::Horizontal : PairLie::None;
}

int BoardRules::letterScoreMultiplier(bool spelled, bool playing)
{
    return spelled || playing ? 1 : FINALE_MULTIPLIER;
}

// With hitsMax 10 this holds from the ninth hit on.
bool BoardRules::isBadlyHurt(int hits, int hitsMax) { return hits >= BADLY_HURT_SHARE * hitsMax; }

} // namespace game
