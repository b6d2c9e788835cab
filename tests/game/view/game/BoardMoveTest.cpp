/*
 * Plays words and drops on a fixture board against a simulated clock, checking what has happened
 * just before and just after each scheduled moment. A test starts a layout, commits a word with
 * trace or removes tiles directly, then calls run to move time on. Results are read from the grid,
 * the model's counters and the recorded events and signals. Other cases call the bonus rules
 * directly, or dispose boards and tiles midway to show that no timed work outlives them.
 */
#include "game/BoardFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace game {
namespace {

using platform::Value;

// The top row reads COAT over its first four tiles and COATS over all five, so one layout serves
// both path lengths.
const char* kFive = "n:C n:O n:A n:T n:S,n:E n:E n:E n:E n:E,n:E n:E n:E n:E n:E";

// One row of the timeline table: how many tiles to trace from column 0, the word they must spell,
// and the bomb type expected at the first tile.
struct TimelineCase {
    int n;
    const char* word;
    const char* bomb;
};

// The plain TEST_F cases below share this fixture but have no parameter, so GetParam may be called
// only from the TEST_P body.
class BoardTimelineTest : public BoardFixture, public ::testing::WithParamInterface<TimelineCase> {};

// Removal every 0.2 s, the word at (n + 2) x 0.2 s, the drop 0.3 s later, the settle 1 s after it.
TEST_P(BoardTimelineTest, MoveFollowsItsTimeline)
{
    const auto& c = GetParam();
    start(kFive);
    std::vector<std::pair<int, int>> path;
    for (int i = 0; i < c.n; ++i)
        path.push_back({0, i});
    trace(path);
    ASSERT_TRUE(board->moving());
    // The bonus bomb shows from the commit on, outside the grid.
    EXPECT_EQ(board->itemAt(0, 0)->type(), Item::NORMAL_TYPE);
    // The search goes through the layer's children, since a grid lookup still finds the normal
    // letter there.
    int shownBombs = 0;
    for (const auto& child : board->layer(Board::MAIN_LAYER)->children())
        if (auto* l = dynamic_cast<Letter*>(child.get()); l && l->tile().type() == c.bomb)
            ++shownBombs;
    EXPECT_EQ(shownBombs, 1);
    EXPECT_EQ(model.bombsLeft(), 1);
    // Events recorded while tracing are dropped, so the counts below cover only what follows the
    // commit.
    events.clear();
    const double t0 = clock.now();
    // Runs up to a moment measured from t0, so uneven steps don't add up to a drift. Calls must go
    // forward in time, or the amount handed to run would be negative.
    auto at = [&](double t) { run(t0 + t - clock.now()); };
    for (int k = 0; k < c.n; ++k) {
        at((k + 1) * 0.2 - 0.01);
        EXPECT_NE(board->itemAt(0, k), nullptr) << "tile " << k << " before its step";
        at((k + 1) * 0.2 + 0.01);
        EXPECT_EQ(board->itemAt(0, k), nullptr) << "tile " << k << " at its step";
    }
    // Four tiles give 6 x 0.2 = 1.2 s, so the drop comes at 1.5 s and the settle at 2.5 s. Five
    // tiles give 1.4, 1.7 and 2.7 s.
    const double completion = (c.n + 2) * 0.2;
    at(completion - 0.01);
    EXPECT_TRUE(eventsOf("wordSpelled").empty());
    EXPECT_EQ(model.movesLeft(), 10);
    at(completion + 0.01);
    ASSERT_EQ(eventsOf("wordSpelled").size(), 1u);
    // rfind with position 0 tests the start of the string only. The space after the word keeps
    // COAT from matching an event for COATS.
    EXPECT_EQ(eventsOf("wordSpelled")[0].rfind(std::string("wordSpelled ") + c.word + " ", 0), 0u);
    EXPECT_EQ(model.movesLeft(), 9);
    at(completion + 0.29);
    EXPECT_TRUE(eventsOf("bombMade").empty());
    EXPECT_EQ(board->itemAt(0, 0), nullptr);
    at(completion + 0.31);
    ASSERT_EQ(eventsOf("bombMade").size(), 1u);
    EXPECT_EQ(eventsOf("bombMade")[0], std::string("bombMade ") + c.bomb);
    ASSERT_NE(board->itemAt(0, 0), nullptr);
    EXPECT_EQ(board->itemAt(0, 0)->type(), c.bomb);
    at(completion + 1.29);
    EXPECT_TRUE(board->moving());
    EXPECT_TRUE(eventsOf("triggerTutorial").empty());
    at(completion + 1.31);
    EXPECT_FALSE(board->moving());
    EXPECT_EQ(eventsOf("triggerTutorial").size(), 1u);
    // Every cell is filled again.
    EXPECT_EQ(grid().find('.'), std::string::npos) << grid();
}

INSTANTIATE_TEST_SUITE_P(Lengths, BoardTimelineTest,
                         ::testing::Values(TimelineCase{4, "COAT", Item::CROSS_BOMB_TYPE},
                                           TimelineCase{5, "COATS", Item::WRAPPED_BOMB_TYPE}),
                         [](const auto& info) { return std::to_string(info.param.n) + "Tiles"; });

// The expected bombs are written as type@column, so a case checks both the kind of bomb and the
// tile that receives it.
struct BonusCase {
    int n;
    std::vector<std::string> bombs; // at the first tile, then at the last
};

TEST_F(BoardTimelineTest, BonusBombsByChainLength)
{
    const BonusCase cases[] = {
        {3, {}},
        {4, {"crossBomb@0"}},
        {5, {"wrappedBomb@0"}},
        {6, {"crossBomb@0", "wrappedBomb@5"}},
        {8, {"crossLineBomb@0"}},
        {9, {"crossLineBomb@0"}},
    };
    start(". . . . . . . . .");
    for (const auto& c : cases) {
        std::vector<LetterTile*> chain;
        for (int i = 0; i < c.n; ++i)
            chain.push_back(letterAt(0, i));
        // makeBonus is called straight on the chain, with no word traced, so the letters in the
        // row don't matter.
        std::vector<std::string> got;
        for (auto& b : board->bombs().makeBonus(chain))
            got.push_back(b->type() + "@" + std::to_string(b->column()));
        EXPECT_EQ(got, c.bombs) << c.n << " tiles";
    }
    // Seven tiles: a row bomb or a column bomb, never both.
    std::vector<LetterTile*> seven;
    for (int i = 0; i < 7; ++i)
        seven.push_back(letterAt(0, i));
    // Either type is accepted on each call, so the calls are repeated to give both outcomes a
    // chance to appear. The test doesn't demand that both do.
    for (int i = 0; i < 10; ++i) {
        auto b = board->bombs().makeBonus(seven);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_TRUE(b[0]->type() == Item::ROW_BOMB_TYPE || b[0]->type() == Item::COLUMN_BOMB_TYPE);
    }
    // An iced first tile loses only the first bomb; a ribboned last tile only the second.
    std::vector<LetterTile*> six;
    for (int i = 0; i < 6; ++i)
        six.push_back(letterAt(0, i));
    six.front()->setIce(1);
    auto b = board->bombs().makeBonus(six);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->type(), Item::WRAPPED_BOMB_TYPE);
    // The ice comes off before the ribbon goes on. With both set, the chain would lose both bombs
    // and the second half would prove nothing.
    six.front()->setIce(0);
    six.back()->setLocks(1);
    b = board->bombs().makeBonus(six);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->type(), Item::CROSS_BOMB_TYPE);
}

