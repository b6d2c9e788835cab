// What falls and what comes in from above, without a display: boards written as text, the fall
// after tiles went, the refill of each column and the board after it.
#include "game/model/AmuletTile.h"
#include "game/model/BoardRefill.h"
#include "game/model/MovesBombTile.h"
#include "game/model/QuillTile.h"
#include "game/model/VirusTile.h"
#include "game/model/vos/LevelVO.h"
#include "game/GameModelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

namespace game {
namespace {

// The refill clears nothing: its clearing shows nothing.
BoardClearing::Host noView()
{
    BoardClearing::Host h;
    h.live = [] { return true; };
    h.animating = [] { return false; };
    h.placeOf = [](const BoardTile*) { return platform::Point{}; };
    h.batDestroyed = h.hideHint = [] {};
    h.letterSpelled = [](const BoardTile&) {};
    h.letterScored = [](platform::Point, int, int) {};
    h.bossKilled = [](platform::Point, int) {};
    h.bombWentOff = [](const BoardTile&, BombKind) {};
    h.raise = [](BoardTile&) {};
    return h;
}

// A new tile's picture: the legs of its fall, each with its delay.
struct Fall : TileView {
    std::vector<double> delays;
    bool gone = false; // made, but found no room
    void tileMoving(int, int, double delay) override { delays.push_back(delay); }
    void tileDisposed() override { gone = true; }
};

// A board written as rows of cells: A-Z a letter, . an empty cell, - a hole, s a stone, w a web,
// i a letter under ice, r a ribboned letter, q a quill, v v a pair one above the other, h h a pair side by side. The
// refill's letters (the pool is empty without a word list) show as *, its vials as x, a web
// source as g and the boss as B in each of its cells.
struct Board {
    std::deque<Fall> falls; // outlive the tiles
    BoardGrid grid;
    LevelVO level;
    BoardClearing clearing;
    bool playing = true;
    int collectablesLeft = 0;
    BoardRefill refill;
    std::vector<Fall*> joined;
    int bats = 0; // settled on layout bat cells
    double draw = 0.0; // what every random draw gives
    int draws = 0;

    // The counts go to the game model when there is one.
    Board(BoardGrid::LayoutRows layout, int budget, GameModel* model = nullptr)
        : grid(std::move(layout), {}, budget), clearing(grid, level, model, nullptr, noView()),
          refill(grid, level, clearing, host())
    {
    }

    explicit Board(const std::string& rows, int budget = 20, GameModel* model = nullptr)
        : Board(Serializer::deserializeLayout(layoutOf(rows)).layout, budget, model)
    {
        std::istringstream lines(rows);
        std::string line;
        for (int r = 0; std::getline(lines, line, ','); ++r) {
            std::istringstream cells(line);
            std::string cell;
            for (int c = 0; cells >> cell; ++c)
                place(cell[0], r, c);
        }
    }

    BoardRefill::Host host()
    {
        BoardRefill::Host h;
        h.playing = [this] { return playing; };
        h.collectablesLeft = [this] { return collectablesLeft; };
        // The first choice every time unless a test draws otherwise: each kind the level's rate
        // allows, pairs upright, the pool's first letter.
        h.random = [this] {
            ++draws;
            return draw;
        };
        h.joined = [this](const spBoardTile& t) {
            t->setView(&falls.emplace_back());
            joined.push_back(&falls.back());
        };
        h.placeLayoutBat = [this](LetterTile* l) {
            bats += l ? 1 : 0;
            return l != nullptr;
        };
        return h;
    }

    static std::string layoutOf(const std::string& rows)
    {
        std::string out;
        for (char ch : rows)
            out += ch == ',' || ch == ' ' || ch == '-' ? ch : 'n';
        return out;
    }

