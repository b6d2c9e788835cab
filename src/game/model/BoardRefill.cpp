/*
 * Makes the tiles that enter the board and hands them to the grid: the first fill from the layout,
 * the refill of a column from above, and the bombs a word earns. The choices and random picks come
 * from BoardRules, fed with host_.random; the cells and the falling belong to grid_, and the
 * counts of locks, bombs and the vial are kept through clearing_. letter, pair and vial announce a
 * new tile through host_.joined before they return it. For a word the order is makeBonus, then
 * placeBonus, then, after the fall, dropWaiting with the bombs left waiting.
 */
#include "game/model/BoardRefill.h"

#include "game/model/BoardRules.h"
#include "game/model/DictionaryModel.h"
#include "game/model/MovesBombTile.h"
#include "game/model/QuillTile.h"
#include "game/model/TileKinds.h"
#include "game/model/TilePlacement.h"
#include "game/model/vos/LevelVO.h"

#include <algorithm>

namespace game {

namespace {

// The code point at index in a UTF-8 text, or "" past its end.
std::string codePointAt(const std::string& s, int index)
{
    // A language index of -1 ends here, so no letter is fixed for it.
    if (index < 0)
        return "";
    size_t i = 0;
    int n = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is
        // 14, so three; 0xF0 >> 3 is 30, so four. A byte that fits no pattern counts as one, so
        // the scan always moves forward.
        const size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        if (n == index)
            return s.substr(i, std::min(len, s.size() - i));
        i += len;
        ++n;
    }
    return "";
}

// The letter a layout cell fixes in the language at that index, or none (the cell fixes none
// there, or the alphabet lacks it).
spLetterModel fixedLetter(DictionaryModel* dictionary, const Serializer::LayoutCell& cell, int language)
{
    if (!cell.letter || !dictionary)
        return nullptr;
    const std::string ch = codePointAt(*cell.letter, language);
    return ch.empty() ? nullptr : dictionary->isLetter(ch);
}

} // namespace

// The tile kinds place their tiles through this while the board fills from the layout.
class BoardRefill::Layout : public TilePlacement {
public:
    // The pool is taken once, when the fill starts, and each draw shrinks this same copy, so
    // letters placed during the fill are not counted again.
    Layout(BoardRefill& r, int languageIndex)
        : refill_(r), grid_(r.grid_), clearing_(r.clearing_), pool_(r.grid_.getLettersPool()), language_(languageIndex)
    {
    }
    const LevelVO& level() const override { return refill_.level_; }
    spLetterModel drawLetter() override { return refill_.drawLetter(pool_); }
    spLetterModel letterOf(const Serializer::LayoutCell& cell) override
    {
        if (!cell.letter)
            return drawLetter();
        auto rec = fixedLetter(grid_.dictionary(), cell, language_);
        // A cell that names letters, but none usable in this language, gets a default-made record
        // and not a draw, so the pool keeps its letters.
        return rec ? rec : std::make_shared<LetterModel>();
    }
    spLetterTile makeLetter(const std::string& type, int row, int column, spLetterModel letter, int locks) override
    {
        return refill_.letter(type, row, column, std::move(letter), locks);
    }
    std::pair<spDoubleLetterTile, spDoubleLetterTile> makePair(const std::string& type, int row, int column,
                                                               spLetterModel first, spLetterModel second) override
    {
        return refill_.pair(type, row, column, std::move(first), std::move(second));
    }
    spBoardTile add(spBoardTile tile) override
    {
        refill_.host_.joined(tile);
        return tile;
    }
    const Serializer::LayoutCell* layoutCell(int row, int column) const override { return grid_.layoutCell(row, column); }
    void removeDisplaced(int row, int column) override { refill_.removeDisplaced(row, column); }
    void setItemAt(int row, int column, const spBoardTile& tile) override { grid_.setItemAt(row, column, tile); }
    bool placeLayoutBat(LetterTile* letter) override { return refill_.host_.placeLayoutBat(letter); }
    spBoardTile makeVial(int row, int column) override { return refill_.vial(row, column); }
    void addLocksLeft(int n) override { clearing_.addLocksLeft(n); }
    void addBombsLeft(int n) override { clearing_.addBombsLeft(n); }
    void addBossLeft(int n) override { clearing_.addBossLeft(n); }
    void vialPlaced() override { clearing_.setVialOnBoard(true); }
    void webPlaced() override { clearing_.setWebsOnBoard(true); }

private:
    BoardRefill& refill_;
    BoardGrid& grid_;
    BoardClearing& clearing_;
    std::vector<spLetterModel> pool_;
    int language_;
};

