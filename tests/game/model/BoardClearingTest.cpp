// What taking tiles off the board does, without a display: boards written as text, a removal,
// the board after it, the level's counts and the score the game model adds up.
#include "game/model/AmuletTile.h"
#include "game/model/BoardClearing.h"
#include "game/model/BossTile.h"
#include "game/model/DoubleLetterTile.h"
#include "game/model/QuillTile.h"
#include "game/model/VirusTile.h"
#include "game/GameModelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace game {
namespace {

using Cell = std::pair<int, int>;

// Records what the board's view would show.
struct View {
    bool animating_ = true;
    std::vector<std::string> shown;
    // The callbacks hold this view's address, so it must stay where it is while the clearing
    // lives. Entries go into shown in the order of the calls, and the tests compare that order as
    // well as the content.
    BoardClearing::Host host()
    {
        BoardClearing::Host h;
        h.live = [] { return true; };
        h.animating = [this] { return animating_; };
        h.placeOf = [](const BoardTile* t) {
            return platform::Point{static_cast<float>(t->column() * 10), static_cast<float>(t->row() * 10)};
        };
        h.batDestroyed = [this] { shown.push_back("bat"); };
        h.hideHint = [] {};
        h.letterSpelled = [this](const BoardTile& t) { shown.push_back("spelled " + t.key()); };
        // Points and multiplier are kept apart: a letter of 1 point at multiplier 1 is written as
        // scored 1x1. The place is dropped.
        h.letterScored = [this](platform::Point, int points, int m) {
            shown.push_back("scored " + std::to_string(points) + "x" + std::to_string(m));
        };
        h.bossKilled = [this](platform::Point, int points) { shown.push_back("boss " + std::to_string(points)); };
        h.bombWentOff = [this](const BoardTile& bomb, BombKind) { shown.push_back("blast " + bomb.key()); };
        h.raise = [this](BoardTile&) { shown.push_back("raised"); };
        return h;
    }
};

// A picture that holds a leaving tile, as the board's do while its going plays: it stays removed
// but not yet gone.
struct Still : TileView {};

// A board written as rows of cells: A-Z a letter (1 point), r/c a row/column bomb, L and I a
// letter under a ribbon or ice, W a web, G a web source, S a stone, K a locked stone, Q a quill,
// h h a pair's halves side by side, B a 2 x 2 boss (two hits kill it) by its four cells, . an
// empty cell, - a hole.
struct Board {
    Still picture; // outlives the tiles
    BoardGrid grid;
    LevelVO level;
    View view;
    // Declared after the grid, the level and the view because it is built from them, and members
    // are built in the order of declaration.
    BoardClearing clearing;

    // Builds the board in two passes: the layout gives the real cells and the holes, then the same
    // text is read again to put the tiles in. The letter budget starts at 0, so currLetters shows
    // just what a clearing changed.
    Board(const std::string& rows, GameModel& model, platform::EventDispatcher& dispatcher, LevelMode mode)
        : grid(Serializer::deserializeLayout(layoutOf(rows)).layout, {}, 0),
          clearing(grid, level, &model, &dispatcher, view.host())
    {
        // The clearing has been handed the level already and still has to see the mode set here,
        // so this relies on it keeping a reference to the level and not a copy.
        level.mode = levelModeName(mode);
        std::istringstream lines(rows);
        std::string line;
        // Carried from cell to cell so that the four B cells share one boss and the second h finds
        // its other half. A board can therefore hold one boss and one pair; a third h would become
        // a new mate for the first.
        spBoardTile boss, pair;
        for (int r = 0; std::getline(lines, line, ','); ++r) {
            std::istringstream cells(line);
            std::string cell;
            for (int c = 0; cells >> cell; ++c)
                place(cell[0], r, c, boss, pair);
        }
    }

    // Turns a tile, and the dot of an empty cell, into n, and keeps commas, spaces and holes. For
    // example A B,Q C,- D becomes n n,n n,- n.
    static std::string layoutOf(const std::string& rows)
    {
        std::string out;
        for (char ch : rows)
            out += ch == ',' || ch == ' ' || ch == '-' ? ch : 'n';
        return out;
    }

    spLetterTile letter(const char* type, int r, int c, const std::string& ch = "A", int locks = 0)
    {
        auto t = LetterTile::create(type, r, c, std::make_shared<LetterModel>(ch, 1), locks);
        // Ribbons and ice are counted among the level's locks, so a layer lost takes one off. The
        // handler holds this board's address, which means a board must not be moved.
        t->setLayerTakenHandler([this] { clearing.addLocksLeft(-1); });
        return t;
    }