TEST(BoardWordBonusTest, BonusByCharacters)
{
    // The ends of the table matter: 3 and 12 characters earn nothing, so the bonus covers lengths
    // 4 to 11 and doesn't carry on past the last entry.
    const std::pair<size_t, int> table[] = {{3, 0},    {4, 400},   {5, 1000},  {6, 1200},  {7, 2100},
                                            {8, 2400}, {9, 3600},  {10, 5000}, {11, 5500}, {12, 0}};
    for (const auto& [chars, bonus] : table)
        EXPECT_EQ(BoardRules::wordLengthBonus(chars), bonus) << chars;
}

TEST_F(BoardTimelineTest, BonusBombWhoseCellWasTakenLeavesThatTileInPlace)
{
    start(kFive);
    trace({{0, 0}, {0, 1}, {0, 2}, {0, 3}});
    run(1.0);
    // A booster's timed drop fills the emptied cells before the word's own drop.
    board->dropItems();
    // This stops 1.4 s after the commit, with the refill in place but the word's own drop, due at
    // 1.5 s, still to come. The next run crosses that moment.
    run(0.4);
    BoardTile* taken = board->itemAt(0, 0);
    ASSERT_NE(taken, nullptr);
    events.clear();
    run(0.2);
    EXPECT_EQ(board->itemAt(0, 0), taken);
    EXPECT_FALSE(taken->isDisposed());
    EXPECT_TRUE(eventsOf("bombMade").empty()) << "the full column has no room for the bomb";
    // The commit had already counted the bomb as one left. Giving up its placement must take that
    // back, or the model would keep counting a bomb that isn't on the board.
    EXPECT_EQ(model.bombsLeft(), 0);
}

TEST_F(BoardTimelineTest, SettleRunsTheEndTest)
{
    start(kFive, [] {
        Value p = Value::object();
        p.set("moves", 1);
        return p;
    }());
    trace({{0, 0}, {0, 1}, {0, 2}, {0, 3}});
    run(5);
    EXPECT_EQ(model.movesLeft(), 0);
    // 407 points hold a star when the last move is spent: the level is won at the settle, and
    // with play over no tutorial trigger follows.
    EXPECT_NE(std::find(sent.begin(), sent.end(), GameEvent::GAME_COMPLETE), sent.end());
    EXPECT_TRUE(eventsOf("triggerTutorial").empty());
}

