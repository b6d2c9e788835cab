#include "game/BoardFixture.h"

#include "game/view/effects/FlyingScore.h"
#include "platform/value/Json.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using platform::Value;
using platform::toJson;

using Cells = std::vector<std::pair<int, int>>;

struct ChainCase {
    const char* name;
    const char* layout;
    Cells path;
    bool wildcardAt01; // the tile at (0, 1) is turned into a wildcard first
    const char* status; // the last "wordStatus" of the release
    std::vector<std::string> move; // what the spelled word sends, in order, once it has played out
    int score;
    int movesLeft;
};

// Row 0 holds the letters traced; the rows below are fixed so the refill has room to differ.
const char* kRows = ",n:E n:E n:E n:E,n:E n:E n:E n:E";

class BoardChainTest : public BoardFixture, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(BoardChainTest, ChainSendsItsEventsAndScore)
{
    const ChainCase& c = GetParam();
    start(std::string(c.layout) + kRows);
    if (c.wildcardAt01) {
        letterAt(0, 1)->setType(Item::WILDCARD_LETTER_TYPE);
        letterAt(0, 1)->setLetter(nullptr);
    }
    trace(c.path);
    auto status = eventsOf("wordStatus");
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.back(), c.status);
    events.clear();
    run(5);
    std::vector<std::string> move;
    for (const auto& e : events)
        if (e.rfind("wordStatus", 0) != 0 && e != "triggerTutorial")
            move.push_back(e);
    EXPECT_EQ(move, c.move);
    EXPECT_EQ(model.score(), c.score);
    EXPECT_EQ(model.movesLeft(), c.movesLeft);
    EXPECT_FALSE(board->moving());
    EXPECT_TRUE(board->selectedItems().empty());
}

const ChainCase kChains[] = {
    {"valid", "n:C n:A n:T n:S", {{0, 0}, {0, 1}, {0, 2}}, false, "wordStatus CAT 5",
     {"threeGems 3", "useLetter C", "destroyGem", "threeGems 1", "useLetter A", "destroyGem", "threeGems 1",
      "useLetter T", "destroyGem", "wordSpelled CAT 0"},
     5, 9},
    {"tooShort", "n:A n:T n:C n:S", {{0, 0}, {0, 1}}, false, "wordStatus  0", {}, 0, 10},
    {"notAWord", "n:C n:T n:A n:S", {{0, 0}, {0, 1}, {0, 2}}, false, "wordStatus  0", {}, 0, 10},
    // C A T S, then back onto A cuts the chain to C A, and T again makes CAT.
    {"steppingBack", "n:C n:A n:T n:S", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 1}, {0, 2}}, false, "wordStatus CAT 5",
     {"threeGems 3", "useLetter C", "destroyGem", "threeGems 1", "useLetter A", "destroyGem", "threeGems 1",
      "useLetter T", "destroyGem", "wordSpelled CAT 0"},
     5, 9},
    // The pair O-T comes in whole: three tiles, one destroyed pair.
    {"acrossDoubleLetter", "n:C dh:O n:T n:S", {{0, 0}, {0, 1}}, false, "wordStatus COT 6",
     {"threeGems 3", "useLetter C", "destroyGem", "threeGems 2", "useLetter O", "destroyGem", "threeGems 1",
      "useLetter T", "wordSpelled COT 0"},
     6, 9},
    // The wildcard takes the best letter: O (2 points) before A (1).
    {"wildcard", "n:C n:A n:T n:S", {{0, 0}, {0, 1}, {0, 2}}, true, "wordStatus COT 6",
     {"threeGems 3", "useLetter C", "destroyGem", "threeGems 2", "useLetter O", "destroyGem", "threeGems 1",
      "useLetter T", "destroyGem", "wordSpelled COT 0"},
     6, 9},
    // Four letters: the length bonus and a cross bomb placed by the drop.
    {"fourLetters", "n:C n:A n:T n:S", {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, false, "wordStatus CATS 6",
     {"threeGems 3", "useLetter C", "destroyGem", "threeGems 1", "useLetter A", "destroyGem", "threeGems 1",
      "useLetter T", "destroyGem", "threeGems 1", "useLetter S", "destroyGem", "wordSpelled CATS 400",
      "bombMade crossBomb"},
     406, 9},
};

INSTANTIATE_TEST_SUITE_P(Chains, BoardChainTest, ::testing::ValuesIn(kChains),
                         [](const auto& info) { return std::string(info.param.name); });

void textsOf(const platform::DisplayObject* o, std::vector<std::string>& out)
{
    if (auto* t = dynamic_cast<const platform::TextField*>(o))
        out.push_back(t->text());
    if (auto* c = dynamic_cast<const platform::DisplayObjectContainer*>(o))
        for (const auto& child : c->children())
            textsOf(child.get(), out);
}