    // The capitals with a meaning of their own are kept out of the first branch, so a board cannot
    // hold a plain L or S. A dot or a dash matches no branch and puts null in the cell.
    void place(char ch, int r, int c, spBoardTile& boss, spBoardTile& pair)
    {
        spBoardTile t;
        if (ch >= 'A' && ch <= 'Z' && std::string("LIWGSKBQ").find(ch) == std::string::npos)
            t = letter(BoardTile::NORMAL_TYPE, r, c, std::string(1, ch));
        else if (ch == 'r')
            t = letter(BoardTile::ROW_BOMB_TYPE, r, c);
        else if (ch == 'c')
            t = letter(BoardTile::COLUMN_BOMB_TYPE, r, c);
        else if (ch == 'L')
            t = letter(BoardTile::NORMAL_TYPE, r, c, "A", 1);
        else if (ch == 'I') {
            auto l = letter(BoardTile::NORMAL_TYPE, r, c);
            l->setIce(1);
            t = l;
        } else if (ch == 'W')
            t = VirusTile::create(r, c);
        else if (ch == 'G')
            t = VirusGeneratorTile::create(r, c);
        else if (ch == 'S')
            t = AmuletTile::create(BoardTile::AMULET_OBSTACLE_TYPE, r, c);
        else if (ch == 'K')
            t = AmuletTile::create(BoardTile::LOCKED_AMULET_OBSTACLE_TYPE, r, c);
        else if (ch == 'Q')
            t = QuillTile::create(r, c);
        else if (ch == 'B')
            t = boss ? boss : (boss = BossTile::create(r, c, 2));
        else if (ch == 'h' && !pair)
            t = pair = DoubleLetterTile::create(BoardTile::HORIZONTAL_DBL_LETTER_TYPE, r, c,
                                                std::make_shared<LetterModel>("A", 1), true);
        else if (ch == 'h') {
            // The second half is made with the first as its origin, and the first is then told its
            // mate, so that either half can find the other when one is taken.
            auto origin = std::static_pointer_cast<DoubleLetterTile>(pair);
            auto other = DoubleLetterTile::create(BoardTile::HORIZONTAL_DBL_LETTER_TYPE, r, c,
                                                  std::make_shared<LetterModel>("A", 1), false, origin);
            origin->setMate(other);
            t = other;
        }
        if (t)
            t->setView(&picture);
        grid.setItemAt(r, c, t);
    }

    // The board written back the same way (a letter by its own letter).
    std::string text() const
    {
        std::string out;
        for (int r = 0; r < grid.rowCount(); ++r) {
            if (r > 0)
                out += ',';
            for (int c = 0; c < grid.columnCount(r); ++c) {
                if (c > 0)
                    out += ' ';
                out += grid.isRealCell(r, c) ? symbol(grid.itemAt(r, c)) : '-';
            }
        }
        return out;
    }

    static char symbol(const BoardTile* t)
    {
        if (!t)
            return '.';
        const std::string& type = t->type();
        if (const LetterTile* l = letterIn(t)) {
            if (l->isDoubleLetter())
                return 'h';
            if (l->locks() > 0)
                return 'L';
            if (l->ice() > 0)
                return 'I';
            if (type == BoardTile::ROW_BOMB_TYPE)
                return 'r';
            if (type == BoardTile::COLUMN_BOMB_TYPE)
                return 'c';
            return l->charRef().empty() ? '?' : l->charRef()[0];
        }
        return type == BoardTile::VIRUS_TYPE             ? 'W'
               : type == BoardTile::VIRUS_GENERATOR_TYPE ? 'G'
               : type == BoardTile::AMULET_OBSTACLE_TYPE ? 'S'
               : type == BoardTile::BOSS_TYPE            ? 'B'
               : t->isCollectable()                      ? 'Q'
                                                         : 'K';
    }
};

struct BoardClearingTest : GameModelFixture {
    // Every ink cleaning sent, by the cell it was sent for.
    std::vector<std::string> inkCleaned;