// With a single move and a three-letter word, which earns no length bonus, the level ends in the
// alert rather than in completion.
TEST_F(BoardTimelineTest, SettleWithMovesLeftOutRequestsTheAlert)
{
    start("n:C n:O n:T n:S,n:E n:E n:E n:E", [] {
        Value p = Value::object();
        p.set("moves", 1);
        return p;
    }());
    trace({{0, 0}, {0, 1}, {0, 2}});
    // Three tiles: the word at 1.0 s, the drop at 1.3 s, the settle at 2.3 s.
    run(2.28);
    EXPECT_TRUE(std::find(sent.begin(), sent.end(), GameModel::OUT_OF_MOVES_ALERT) == sent.end());
    // Moves from 2.28 s to 2.32 s, so the alert is tied to the settle at 2.3 s and not to the
    // earlier moment when the last move was spent.
    run(0.04);
    EXPECT_NE(std::find(sent.begin(), sent.end(), GameModel::OUT_OF_MOVES_ALERT), sent.end());
}

// Tiles are removed without a word here, so the settle comes 1 s after dropItems, with no removal
// steps or word completion before it.
TEST_F(BoardTimelineTest, SettleOutsidePlayOnlyAnnouncesTheStableBoard)
{
    start(kFive);
    model.setPlaying(false);
    board->clearing().remove({board->itemAt(1, 1)});
    board->dropItems();
    run(1.01);
    EXPECT_EQ(eventsOf("stableBoard").size(), 1u);
    EXPECT_TRUE(eventsOf("triggerTutorial").empty());
}

TEST_F(BoardTimelineTest, DisposedBoardRunsNoPendingStep)
{
    start(kFive);
    trace({{0, 0}, {0, 1}, {0, 2}, {0, 3}});
    // By now the removals at 0.2 and 0.4 s are done. Two more removals, the word, the drop and the
    // settle are still pending, and dispose must cancel them all.
    run(0.5);
    const auto before = events.size();
    board->dispose();
    run(5);
    EXPECT_EQ(events.size(), before);
    EXPECT_EQ(juggler.activeCount(), 0u);
    board.reset();
    platform::DisplayObject::flushDisposals();
}

TEST_F(BoardTimelineTest, TileWithoutRemovalClipIsStillDisposed)
{
    useFakeArt(false);
    start(kFive);
    LetterTile* tile = letterAt(1, 1);
    Item* a = Board::viewOf(tile);
    ASSERT_TRUE(a->hasBackground());
    // Shared ownership keeps the picture alive after the board lets go of it, so the raw pointer
    // can still be read once removal has finished.
    spItem keep = std::static_pointer_cast<Item>(a->shared_from_this());
    board->clearing().remove({tile});
    EXPECT_FALSE(a->isDisposed());
    EXPECT_TRUE(a->isTweening());
    // Without a clip the removal is a tween of REMOVE_TIME, and the small extra lets its last step
    // run.
    run(Item::REMOVE_TIME + 0.04);
    EXPECT_TRUE(a->isDisposed());
    EXPECT_TRUE(tile->isDisposed());
    EXPECT_FALSE(juggler.containsTweens(a));
}

TEST_F(BoardTimelineTest, TileWithRemovalClipGoesWhenTheClipEnds)
{
    useFakeArt(true);
    start(kFive);
    LetterTile* tile = letterAt(1, 1);
    Item* a = Board::viewOf(tile);
    spItem keep = std::static_pointer_cast<Item>(a->shared_from_this());
    board->clearing().remove({tile});
    // The picture must survive two frames at 18 a second and be gone after 3.5, which ties
    // disposal to the clip's end.
    run(2.0 / 18);
    EXPECT_FALSE(a->isDisposed());
    run(1.5 / 18);
    EXPECT_TRUE(a->isDisposed());
    // A repeated remove on a tile already gone must leave its picture disposed.
    tile->remove();
    EXPECT_TRUE(a->isDisposed());
}

TEST_F(BoardTimelineTest, DisposedTileKeepsNoMovement)
{
    start(kFive);
    LetterTile* tile = letterAt(1, 1);
    Item* a = Board::viewOf(tile);
    spItem keep = std::static_pointer_cast<Item>(a->shared_from_this());
    tile->addDestination(2, 1, 0.1);
    tile->setSuitable(true);
    EXPECT_TRUE(a->isTweening());
    tile->dispose();
    EXPECT_TRUE(a->isDisposed());
    EXPECT_FALSE(juggler.containsTweens(a));
    run(1);
    // The tile reports its destination row although dispose cancelled the movement, so the row
    // doesn't depend on the tween finishing.
    EXPECT_EQ(tile->row(), 2);
}

} // namespace
} // namespace game