    void place(char ch, int r, int c)
    {
        spBoardTile t;
        auto letter = [&](const std::string& s) {
            return LetterTile::create(BoardTile::NORMAL_TYPE, r, c, std::make_shared<LetterModel>(s, 1));
        };
        if (ch >= 'A' && ch <= 'Z')
            t = letter(std::string(1, ch));
        else if (ch == 's')
            t = AmuletTile::create(BoardTile::AMULET_OBSTACLE_TYPE, r, c);
        else if (ch == 'w')
            t = VirusTile::create(r, c);
        else if (ch == 'q')
            t = QuillTile::create(r, c);
        else if (ch == 'i' || ch == 'r') {
            auto l = letter(ch == 'i' ? "I" : "R");
            if (ch == 'i')
                l->setIce(1);
            else
                l->setLocks(1);
            t = l;
        } else if (ch == 'v' || ch == 'h') {
            const bool v = ch == 'v';
            auto* above = grid.itemAt(v ? r - 1 : r, v ? c : c - 1);
            auto* origin = pairHalfIn(above);
            if (origin && origin->isOrigin() && !origin->mate()) {
                auto half = DoubleLetterTile::create(above->type(), r, c, nullptr, false,
                                                     std::static_pointer_cast<DoubleLetterTile>(BoardGrid::shared(origin)));
                origin->setMate(half);
                t = half;
            } else {
                t = DoubleLetterTile::create(v ? BoardTile::VERTICAL_DBL_LETTER_TYPE : BoardTile::HORIZONTAL_DBL_LETTER_TYPE,
                                             r, c, nullptr, true);
            }
        }
        if (t)
            grid.setItemAt(r, c, t);
    }

    std::string text() const
    {
        std::string out;
        for (int r = 0; r < grid.rowCount(); ++r) {
            if (r)
                out += ',';
            for (int c = 0; c < grid.columnCount(r); ++c) {
                if (c)
                    out += ' ';
                const BoardTile* t = grid.itemAt(r, c);
                if (!grid.isRealCell(r, c))
                    out += '-';
                else if (!t)
                    out += '.';
                else if (t->type() == BoardTile::BOSS_TYPE)
                    out += 'B';
                else if (t->row() != r || t->column() != c)
                    out += '!'; // the grid and the tile disagree about the cell
                else if (auto* half = pairHalfIn(const_cast<BoardTile*>(t)))
                    out += half->type() == BoardTile::VERTICAL_DBL_LETTER_TYPE ? 'v' : 'h';
                else if (auto* l = letterIn(t))
                    out += l->ice() > 0 ? "i" : l->charRef().empty() ? "*" : l->charRef();
                else if (t->isCollectable())
                    out += 'q';
                else if (t->type() == BoardTile::MOVES_BOMB_TYPE)
                    out += 'x';
                else if (t->type() == BoardTile::VIRUS_TYPE)
                    out += 'w';
                else if (t->type() == BoardTile::VIRUS_GENERATOR_TYPE)
                    out += 'g';
                else
                    out += 's';
            }
        }
        return out;
    }