    BoardClearingTest()
    {
        dispatcher.on<ScoreEvent>(ScoreEvent::REMOVE_JELLY, this, [this](ScoreEvent& e) {
            inkCleaned.push_back(e.key ? *e.key : "?");
        });
    }
};

TEST_F(BoardClearingTest, TilesTakenOffTheBoardTakeWhatTheyReachAndTheCountsFollow)
{
    struct Case {
        const char* name;
        const char* board;
        std::vector<Cell> taken;
        TileRemoval how;
        const char* after;
        int score;     // what the game model adds up
        int destroyed; // letter tiles gone
        int locks, bombs, boss; // the counts' changes
        std::vector<std::string> shown;
        bool webs = false;  // webs are on the board
        int bossHurt = 0;   // the hits the boss has taken before
    };
    // A spelled word also strikes the bosses next to it. The exploded removal below does not ask
    // for that, and its letters are reported as scored, not as spelled.
    const TileRemoval spelled{.hitBosses = true, .spelled = true};
    const TileRemoval exploded{.exploded = true};
    // In the chain case the row bomb at 1:0 takes the three cells of its row. The column bomb at
    // 1:2 is one of them and adds 0:2 and 2:2, making five letters, five points and two bombs. In
    // the case of a word with a blast in it, the boss takes one hit from the word and one from the
    // row bomb, which is its full two.
    const Case cases[] = {
        {"spelled letters go, scoring their points once", "C A T", {{0, 0}, {0, 1}}, spelled, ". . T", 2, 2, 0, 0, 0,
         {"spelled 0:0", "spelled 0:1"}},
        {"a spelled letter under a ribbon or ice sheds it, scores, and stays", "L I A", {{0, 0}, {0, 1}, {0, 2}},
         spelled, "A A .", 3, 1, -2, 0, 0, {"spelled 0:2"}},
        {"a bomb goes off along its row, and a bomb its blast reaches goes off in turn",
         "A A A,r A c,A A A", {{1, 0}}, {}, "A A .,. . .,A A .", 5, 5, 0, -2, 0,
         {"blast 1:0", "blast 1:2", "scored 1x1", "scored 1x1", "scored 1x1", "scored 1x1", "scored 1x1"}},
        {"a blast takes a layer off ribbons and ice and hits a boss once, and they stay",
         "r L I B B,. . . B B", {{0, 0}}, {}, ". A A B B,. . . B B", 1, 1, -2, -1, 0, {"blast 0:0", "scored 1x1"}},
        {"a blast breaks a stone and takes the lock off a locked one", "r S K", {{0, 0}}, {}, ". . S", 1, 1, -2, -1, 0,
         {"blast 0:0", "scored 1x1"}},
        {"a letter going takes the web next to it", "W A", {{0, 1}}, exploded, ". .", 1, 1, -1, 0, 0, {"scored 1x1"},
         true},
        {"without webs on the board, a web next to a letter stays", "W A", {{0, 1}}, exploded, "W .", 1, 1, 0, 0, 0,
         {"scored 1x1"}},
        {"a pair's half takes its mate along, the pair counting once", "h h A", {{0, 1}}, {}, ". . A", 2, 1, 0, 0, 0,
         {"scored 1x1", "scored 1x1"}},
        {"a word next to a boss hits it, and the last hit kills it", "A B B,. B B", {{0, 0}}, spelled,
         ". . .,. . .", 1 + BoardRules::BOSS_KILL_SCORE, 1, 0, 0, -1, {"spelled 0:0", "boss 5000", "raised"}, false,
         1},
        {"a word next to a boss hits it, and so does a blast in the word", "A r B B,. . B B", {{0, 0}, {0, 1}},
         spelled, ". . . .,. . . .", 2 + BoardRules::BOSS_KILL_SCORE, 2, 0, -1, -1,
         {"blast 0:1", "scored 1x1", "spelled 0:0", "spelled 0:1", "boss 5000", "raised"}},
        {"a word away from the boss leaves it", "A . B B,. . B B", {{0, 0}}, spelled, ". . B B,. . B B", 1, 1, 0, 0, 0,
         {"spelled 0:0"}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        play("score", levelrows::obj({{"moves", 9}}));
        model.setBossLeft(1);
        Board board(c.board, model, dispatcher, LevelMode::Score);
        // Set by hand because writing a W on the board does not set it; the two cases of a web
        // beside a letter differ in this flag alone.
        board.clearing.setWebsOnBoard(c.webs);
        // One hit for each round. The break ends the search at the first row with the boss; the
        // boss stands in two rows, so without it a single round would hit twice and use up both
        // hits.
        for (int hit = 0; hit < c.bossHurt; ++hit)
            for (auto& row : board.grid.itemsMatrix())
                if (auto boss = std::find_if(row.begin(), row.end(), [](auto& t) { return t && t->takesHits(); });
                    boss != row.end()) {
                    (*boss)->takeHit();
                    break;
                }
        const int locks = model.locksLeft(), bombs = model.bombsLeft(), boss = model.bossLeft();
        // The tiles are looked up before anything goes, since taking them off empties the cells
        // they are found by.
        std::vector<BoardTile*> taken;
        for (auto [r, col] : c.taken)
            taken.push_back(board.grid.itemAt(r, col));
        board.clearing.remove(taken, c.how);
        EXPECT_EQ(board.text(), c.after);
        EXPECT_EQ(model.score(), c.score);
        EXPECT_EQ(model.destroyedGems(), c.destroyed);
        EXPECT_EQ(model.locksLeft() - locks, c.locks);
        EXPECT_EQ(model.bombsLeft() - bombs, c.bombs);
        EXPECT_EQ(model.bossLeft() - boss, c.boss);
        EXPECT_EQ(board.view.shown, c.shown);
        model.endGame(GameModel::END_EXIT);
    }
}

TEST_F(BoardClearingTest, OutOfPlayBombsStayAndLettersScoreTheFinaleMultiplier)
{
    play("score", levelrows::obj({{"moves", 9}}));
    model.setPlaying(false);
    Board board("r A", model, dispatcher, LevelMode::Score);
    // Play is over and the removal is not marked as exploded, so the row bomb does not go off: no
    // blast is recorded, and the A beside it goes because it was on the list.
    board.view.animating_ = false;
    board.clearing.remove({board.grid.itemAt(0, 0), board.grid.itemAt(0, 1)});
    EXPECT_EQ(board.text(), "r .") << "a bomb letter that has not gone off stays";
    // Both score, the bomb letter too, at the finale's multiplier.
    const std::string scored = "scored 1x" + std::to_string(BoardRules::letterScoreMultiplier(false, false));
    EXPECT_EQ(board.view.shown, (std::vector<std::string>{scored, scored}));
}

TEST_F(BoardClearingTest, InAnInkLevelATileGoingCleansTheInkUnderItButAWebOrAStoneDoesNot)
{
    play("jelly", levelrows::obj({{"moves", 9}}));
    Board board("A h h W,K A A S", model, dispatcher, LevelMode::Jelly);
    // The number after j is the count of layers, and n at 1:2 leaves that cell without ink. The
    // double layer lies under the web, where it must still be 2 at the end.
    board.grid.ink().lay(Serializer::deserializeLayout("j1 j1 j1 j2,j1 j1 n j1").layout);
    std::vector<BoardTile*> taken;
    // Leaves out the A at 1:1 and the pair's left half at 0:1. That half must go by way of its
    // mate, which is why 0:1 comes right after 0:2 in the cleanings.
    for (auto [r, c] : {Cell{0, 0}, {0, 2}, {0, 3}, {1, 0}, {1, 2}, {1, 3}})
        taken.push_back(board.grid.itemAt(r, c));
    board.clearing.remove(taken, {.exploded = true});
    EXPECT_EQ(board.text(), ". . . .,S A . .");
    // The pair's other half goes along; a locked stone cleans as it loses its lock; a cell
    // without ink sends nothing.
    EXPECT_EQ(inkCleaned, (std::vector<std::string>{"0:0", "0:2", "0:1", "1:0"}));
    // The ink left: under the web, the stone and the letter that stayed.
    EXPECT_EQ(board.grid.ink().cells(), (std::map<BoardInk::Cell, int>{{{0, 3}, 2}, {{1, 1}, 1}, {{1, 3}, 1}}));
}

TEST_F(BoardClearingTest, WebsGrowFromAWebOrASourceIntoAnOpenLetterNextToIt)
{
    struct Case {
        const char* name;
        const char* board;
        double random;      // every draw
        const char* target; // "row:column", or "" for none
    };
    // A draw of 0 picks the first choice and 0.999 the last, for the source and then for its
    // neighbour. In the first case G at 0:0 has 1:0 and 0:1 open, and 1:0 is expected because the
    // cell below comes before the one to the right. In the last case the G at 0:0 has stones on
    // both open sides, so the G at 1:2 is asked and grows into 0:2.
    const Case cases[] = {
        {"the first source's first open neighbour", "G A,A A", 0, "1:0"},
        {"the last source's last one", "G A G,A A A", 0.999, "0:1"},
        {"a bomb letter may be overgrown", "G r", 0, "0:1"},
        {"ribbons, ice, webs and stones keep them off", "G L,I .,W S", 0, ""},
        {"a web grows as its source does", "A W", 0, "0:0"},
        {"a source without room passes to the next", "G S A,S . G", 0, "0:2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        play("score", levelrows::obj({{"moves", 9}}));
        Board board(c.board, model, dispatcher, LevelMode::Score);
        board.clearing.setWebsOnBoard(true);
        BoardTile* target = board.clearing.webTarget([&] { return c.random; });
        EXPECT_EQ(target ? target->key() : "", c.target);
        // Even a search that finds no room keeps the flag, since sources are still on the board
        // and a cell beside one may open later.
        EXPECT_TRUE(board.clearing.websOnBoard());
        model.endGame(GameModel::END_EXIT);
    }
    play("score", levelrows::obj({{"moves", 9}}));
    Board gone("A S", model, dispatcher, LevelMode::Score);
    gone.clearing.setWebsOnBoard(true);
    EXPECT_EQ(gone.clearing.webTarget([] { return 0.0; }), nullptr);
    EXPECT_FALSE(gone.clearing.websOnBoard()) << "with no source left, webs never grow again";
}

TEST_F(BoardClearingTest, AnOvergrownBombLeavesTheCountAndTheWebCountsAsALock)
{
    play("score", levelrows::obj({{"moves", 9}}));
    Board board("G r", model, dispatcher, LevelMode::Score);
    const int locks = model.locksLeft(), bombs = model.bombsLeft(), budget = board.grid.currLetters();
    // Holds the bomb beyond its cell, since the grid lets go of it when the web takes its place
    // and the test still asks whether it was disposed.
    auto bomb = BoardGrid::shared(board.grid.itemAt(0, 1));
    std::vector<std::string> shown;
    board.clearing.overgrow(bomb.get(), [&](const spBoardTile& t) { shown.push_back(t->type()); });
    EXPECT_EQ(board.text(), "G W");
    EXPECT_EQ(shown, std::vector<std::string>{BoardTile::VIRUS_TYPE});
    EXPECT_TRUE(bomb->isDisposed());
    EXPECT_EQ(model.score(), 0) << "an overgrown letter scores nothing";
    EXPECT_EQ(model.locksLeft() - locks, 1);
    EXPECT_EQ(model.bombsLeft() - bombs, -1);
    EXPECT_EQ(board.grid.currLetters() - budget, -1);
}

// After a drop the quills standing on the lowest cell of their column drop out, each shown to the
// view while still in its cell, and the letters they stood for come back into the budget.
TEST_F(BoardClearingTest, InACollectLevelQuillsOnTheLowestCellOfTheirColumnDropOut)
{
    struct Case {
        const char* name;
        const char* board;
        LevelMode mode;
        const char* after;
        std::vector<std::string> taken; // the quills the view was shown, in order
    };
    // The lowest cell is the lowest real one of the column, whatever row that is. In Q,-,A it is
    // 2:0, which holds the A, so the quill above the hole stays; in Q,- it is 0:0, so the quill
    // there drops out.
    const Case cases[] = {
        {"a quill in the bottom row drops out", "A B,Q C", LevelMode::Collect, "A B,. C", {"1:0"}},
        {"quills in several columns, left to right", "A B C,Q B Q", LevelMode::Collect, "A B C,. B .",
         {"1:0", "1:2"}},
        {"one above the bottom row stays", "Q A,B C", LevelMode::Collect, "Q A,B C", {}},
        {"over a hole at the bottom the cell above it is the lowest", "A B,Q C,- D", LevelMode::Collect,
         "A B,. C,- D", {"1:0"}},
        {"over a hole inside the column it stays", "Q,-,A", LevelMode::Collect, "Q,-,A", {}},
        {"in a column that only the lower rows reach", "A,B Q", LevelMode::Collect, "A,B .", {"1:1"}},
        {"in a column of one cell", "Q,-", LevelMode::Collect, ".,-", {"0:0"}},
        {"only in a collect level", "A,Q", LevelMode::Score, "A,Q", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board b(c.board, model, dispatcher, c.mode);
        std::vector<std::string> taken;
        const bool any = b.clearing.collectQuills([&](const BoardTile& quill) {
            EXPECT_EQ(b.grid.itemAt(quill.row(), quill.column()), &quill) << "shown while still in its cell";
            taken.push_back(quill.key());
        });
        EXPECT_EQ(b.text(), c.after);
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(any, !c.taken.empty());
        EXPECT_EQ(b.grid.currLetters(), static_cast<int>(c.taken.size())) << "each quill gives its letter back";
    }
}

} // namespace
} // namespace game