BoardRefill::BoardRefill(BoardGrid& grid, const LevelVO& level, BoardClearing& clearing, Host host)
    : grid_(grid), level_(level), clearing_(clearing), host_(std::move(host))
{
}

spLetterTile BoardRefill::letter(const std::string& type, int row, int column, spLetterModel letter, int locks)
{
    auto l = LetterTile::create(type, row, column, std::move(letter), locks);
    // Each layer taken off later lowers the level's lock count by one; making the tile does not
    // raise it. The handler keeps a bare this, so the refill must outlive the tiles that can still
    // call it.
    l->setLayerTakenHandler([this] { clearing_.addLocksLeft(-1); });
    host_.joined(l);
    return l;
}

std::pair<spDoubleLetterTile, spDoubleLetterTile> BoardRefill::pair(const std::string& type, int row, int column,
                                                                    spLetterModel first, spLetterModel second)
{
    const bool vertical = type == BoardTile::VERTICAL_DBL_LETTER_TYPE;
    // The halves refer to each other, so the origin is made without a mate, the other half is
    // given the origin, and setMate closes the link. With the origin at (3, 2) the other half
    // stands at (4, 2) when vertical and at (3, 3) when horizontal.
    auto origin = DoubleLetterTile::create(type, row, column, std::move(first), true, nullptr);
    host_.joined(origin);
    auto other = DoubleLetterTile::create(type, vertical ? row + 1 : row, vertical ? column : column + 1,
                                          std::move(second), false, origin);
    host_.joined(other);
    origin->setMate(other);
    return {origin, other};
}

spBoardTile BoardRefill::vial(int row, int column)
{
    // Callers must take a null result; fillColumn makes a plain letter then.
    if (level_.vialMoves <= 0)
        return nullptr;
    auto vial = MovesBombTile::create(row, column, level_.vialMoves);
    host_.joined(vial);
    vial->listenTo(host_.dispatcher);
    return vial;
}

spLetterModel BoardRefill::drawLetter(std::vector<spLetterModel>& pool) const
{
    return BoardRules::drawLetter(pool, host_.random);
}

void BoardRefill::fillFromLayout(int languageIndex)
{
    Layout fill(*this, languageIndex);
    const BoardGrid::LayoutRows& levelData = grid_.levelData();
    for (int r = 0; r < static_cast<int>(levelData.size()); ++r) {
        for (int c = 0; c < static_cast<int>(levelData[r].size()); ++c) {
            // An earlier cell's kind may have filled this one already, as a pair does with its
            // second half.
            if (grid_.itemAt(r, c))
                continue;
            const Serializer::LayoutCell& cell = levelData[r][c];
            const TileKind* kind = TileKinds::ofCode(cell.type);
            spBoardTile placed = kind && kind->place ? kind->place(fill, r, c) : nullptr;
            // A kind may set its tile in the grid itself through setItemAt; only a tile still
            // outside goes in here.
            if (placed && !grid_.itemAt(r, c))
                grid_.setItemAt(r, c, placed);
            // Reads the tile back from the grid and not from placed, so one that the kind set
            // itself gets its fixed letter too.
            if (auto* l = letterIn(grid_.itemAt(r, c)))
                if (auto rec = fixedLetter(grid_.dictionary(), cell, languageIndex))
                    l->setLetter(rec);
        }
    }
}