    void fillAll()
    {
        for (int c = 0; c < grid.widestRow(); ++c)
            refill.fillColumn(c, 0.1);
    }
};

TEST(BoardRefillTest, TheFirstFillPlacesEachLayoutCellsKind)
{
    struct Case {
        const char* name;
        const char* layout;
        int vialMoves;
        const char* board;
        int displaced; // tiles placed, then taken off by a later one claiming their cell
        int bats;
    };
    const Case cases[] = {
        {"plain cells get the pool's letters, holes nothing", "n .,- n", 4, "* *,- *", 0, 0},
        {"stones, webs and web sources", "a1 a2 vr vg", 4, "s s w g", 0, 0},
        {"pairs take their cell and the next", "dh n,dv n,n n", 4, "h h,v *,v *", 0, 0},
        {"a pair without its second cell is not placed", "n dh", 4, "* .", 0, 0},
        {"the boss stands in four cells", "gl n,n n", 4, "B B,B B", 0, 0},
        {"a boss without room is not placed", "n gl", 4, "* .", 0, 0},
        {"a vial counting the level's moves", "vf n", 4, "x *", 0, 0},
        {"no vial in a level without its moves", "vf n", 0, ". *", 0, 0},
        {"a pair claiming a filled cell takes the whole pair there off", ". dv .,dh n .,. . .", 4,
         "* . *,h h *,* * *", 2, 0},
        {"so does the boss", ". dv .,gl n .,n n .", 4, "* . *,B B *,B B *", 2, 0},
        {"a layout bat settles on its letter", "bb n", 4, "* *", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board b(Serializer::deserializeLayout(c.layout).layout, 20);
        b.level.bossHits = 3;
        b.level.vialMoves = c.vialMoves;
        b.refill.fillFromLayout(0);
        EXPECT_EQ(b.text(), c.board);
        // Every tile on the board got its picture; the displaced ones lost theirs.
        std::vector<const BoardTile*> onBoard;
        for (const auto& row : b.grid.itemsMatrix())
            for (const auto& t : row)
                if (t && std::find(onBoard.begin(), onBoard.end(), t.get()) == onBoard.end())
                    onBoard.push_back(t.get());
        const auto gone = std::count_if(b.joined.begin(), b.joined.end(), [](const Fall* f) { return f->gone; });
        EXPECT_EQ(gone, c.displaced);
        EXPECT_EQ(b.joined.size(), onBoard.size() + static_cast<size_t>(gone));
        EXPECT_EQ(b.bats, c.bats);
    }
}

TEST(BoardRefillTest, WhatIsLeftFallsThroughHolesAndSlidesPastWhatStays)
{
    struct Case {
        const char* name;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"a letter falls to the bottom", "A,.,.", ".,.,A"},
        {"a column falls bottom first, keeping its order", "A,B,.,.", ".,.,A,B"},
        {"a hole is passed over", "A,-,.", ".,-,A"},
        {"a hole at the top of a column", "-,A,.", "-,.,A"},
        {"stones, webs and iced letters stay, and hold what is above them", "A B C,s w i,. . .",
         "A B C,s w i,. . ."},
        {"a letter slides into the cell under a stone", "s A,. B", "s .,A B"},
        {"but not into one a letter above falls into itself", "A B,. C", ". B,A C"},
        {"a short row's missing cells are holes", "A B,.", ". B,A"},
        {"a pair falls whole", "h h,. .,. .", ". .,. .,h h"},
        {"a pair stops where either half would land on a tile", "h h,. .,. A", ". .,h h,. A"},
        {"an upright pair falls by its lower half", "v .,v .,. .", ". .,v .,v ."},
        {"a quill falls like a letter", "q,.,.", ".,.,q"},
        {"a full board stays as it is", "A B,C D", "A B,C D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board b(c.before);
        ASSERT_EQ(b.text(), c.before) << "the board as written";
        b.grid.fall();
        EXPECT_EQ(b.text(), c.after);
    }
}

TEST(BoardRefillTest, EachColumnFillsFromItsTopDownToWhatStays)
{
    struct Case {
        const char* name;
        const char* before;
        const char* after;
        int joined; // the tiles that came in
    };
    const Case cases[] = {
        {"an emptied column fills", ". A,. B,. C", "* A,* B,* C", 3},
        {"a hole at the top: it fills from its first cell", "- A,. B,. C", "- A,* B,* C", 2},
        {"holes inside a column are passed over", ".,-,.", "*,-,*", 2},
        {"a stone: the cells above it fill, the one under it stays empty", ".,s,.", "*,s,.", 1},
        {"a web and an iced letter hold the refill up too", ". .,w i", "* *,w i", 2},
        {"a taken top cell: nothing comes though cells below are empty", "i,.", "i,.", 0},
        {"a full board takes nothing", "A B,C D", "A B,C D", 0},
        {"nor does a full column under a hole", "- A,B C", "- A,B C", 0},
        {"a full column under a hole that only lower rows reach", "A,B -,C D", "A,B -,C D", 0},
        {"under a hole a tile slides in beside what holds the column", "- .,A s", "- *,A s", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board b(c.before);
        b.fillAll();
        EXPECT_EQ(b.text(), c.after);
        EXPECT_EQ(std::count_if(b.joined.begin(), b.joined.end(), [](const Fall* f) { return !f->gone; }), c.joined);
    }
}

// Under a hole the refill's last turn makes a tile that finds no cell and goes. Were it a quill or
// a vial, it must not keep a letter's place nor, as a vial, keep further vials off the board.
TEST(BoardRefillTest, ATileThatFindsNoCellUnderAHoleCountsForNothing)
{
    struct Case {
        const char* rows;
        bool quills; // a collect level whose quills always come; else one whose vials do
    };
    for (const Case& c : {Case{"-,A", true}, Case{"-,A", false}, Case{"- -,A B", false}, Case{"-,-,A", true}}) {
        SCOPED_TRACE(std::string(c.rows) + (c.quills ? " quills" : " vials"));
        Board b(c.rows);
        if (c.quills) {
            b.level.mode = levelModeName(LevelMode::Collect);
            b.level.collectablesMax = 3;
            b.level.collectablesRate = 100;
            b.collectablesLeft = 3;
        } else {
            b.level.vialRate = 100;
            b.level.vialMoves = 5;
        }
        b.fillAll();
        EXPECT_EQ(b.text(), c.rows);
        EXPECT_TRUE(std::all_of(b.joined.begin(), b.joined.end(), [](const Fall* f) { return f->gone; }));
        EXPECT_EQ(b.grid.currLetters(), 20) << "no letter's place given to a quill or a vial";
        EXPECT_FALSE(b.clearing.vialOnBoard()) << "nor further vials kept off the board";
    }
}

TEST(BoardRefillTest, NewTilesFallInOneAfterAnotherAtTheStep)
{
    Board b(".,.,.");
    b.refill.fillColumn(0, 0.1);
    ASSERT_EQ(b.joined.size(), 3u);
    // Each starts above the board, below the last; the k-th waits k steps, then falls cell by cell.
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_FALSE(b.joined[k]->delays.empty());
        for (double d : b.joined[k]->delays)
            EXPECT_DOUBLE_EQ(d, 0.1 * static_cast<double>(k + 1));
    }
    EXPECT_EQ(b.joined[0]->delays.size(), 3u) << "the first falls from above the board to the bottom";
    EXPECT_EQ(b.joined[2]->delays.size(), 1u) << "the last in one move from above the board to the top cell";
}

TEST(BoardRefillTest, TheLevelsRatesPutQuillsPairsAndVialsInPlaceOfLetters)
{
    // What the level says (rates in percent) and how far it is.
    struct Level {
        bool collect = false;
        int quillsMax = 0, quillRate = 0, quillsLeft = 0;
        int pairsMax = 0, pairRate = 0;
        int vialRate = 0, vialMoves = 0;
        bool playing = true;
    };
    struct Case {
        const char* name;
        const char* before;
        Level level;
        const char* after;
        int budgetSpent; // the letters a quill or a vial takes the place of
    };
    const Case cases[] = {
        {"quills in a collect level, up to its most on the board", ".,.,.",
         {.collect = true, .quillsMax = 1, .quillRate = 100, .quillsLeft = 5}, "*,*,q", 1},
        {"no more quills than the level still asks for", ".,.,q",
         {.collect = true, .quillsMax = 3, .quillRate = 100, .quillsLeft = 1}, "*,*,q", 0},
        {"quills only in a collect level", ".", {.quillsMax = 3, .quillRate = 100, .quillsLeft = 3}, "*", 0},
        {"a pair upright where it may lie either way", ". .,. .", {.pairsMax = 1, .pairRate = 100}, "v *,v *", 0},
        {"a pair across where only that fits", ". .", {.pairsMax = 2, .pairRate = 100}, "h h", 0},
        {"a plain letter where no pair fits", ".", {.pairsMax = 2, .pairRate = 100}, "*", 0},
        {"one vial on the board at a time", ".,.", {.vialRate = 100, .vialMoves = 5}, "*,x", 1},
        {"no vial without moves to count", ".", {.vialRate = 100}, "*", 0},
        {"nothing but letters out of play", ".,.",
         {.collect = true,
          .quillsMax = 3,
          .quillRate = 100,
          .quillsLeft = 3,
          .pairsMax = 3,
          .pairRate = 100,
          .vialRate = 100,
          .vialMoves = 5,
          .playing = false},
         "*,*", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board b(c.before);
        if (c.level.collect)
            b.level.mode = levelModeName(LevelMode::Collect);
        b.level.collectablesMax = c.level.quillsMax;
        b.level.collectablesRate = c.level.quillRate;
        b.collectablesLeft = c.level.quillsLeft;
        b.level.doubleLettersMax = c.level.pairsMax;
        b.level.doubleLettersRate = c.level.pairRate;
        b.level.vialRate = c.level.vialRate;
        b.level.vialMoves = c.level.vialMoves;
        b.playing = c.level.playing;
        b.fillAll();
        EXPECT_EQ(b.text(), c.after);
        EXPECT_EQ(b.grid.currLetters(), 20 - c.budgetSpent);
        bool vial = false;
        for (const auto& row : b.grid.itemsMatrix())
            for (const auto& t : row)
                vial = vial || (t && t->type() == BoardTile::MOVES_BOMB_TYPE);
        EXPECT_EQ(b.clearing.vialOnBoard(), vial);
    }
}

struct BonusBombsTest : GameModelFixture {};

// A spelled word of four tiles or more leaves bombs on its first tile's cell and, for six tiles,
// on its last's, whichever way the word ran; each bomb keeps the letter it stands for and counts
// on the board, and is not in the grid before the drop. A tile that stays (iced or ribboned)
// holds no bomb. Only the seven-tile word draws (a row or a column bomb), so a seeded game replays.
TEST_F(BonusBombsTest, ASpelledWordLeavesItsBombsOnItsEndsUnlessATileThere)
{
    using Cell = std::pair<int, int>;
    struct Case {
        const char* name;
        const char* board;
        std::vector<Cell> word;
        double draw;
        std::vector<std::string> bombs; // type@row,column: at the first tile, then the last
        int draws;
    };
    const std::vector<Cell> row0 = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}};
    auto firstOf = [&](size_t n) { return std::vector<Cell>(row0.begin(), row0.begin() + static_cast<long>(n)); };
    const char* plain = "A B C D E F G H J,K L M N O P Q S T";
    const Case cases[] = {
        {"three tiles earn nothing", plain, firstOf(3), 0, {}, 0},
        {"four: a cross bomb", plain, firstOf(4), 0, {"crossBomb@0,0"}, 0},
        {"five: a wrapped bomb", plain, firstOf(5), 0, {"wrappedBomb@0,0"}, 0},
        {"six: a cross bomb and a wrapped one at the end", plain, firstOf(6), 0, {"crossBomb@0,0", "wrappedBomb@0,5"}, 0},
        {"six bent back under itself, spelled from the right",
         plain,
         {{0, 3}, {0, 2}, {0, 1}, {1, 1}, {1, 2}, {1, 3}},
         0,
         {"crossBomb@0,3", "wrappedBomb@1,3"},
         0},
        {"seven with a low draw: a row bomb", plain, firstOf(7), 0.49, {"rowBomb@0,0"}, 1},
        {"seven with a high draw: a column bomb", plain, firstOf(7), 0.5, {"columnBomb@0,0"}, 1},
        {"eight: a cross-line bomb", plain, firstOf(8), 0, {"crossLineBomb@0,0"}, 0},
        {"nine: a cross-line bomb", plain, firstOf(9), 0, {"crossLineBomb@0,0"}, 0},
        {"an iced first tile holds none", "i B C D E", firstOf(4), 0, {}, 0},
        {"a ribboned first tile of six leaves only the end's", "r B C D E F", firstOf(6), 0, {"wrappedBomb@0,5"}, 0},
        {"an iced last tile of six leaves only the first's", "A B C D E i", firstOf(6), 0, {"crossBomb@0,0"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board b(c.board, 20, &model);
        b.draw = c.draw;
        model.setBombsLeft(0);
        const std::string before = b.text();
        std::vector<LetterTile*> chain;
        for (const auto& [r, col] : c.word)
            chain.push_back(letterIn(b.grid.itemAt(r, col)));
        const size_t pictures = b.joined.size();
        const auto bombs = b.refill.makeBonus(chain);
        std::vector<std::string> got;
        for (const auto& bomb : bombs) {
            got.push_back(bomb->type() + "@" + std::to_string(bomb->row()) + "," + std::to_string(bomb->column()));
            const auto* at = letterIn(b.grid.itemAt(bomb->row(), bomb->column()));
            ASSERT_NE(at, nullptr);
            EXPECT_NE(at, bomb.get()) << "not in the grid before the drop";
            EXPECT_EQ(letterIn(bomb.get())->charRef(), at->charRef()) << "the tile's letter";
        }
        EXPECT_EQ(got, c.bombs);
        EXPECT_EQ(model.bombsLeft(), static_cast<int>(c.bombs.size()));
        EXPECT_EQ(b.joined.size() - pictures, c.bombs.size()) << "each bomb shows at once";
        EXPECT_EQ(b.draws, c.draws);
        EXPECT_EQ(b.text(), before);
    }
}

// A word's bombs stand on its first and last tiles' cells, the word's tiles gone. Before the fall
// each goes into its cell and falls with the rest; one whose cell a booster's drop filled first
// waits and comes in from above its column after the fall, or, with no cell left there, goes and
// leaves the bomb count.
TEST_F(BonusBombsTest, AWordsBombsGoIntoTheirCellsOrComeInFromAboveAfterTheFall)
{
    using Cell = std::pair<int, int>;
    struct Case {
        const char* name;
        const char* before;      // the board as the drop starts
        std::vector<Cell> bombs; // the bombs' cells: X, then Y
        const char* after;
        int placed, cameIn; // the bombs put in before the fall, and those that came in after it
    };
    const Case cases[] = {
        {"a bomb in its own cell falls with the rest", ". A,. B", {{0, 0}}, ". A,X B", 1, 0},
        {"bombs on both edges of the board", ". A .,B C D", {{0, 0}, {0, 2}}, "X A Y,B C D", 2, 0},
        {"two bombs in one column keep their order", ".,.,.", {{0, 0}, {1, 0}}, ".,X,Y", 2, 0},
        {"a bomb over a hole falls through it", ".,-,.", {{0, 0}}, ".,-,X", 1, 0},
        {"a taken cell: the bomb comes in on top of its column", "A,.,.", {{0, 0}}, ".,X,A", 0, 1},
        {"it comes in through a hole at the top", "-,A,.", {{1, 0}}, "-,X,A", 0, 1},
        {"one placed, one waiting in another column", ". A,. .", {{0, 0}, {0, 1}}, ". Y,X A", 1, 1},
        {"two waiting in one column come in one above the other", "A,B,.,.", {{0, 0}, {1, 0}}, "Y,X,A,B", 0, 2},
        {"the second of two finds no cell left and goes", "A,B,.", {{0, 0}, {1, 0}}, "X,A,B", 0, 1},
        {"no cell left in a full column", "A,B", {{0, 0}}, "A,B", 0, 0},
        {"nor in a full column under a hole", "-,A", {{1, 0}}, "-,A", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board b(c.before, 20, &model);
        std::vector<spBoardTile> bombs;
        for (const auto& [r, col] : c.bombs)
            bombs.push_back(b.refill.letter(BoardTile::CROSS_BOMB_TYPE, r, col,
                                            std::make_shared<LetterModel>(bombs.empty() ? "X" : "Y", 1)));
        model.setBombsLeft(static_cast<int>(bombs.size()));
        const auto placement = b.refill.placeBonus(bombs);
        EXPECT_EQ(placement.placed.size() + placement.waiting.size(), bombs.size());
        b.grid.fall();
        const auto cameIn = b.refill.dropWaiting(placement.waiting);
        EXPECT_EQ(b.text(), c.after);
        EXPECT_EQ(static_cast<int>(placement.placed.size()), c.placed);
        EXPECT_EQ(static_cast<int>(cameIn.size()), c.cameIn);
        EXPECT_EQ(model.bombsLeft(), c.placed + c.cameIn) << "a bomb that found no cell leaves the count";
        const auto gone = std::count_if(b.joined.begin(), b.joined.end(), [](const Fall* f) { return f->gone; });
        EXPECT_EQ(gone, static_cast<long>(bombs.size()) - c.placed - c.cameIn) << "and its picture";
    }
}

} // namespace
} // namespace game