// What a word earns in all, its length bonus included, is what the status, the label at the finger
// and the one flying number show; the score grows by exactly that.
TEST_F(BoardChainTest, AWordsPointsIncludeItsLengthBonusWhereverTheyAreShown)
{
    struct Case {
        const char* layout;
        Cells path;
        int letters, bonus;
        const char* shown;
    };
    for (const Case& c : std::vector<Case>{
             {"n:C n:A n:T n:S,n:E n:E n:E n:E", {{0, 0}, {0, 1}, {0, 2}}, 5, 0, "+5"},
             {"n:C n:A n:T n:S,n:E n:E n:E n:E", {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, 6, 400, "+406"},
             {"n:C n:O n:A n:T,n:E n:E n:E n:S", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}}, 8, 1000, "+1,008"}}) {
        SCOPED_TRACE(c.shown);
        if (board) {
            board->dispose();
            board->removeFromParent();
        }
        start(std::string(c.layout) + ",n:E n:E n:E n:E");
        const int before = model.score();
        std::vector<int> bonuses;
        dispatcher.on<ScoreEvent>(ScoreEvent::WORD_STATUS, &bonuses, [&](ScoreEvent& e) { bonuses.push_back(e.bonus); });
        trace(c.path, false);
        ASSERT_FALSE(bonuses.empty());
        EXPECT_EQ(bonuses.back(), c.bonus);
        ASSERT_NE(board->outline()->tooltip(), nullptr);
        std::vector<std::string> label;
        textsOf(board->outline()->tooltip().get(), label);
        EXPECT_EQ(label, std::vector<std::string>{std::string(c.shown).substr(1)});

        const auto p = centre(c.path.back().first, c.path.back().second);
        stage->touchProcessor().up(0, p.x, p.y);
        auto flying = [&] {
            std::vector<std::string> out;
            for (const auto& child : board->layer(Board::EFFECTS_LAYER)->children())
                if (auto* f = dynamic_cast<FlyingScore*>(child.get()))
                    out.push_back(f->field()->text());
            return out;
        };
        EXPECT_EQ(flying(), std::vector<std::string>{c.shown});
        // The word's end adds the bonus to the score without a second number over the falling tiles.
        run((c.path.size() + 2) * Board::SPELL_LETTER_DELAY + 0.1);
        EXPECT_EQ(flying(), std::vector<std::string>{c.shown});
        run(5);
        EXPECT_EQ(model.score() - before, c.letters + c.bonus);
        dispatcher.removeListenersOf(&bonuses);
    }
}

TEST_F(BoardChainTest, DoubleLetterHalfReportsItsOriginsPosition)
{
    useFakeArt();
    start(std::string("n:C dh:O n:T n:S") + kRows);
    trace({{0, 0}, {0, 1}});
    run(5);
    ASSERT_EQ(eventsOf("useLetter").size(), 3u);
    // useLetter O, then useLetter T: the second half has no backing and reports its origin's place.
    std::vector<Value> uses;
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].rfind("useLetter", 0) == 0)
            uses.push_back(positions[i]);
    EXPECT_EQ(toJson(uses[1]), toJson(uses[2]));
    EXPECT_NE(toJson(uses[0]), toJson(uses[1]));
}

TEST_F(BoardChainTest, PreviewMarksTheTilesAndDrawsTheOutline)
{
    start(std::string("n:C n:A n:T n:S") + kRows);
    trace({{0, 0}, {0, 1}}, false);
    EXPECT_EQ(board->selectedItems().size(), 2u);
    EXPECT_TRUE(board->toDestroyItems().empty());
    ASSERT_NE(board->outline()->band(), nullptr);
    EXPECT_EQ(board->outline()->tooltip(), nullptr);
    auto p = centre(0, 2);
    stage->touchProcessor().move(0, p.x, p.y);
    EXPECT_EQ(board->toDestroyItems().size(), 3u);
    EXPECT_TRUE(letterAt(0, 0)->suitable());
    ASSERT_NE(board->outline()->tooltip(), nullptr);
    // A tile that does not touch the last one changes nothing; the dead band neither.
    p = centre(2, 0);
    stage->touchProcessor().move(0, p.x, p.y);
    stage->touchProcessor().move(0, 78 * 3 + 2, 39);
    EXPECT_EQ(board->selectedItems().size(), 3u);
    // Lifting the finger in the dead band still commits the chain.
    stage->touchProcessor().up(0, 78 * 3 + 2, 39);
    EXPECT_EQ(eventsOf("wordStatus").back(), "wordStatus CAT 5");
    EXPECT_TRUE(board->moving());
    EXPECT_FALSE(letterAt(0, 0)->suitable());
    EXPECT_EQ(board->outline()->band(), nullptr);
}

TEST_F(BoardChainTest, TouchesStopTheHintAndTheReleaseRestartsIt)
{
    start(std::string("n:C n:A n:T n:S") + kRows);
    EXPECT_TRUE(board->boardModel()->isTimerPending());
    trace({{0, 0}, {0, 1}}, false);
    EXPECT_FALSE(board->boardModel()->isTimerPending());
    auto p = centre(0, 1);
    stage->touchProcessor().up(0, p.x, p.y);
    EXPECT_TRUE(board->boardModel()->isTimerPending());
}