void BoardRefill::removeDisplaced(int row, int column)
{
    BoardTile* there = grid_.itemAt(row, column);
    if (!there)
        return;
    // Held until the end, because the cells are cleared first while uncount and dispose still need
    // the tile.
    spBoardTile keep = BoardGrid::shared(there);
    // A tile standing in several cells goes from all of them, and its count is undone.
    if (auto* half = pairHalfIn(there)) {
        if (auto mate = half->matePtr()) {
            grid_.clearCellsOf(mate.get());
            mate->dispose();
        }
    }
    grid_.clearCellsOf(there);
    there->uncount(clearing_);
    // The base uncount gives back only locks, so a bomb letter is taken off the bomb count
    // separately.
    if (there->isExplosive())
        clearing_.addBombsLeft(-1);
    there->dispose();
}

void BoardRefill::fillColumn(int column, double step)
{
    // A local copy for this one column: the budget changes made below cannot alter it, only pools
    // taken later.
    auto pool = grid_.getLettersPool();
    const bool collect = level_.levelMode() == LevelMode::Collect;
    int quills = collect ? grid_.countCollectables() : 0;
    int pairs = grid_.countDoubleLetters();
    const int e = grid_.getEntryRow(column);
    const bool playing = host_.playing();
    // A tile that falls deeper leaves the entry cell empty and the loop goes on; one that stays in
    // it ends the loop. An entry row of -1 means nothing to fill, and the cap on k bounds the loop
    // if the entry cell stays empty.
    for (int k = 1; e != -1 && !grid_.itemAt(e, column) && k <= BoardGrid::GRID_SIZE * 4; ++k) {
        BoardRules::RefillState state;
        state.playing = playing;
        state.collectMode = collect;
        state.quillsOnBoard = quills;
        state.collectablesMax = level_.collectablesMax;
        state.collectablesLeft = playing ? host_.collectablesLeft() : 0;
        state.collectablesRate = level_.collectablesRate;
        state.pairsOnBoard = pairs;
        state.doubleLettersMax = level_.doubleLettersMax;
        state.doubleLettersRate = level_.doubleLettersRate;
        state.vialRate = level_.vialRate;
        state.vialMoves = level_.vialMoves;
        state.vialOnBoard = clearing_.vialOnBoard();
        const auto [quill, twin, vialChosen] = BoardRules::refillChoice(state, host_.random);
        // With the entry row at 0, the first tile starts at row -1 and the third at -3, so the
        // tiles queue above the column in the order they fall.
        const int row = e - k;
        // More than one flag may be set. A pair is tried first, then a quill, then a vial; a pair
        // with no room to lie falls through to the others, and a choice that loses is not kept for
        // the next tile.
        if (twin) {
            // The second half needs a free real cell below the entry cell or to its right.
            const bool canV = grid_.isRealCell(e + 1, column) && !grid_.itemAt(e + 1, column);
            const bool canH = grid_.isRealCell(e, column + 1) && !grid_.itemAt(e, column + 1);
            const BoardRules::PairLie lie = BoardRules::pairLie(canV, canH, host_.random);
            if (lie != BoardRules::PairLie::None) {
                const bool vertical = lie == BoardRules::PairLie::Vertical;
                const char* type = vertical ? BoardTile::VERTICAL_DBL_LETTER_TYPE : BoardTile::HORIZONTAL_DBL_LETTER_TYPE;
                // Two declarators run left to right, which fixes the order of the draws; two calls
                // inside one argument list would leave it open and could change a seeded board.
                spLetterModel a = drawLetter(pool), b = drawLetter(pool);
                // An upright pair starts one row higher, so its lower half stands where a single
                // tile would: for row -1 the origin is at -2 and the other half at -1. That lower
                // or right half is the one handed to dropItem.
                auto [origin, other] = pair(type, vertical ? row - 1 : row, column, a, b);
                ++pairs;
                if (!grid_.dropItem(other.get(), 0, k * step)) {
                    origin->dispose();
                    other->dispose();
                    break;
                }
                continue;
            }
        }
        spBoardTile tile;
        if (quill) {
            tile = QuillTile::create(row, column);
            host_.joined(tile);
        } else if (vialChosen) {
            tile = vial(row, column);
        }
        if (!tile)
            tile = letter(BoardTile::NORMAL_TYPE, row, column, drawLetter(pool));
        // Under a hole the last tile finds no cell: it goes, and counts for nothing.
        if (!grid_.dropItem(tile.get(), 0, k * step)) {
            tile->dispose();
            break;
        }
        // A quill or a vial that came in takes a letter's place.
        if (tile->isCollectable()) {
            ++quills;
            grid_.addLetterBudget(-1);
        } else if (tile->type() == BoardTile::MOVES_BOMB_TYPE) {
            clearing_.setVialOnBoard(true);
            grid_.addLetterBudget(-1);
        }
    }
}

