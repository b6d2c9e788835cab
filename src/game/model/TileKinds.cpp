/*
 * Links each layout cell code to the function that builds its tile on the board. ofCode finds the
 * row for a code, and the row's function draws letters, creates the tile and reports to the board
 * what the level must count, such as bombs, locks, webs or bosses. Most functions just return the
 * tile for its own cell; those that cover more cells also set the others themselves. A null result
 * means that nothing was placed.
 */
#include "game/model/TileKinds.h"

#include "game/model/AmuletTile.h"
#include "game/model/BossTile.h"
#include "game/model/QuillTile.h"
#include "game/model/TilePlacement.h"
#include "game/model/VirusTile.h"
#include "game/model/vos/LevelVO.h"

#include <unordered_map>

namespace game {

namespace {

using S = Serializer;

// Type is the address of a name constant, not the name itself, because a template argument may not
// point to a string literal. The constants near the end of this namespace exist to give it such
// addresses.
template <const char* const* Type>
spBoardTile bomb(TilePlacement& board, int row, int column)
{
    auto l = board.makeLetter(*Type, row, column, board.drawLetter());
    board.addBombsLeft(1);
    return l;
}

spBoardTile letter(TilePlacement& board, int row, int column)
{
    return board.makeLetter(BoardTile::NORMAL_TYPE, row, column, board.drawLetter());
}

// Locks goes both to the letter and to the board's count, so ribbon<2> adds two locks for one
// tile. The two numbers must stay equal, or the board would count other locks than the tile
// carries.
template <int Locks>
spBoardTile ribbon(TilePlacement& board, int row, int column)
{
    auto l = board.makeLetter(BoardTile::NORMAL_TYPE, row, column, board.drawLetter(), Locks);
    board.addLocksLeft(Locks);
    return l;
}

template <int Layers>
spBoardTile ice(TilePlacement& board, int row, int column)
{
    auto l = board.makeLetter(BoardTile::NORMAL_TYPE, row, column, board.drawLetter());
    // Ice is set on the finished letter, unlike a ribbon's locks, which makeLetter takes; its
    // layers still go into the same count of locks.
    l->setIce(Layers);
    board.addLocksLeft(Layers);
    return l;
}

spBoardTile bat(TilePlacement& board, int row, int column)
{
    auto l = board.makeLetter(BoardTile::NORMAL_TYPE, row, column, board.drawLetter());
    // The letter is put into its cell first, so it is already there when placeLayoutBat gets it.
    board.setItemAt(row, column, l);
    board.placeLayoutBat(l.get());
    return l;
}

// A double letter takes its own cell and the one below (vertical) or to the right; without that
// cell in the layout nothing is placed.
template <bool Vertical>
spBoardTile pair(TilePlacement& board, int row, int column)
{
    // From row 2, column 3, the mate is at row 3, column 3 when vertical and at row 2, column 4
    // when horizontal.
    const int mateRow = Vertical ? row + 1 : row, mateColumn = Vertical ? column : column + 1;
    const auto* own = board.layoutCell(row, column);
    const auto* mate = board.layoutCell(mateRow, mateColumn);
    // Both cells are checked before a letter is fetched or a tile removed, so a pair that does not
    // fit leaves the board as it was.
    if (!own || !mate)
        return nullptr;
    spLetterModel first = board.letterOf(*own);
    spLetterModel second = board.letterOf(*mate);
    // Clears what already stands in the mate's cell before the second half is set there.
    board.removeDisplaced(mateRow, mateColumn);
    auto [origin, other] = board.makePair(Vertical ? BoardTile::VERTICAL_DBL_LETTER_TYPE : BoardTile::HORIZONTAL_DBL_LETTER_TYPE,
                                          row, column, first, second);
    // Only the second half is put into its cell here; the origin is returned, as the single tiles
    // are.
    board.setItemAt(mateRow, mateColumn, other);
    return origin;
}

// Locks also picks the type: 1 makes the plain amulet, 2 the locked one, and the same number is
// added to the board's locks.
template <int Locks>
spBoardTile amulet(TilePlacement& board, int row, int column)
{
    board.addLocksLeft(Locks);
    return board.add(AmuletTile::create(
        Locks == 1 ? BoardTile::AMULET_OBSTACLE_TYPE : BoardTile::LOCKED_AMULET_OBSTACLE_TYPE, row, column));
}

spBoardTile web(TilePlacement& board, int row, int column)
{
    board.addLocksLeft(1);
    board.webPlaced();
    return board.add(VirusTile::create(row, column));
}

spBoardTile webSource(TilePlacement& board, int row, int column)
{
    // A source is reported as a web too but, unlike the web above, adds no lock.
    board.webPlaced();
    return board.add(VirusGeneratorTile::create(row, column));
}

spBoardTile vial(TilePlacement& board, int row, int column)
{
    auto v = board.makeVial(row, column);
    // makeVial may give null, and then no vial is reported to the board.
    if (v)
        board.vialPlaced();
    return v;
}

spBoardTile quill(TilePlacement& board, int row, int column)
{
    return board.add(QuillTile::create(row, column));
}

// The boss covers its cell, the one to the right and the two below: all four must lie inside
// the layout.
spBoardTile boss(TilePlacement& board, int row, int column)
{
    // For a boss at row 2, column 3 this checks (3,3), (2,4) and (3,4). The test comes first, so a
    // boss that does not fit removes no tile.
    if (!board.layoutCell(row + 1, column) || !board.layoutCell(row, column + 1) ||
        !board.layoutCell(row + 1, column + 1))
        return nullptr;
    for (auto [r, c] : {std::pair{row, column + 1}, {row + 1, column}, {row + 1, column + 1}})
        board.removeDisplaced(r, c);
    auto b = board.add(BossTile::create(row, column, board.level().bossHits));
    // All four cells share one tile, so a lookup at any of them finds the same boss. It is still
    // counted once below, not once per cell.
    for (auto [r, c] : {std::pair{row, column}, {row, column + 1}, {row + 1, column}, {row + 1, column + 1}})
        board.setItemAt(r, c, b);
    board.addBossLeft(1);
    return b;
}

constexpr const char* ROW_BOMB = BoardTile::ROW_BOMB_TYPE;
constexpr const char* COLUMN_BOMB = BoardTile::COLUMN_BOMB_TYPE;
constexpr const char* WRAPPED_BOMB = BoardTile::WRAPPED_BOMB_TYPE;
constexpr const char* CROSS_BOMB = BoardTile::CROSS_BOMB_TYPE;
constexpr const char* CROSS_LINE_BOMB = BoardTile::CROSS_LINE_BOMB_TYPE;

} // namespace

const std::vector<TileKind>& TileKinds::all()
{
    // A null function marks a code that is known but builds nothing at this point; a code with no
    // row at all is unknown to ofCode.
    static const std::vector<TileKind> kinds = {
        {S::NORMAL, letter},
        // An empty cell is filled by the refill: a letter of the budget.
        {S::EMPTY, nullptr},
        {S::ROW_BOMB, bomb<&ROW_BOMB>},
        {S::COLUMN_BOMB, bomb<&COLUMN_BOMB>},
        {S::WRAPPED_BOMB, bomb<&WRAPPED_BOMB>},
        {S::CROSS_BOMB, bomb<&CROSS_BOMB>},
        {S::CROSS_LINE_BOMB, bomb<&CROSS_LINE_BOMB>},
        {S::SINGLE_RIBBON, ribbon<1>},
        {S::DOUBLE_RIBBON, ribbon<2>},
        {S::SINGLE_ICE, ice<1>},
        {S::DOUBLE_ICE, ice<2>},
        {S::VERTICAL_DBL_LETTER, pair<true>},
        {S::HORIZONTAL_DBL_LETTER, pair<false>},
        {S::AMULET, amulet<1>},
        {S::LOCKED_AMULET, amulet<2>},
        {S::VIRUS, web},
        {S::VIRUS_GENERATOR, webSource},
        {S::MOVES_BOMB, vial},
        {S::QUILL_COLLECTABLE, quill},
        {S::BOSS, boss},
        {S::BLOCKING_BAT, bat},
        // Flying letters arrive after the fill, from the level's numbers.
        {S::FLYING_LETTER, nullptr},
    };
    return kinds;
}

const TileKind* TileKinds::ofCode(int code)
{
    static const std::unordered_map<int, const TileKind*> byCode = [] {
        std::unordered_map<int, const TileKind*> m;
        // The map keeps pointers into the list, so k must be a reference: the address of a copy
        // would dangle. The pointers stay valid because the static list is const and never grows.
        for (const auto& k : all())
            m.emplace(k.code, &k);
        return m;
    }();
    // Null here means the code has no row, as with COLOR_BOMB. EMPTY does return a row, one whose
    // function is null, so a caller has to check both before calling it.
    auto it = byCode.find(code);
    return it == byCode.end() ? nullptr : it->second;
}

} // namespace game