TEST_F(BoardChainTest, RefillPairComesDownWhole)
{
    Value params = Value::object();
    params.set("doubleLettersMax", 1);
    params.set("doubleLettersRate", 100);
    start("n:C n:A,n:T n:S", params);
    board->clearing().remove({board->itemAt(0, 0), board->itemAt(1, 0)});
    board->dropItems();
    run(1.05);
    auto* bottom = dynamic_cast<DoubleLetterTile*>(board->itemAt(1, 0));
    ASSERT_NE(bottom, nullptr) << grid();
    EXPECT_EQ(board->itemAt(0, 0), bottom->mate());
    EXPECT_TRUE(bottom->mate()->isOrigin());
    EXPECT_EQ(bottom->type(), Item::VERTICAL_DBL_LETTER_TYPE);
}

TEST_F(BoardChainTest, LockedOrBusyBoardIgnoresTouches)
{
    start(std::string("n:C n:A n:T n:S") + kRows);
    board->setLocked(true);
    trace({{0, 0}, {0, 1}, {0, 2}});
    EXPECT_TRUE(events.empty());
    board->setLocked(false);
    trace({{0, 0}, {0, 1}, {0, 2}});
    ASSERT_TRUE(board->moving());
    events.clear();
    trace({{1, 0}, {1, 1}, {1, 2}});
    EXPECT_TRUE(events.empty());
}

TEST_F(BoardChainTest, QuickFingersDuringTheDropAndRefillChangeNothing)
{
    start(std::string("n:C n:A n:T n:S") + kRows);
    trace({{0, 0}, {0, 1}, {0, 2}});
    ASSERT_TRUE(board->moving());
    // Every frame of the spelling, the fall and the refill: a trace over the top row, a tap, a
    // finger held down.
    int frames = 0;
    auto& t = stage->touchProcessor();
    for (; board->moving() && frames < 150; ++frames) {
        events.clear();
        trace({{0, 3}, {1, 3}, {1, 2}});
        const auto p = centre(frames % 3, frames % 4);
        t.down(1, p.x, p.y);
        t.up(1, p.x, p.y);
        t.down(2, p.x, p.y);
        EXPECT_TRUE(eventsOf("wordStatus").empty()) << "frame " << frames;
        EXPECT_TRUE(board->selectedItems().empty()) << "frame " << frames;
        run(1.0 / 30);
        t.up(2, p.x, p.y);
    }
    ASSERT_FALSE(board->moving()) << "the board settles";
    EXPECT_GT(frames, 30);
    // The board is full, each tile in the cell the grid has it in, its picture there too.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(std::to_string(r) + ":" + std::to_string(c));
            BoardTile* tile = board->itemAt(r, c);
            ASSERT_NE(tile, nullptr) << grid();
            EXPECT_EQ(tile->row(), r);
            EXPECT_EQ(tile->column(), c);
            EXPECT_FALSE(Board::isTweening(tile));
            ASSERT_NE(Board::viewOf(tile), nullptr);
            EXPECT_NEAR(Board::viewOf(tile)->x(), c * 78, 0.5);
            EXPECT_NEAR(Board::viewOf(tile)->y(), r * 78, 0.5);
        }
    EXPECT_EQ(model.movesLeft(), 9) << "one word, one move";
    // The next word is taken.
    events.clear();
    trace({{1, 0}, {1, 1}, {1, 2}});
    EXPECT_FALSE(eventsOf("wordStatus").empty());
}

TEST_F(BoardChainTest, TutorialListDecidesWhileATutorialPlays)
{
    bool tutorial = true;
    start(std::string("n:C n:A n:T n:S,n:T n:O n:E n:E,n:E n:E n:E n:E"));
    // Rebuild with the tutorial switch wired in.
    board->dispose();
    BoardServices s = services();
    s.isTutorialPlaying = [&] { return tutorial; };
    board = Board::create(levels.getLevel(1), s);
    stage->addChild(board);
    board->setLocked(false);
    board->setPlaying(true);
    trace({{0, 0}, {0, 1}, {0, 2}});
    EXPECT_EQ(eventsOf("wordStatus").back(), "wordStatus  0");
    trace({{1, 0}, {1, 1}, {1, 2}});
    EXPECT_EQ(eventsOf("wordStatus").back(), "wordStatus TOE 4");
}

TEST_F(BoardChainTest, RibbonedLetterLosesOneRibbonAndStays)
{
    start(std::string("n:C r2:A n:T n:S") + kRows);
    EXPECT_EQ(model.locksLeft(), 2);
    trace({{0, 0}, {0, 1}, {0, 2}});
    run(5);
    ASSERT_NE(letterAt(0, 1), nullptr);
    EXPECT_EQ(letterAt(0, 1)->getChar(), "A");
    EXPECT_EQ(letterAt(0, 1)->locks(), 1);
    EXPECT_EQ(model.locksLeft(), 1);
    EXPECT_EQ(eventsOf("useLetter").size(), 2u);
    EXPECT_EQ(model.score(), 5);
}

} // namespace
} // namespace game