std::vector<spBoardTile> BoardRefill::makeBonus(const std::vector<LetterTile*>& chain)
{
    std::vector<spBoardTile> out;
    if (chain.empty())
        return out;
    // The kinds follow from the whole chain's length, and any draw is made before the end tiles
    // are looked at; a ribboned end tile loses its bomb but does not change the other one. Six
    // tiles ask for a cross at the first and a wrapped bomb at the last.
    const BoardRules::BonusBombs kinds = BoardRules::bonusBombs(chain.size(), host_.random);
    auto make = [&](LetterTile* at, BombKind kind) {
        if (kind == BombKind::None || !at || at->locks() > 0 || at->ice() > 0)
            return;
        // The bomb gets its own record with the same character, points and vowel flag, so it does
        // not share the old tile's.
        auto record = std::make_shared<LetterModel>(at->charRef(), at->points(), at->letter()->isVowel());
        out.push_back(letter(BoardRules::bombTypeName(kind), at->row(), at->column(), record));
        // Counted while still outside the grid, which is why dropWaiting has to take a bomb that
        // finds no cell off the count again.
        clearing_.addBombsLeft(1);
    };
    make(chain.front(), kinds.first);
    make(chain.back(), kinds.last);
    return out;
}

BoardRefill::BonusPlacement BoardRefill::placeBonus(const std::vector<spBoardTile>& bombs)
{
    BonusPlacement out;
    for (const auto& bomb : bombs) {
        // A bomb already disposed goes into neither list.
        if (!bomb || bomb->isDisposed())
            continue;
        // The tile already in the cell keeps it; setting the bomb there would push that tile out
        // of the grid.
        if (grid_.itemAt(bomb->row(), bomb->column())) {
            out.waiting.push_back(bomb);
            continue;
        }
        grid_.setItemAt(bomb->row(), bomb->column(), bomb);
        out.placed.push_back(bomb);
    }
    return out;
}

std::vector<spBoardTile> BoardRefill::dropWaiting(const std::vector<spBoardTile>& waiting)
{
    std::vector<spBoardTile> landed;
    for (const auto& bomb : waiting) {
        // Each entry must be non-null, as in the waiting list that placeBonus returns.
        const int c = bomb->column();
        const int e = grid_.getEntryRow(c);
        // Lifted above the entry row, where the drop starts its search.
        if (e >= 0)
            bomb->placeAt(e - 1, c);
        // Without an entry row the bomb is neither lifted nor dropped, and it ends like one that
        // found no room.
        if (e < 0 || !grid_.dropItem(bomb.get())) {
            bomb->dispose();
            clearing_.addBombsLeft(-1);
            continue;
        }
        landed.push_back(bomb);
    }
    return landed;
}

} // namespace game
