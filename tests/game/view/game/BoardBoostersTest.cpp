/*
 * Drives the boosters on small boards: drawing candidate tiles, transforming tiles, the hammer,
 * the switch, the shuffle and the lock remover. The hammer and the switch are armed with setMode()
 * and then act on touches, going back to NORMAL_MODE once used; the others are called directly on
 * boosters(). listen() has to come before the act, because COMPLETE_HELPER can be sent inside the
 * same call. Many checks therefore need no run(), which serves to reach the end of a swap, a
 * delayed drop or a settled board.
 */
#include "game/BoardFixture.h"
#include "game/LevelRows.h"
#include "game/events/HelperEvent.h"
#include "game/view/game/Amulet.h"

#include <gtest/gtest.h>

using game::BoardTile;
using game::Item;
using levelrows::obj;
using platform::Value;

namespace {

// Adds two records to the board fixture: the names of completed helpers in the order they came,
// and the number of closeTutorial events. Both stay empty until listen() is called.
class BoardBoostersTest : public BoardFixture {
protected:
    std::vector<std::string> helpers;
    int closed = 0;
    void listen()
    {
        dispatcher.on<game::HelperEvent>(game::HelperEvent::COMPLETE_HELPER, &helpers,
                                         [this](game::HelperEvent& e) { helpers.push_back(e.helper.value_or("")); });
        dispatcher.addEventListener("closeTutorial", [this](platform::Event&) { ++closed; }, &helpers);
    }
    // Presses and releases at one point with no time in between, so whatever a test finds right
    // afterwards happened inside the touch itself.
    void tapDown(int r, int c)
    {
        auto p = centre(r, c);
        stage->touchProcessor().down(0, p.x, p.y);
        stage->touchProcessor().up(0, p.x, p.y);
    }
};

struct CandidateCase {
    const char* name;
    const char* layout;
    // An upper limit: with 5 asked for and two iced letters matching, the list holds 2.
    int count;
    std::vector<Value> selectors;
    size_t size;
    // Set where the list holds a single null instead of being empty. That happens when a selector
    // is given but no tile matches it; no selectors at all, or a count of zero, give an empty
    // list.
    bool emptyEntry;
};

class CandidatesTest : public BoardFixture, public ::testing::WithParamInterface<CandidateCase> {};

TEST_P(CandidatesTest, DrawsFromTheMatchingTiles)
{
    const auto& c = GetParam();
    start(c.layout);
    auto got = board->boosters().candidates(c.count, c.selectors);
    // Has to stop the test on a mismatch, since got[0] is read next.
    ASSERT_EQ(got.size(), c.size);
    if (c.emptyEntry) {
        EXPECT_EQ(got[0], nullptr);
    }
    // A tile may be drawn once at most, also the boss, which covers several cells.
    for (BoardTile* t : got) {
        if (t) {
            EXPECT_EQ(std::count(got.begin(), got.end(), t), 1);
        }
    }
}

// An iced letter does not match "gem" but is found by the number 41. The selector "consontant" is
// used in this spelling and picks C and T out of C, A, T and E.
const CandidateCase kCandidates[] = {
    {"countZero", "n:E n:E", 0, {Value("gem")}, 0, false},
    {"oneEligible", "n:E a1 i1:E", 3, {Value("gem")}, 1, false},
    {"iceIsNotAGem", "i1:E i2:E", 2, {Value("gem")}, 1, true},
    {"iceByItsCode", "i1:E i2:E n:E", 5, {Value(41)}, 2, false},
    {"noSelectors", "n:E", 1, {}, 0, false},
    {"amulets", "a1 a2 n:E", 5, {Value("amuletObstacle"), Value("lockedAmuletObstacle")}, 2, false},
    {"consonants", "n:C n:A n:T n:E", 4, {Value("consontant")}, 2, false},
    {"bossOnce", "gl n,n n", 4, {Value("boss")}, 1, false},
};

INSTANTIATE_TEST_SUITE_P(Selectors, CandidatesTest, ::testing::ValuesIn(kCandidates),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardBoostersTest, TransformCountsANewBombAndAWildcardIsNotHighlighted)
{
    start("n:C n:A,n:T n:E");
    board->boosters().transform(board->itemAt(0, 0), Item::ROW_BOMB_TYPE);
    EXPECT_EQ(model.bombsLeft(), 1);
    // Turning the bomb back into a normal tile must take it out of the count again.
    board->boosters().transform(board->itemAt(0, 0), Item::NORMAL_TYPE);
    EXPECT_EQ(model.bombsLeft(), 0);
    board->boosters().transform(board->itemAt(0, 1), Item::WILDCARD_LETTER_TYPE);
    EXPECT_TRUE(letterAt(0, 1)->isWildcard());
    EXPECT_EQ(letterAt(0, 1)->getChar(), "");
    // With an empty type and a letter given, the tile changes its letter: T becomes E.
    board->boosters().transform(board->itemAt(1, 0), "", dictionary.isLetter("E"));
    EXPECT_EQ(letterAt(1, 0)->getChar(), "E");
    // One landing sound for each of the four transforms above.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "batLand"), 4);
}

TEST_F(BoardBoostersTest, HammerRemovesALockedAmuletWhole)
{
    start("a2 n:E,n:E n:E");
    listen();
    ASSERT_EQ(model.locksLeft(), 2);
    board->setMode(game::Board::SMASH_MODE);
    tapDown(0, 0);
    // Both locks go with one tap, so the model's total must fall by 2 and not by 1.
    EXPECT_EQ(model.locksLeft(), 0);
    EXPECT_EQ(board->itemAt(0, 0), nullptr);
    EXPECT_EQ(board->mode(), game::Board::NORMAL_MODE);
    EXPECT_EQ(helpers, std::vector<std::string>{"smash"});
    // Listening began before setMode(), so this covers arming the hammer as well as the tap.
    EXPECT_EQ(closed, 2);
    run(2);
    // Once settled, the board sends one of these two events; the test accepts either but not both.
    EXPECT_EQ(eventsOf("stableBoard").size() + eventsOf("triggerTutorial").size(), 1u);
}

TEST_F(BoardBoostersTest, HammerTakesBothRibbonsAndTheLetter)
{
    start("r2:E n:E,n:E n:E");
    listen();
    board->setMode(game::Board::SMASH_MODE);
    tapDown(0, 0);
    // A bomb's blast peels a single ribbon, but the hammer takes both ribbons and the letter in
    // one tap.
    EXPECT_EQ(model.locksLeft(), 0);
    EXPECT_EQ(board->itemAt(0, 0), nullptr);
}

TEST_F(BoardBoostersTest, HammerRefusesTheBossAndTakesTheNextTap)
{
    start("gl n n:E,n n n:E", obj({{"bossHits", 3}}));
    listen();
    board->setMode(game::Board::SMASH_MODE);
    tapDown(0, 0);
    // A refused tap does not use the hammer up: the mode stays armed and no completion is sent.
    EXPECT_EQ(board->mode(), game::Board::SMASH_MODE);
    EXPECT_TRUE(helpers.empty());
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "select"), 1);
    tapDown(0, 2);
    EXPECT_EQ(helpers, std::vector<std::string>{"smash"});
    EXPECT_EQ(board->itemAt(0, 2), nullptr);
}

TEST_F(BoardBoostersTest, HammerOnABombSetsItOff)
{
    start("n:E n:E n:E,=:E n:E n:E");
    board->setMode(game::Board::SMASH_MODE);
    tapDown(1, 0);
    // The blast empties the whole of row 1 within the tap. No time has run, so row 0 has not
    // fallen yet.
    EXPECT_EQ(grid(), "EEE\n...\n");
    EXPECT_EQ(model.bombsLeft(), 0);
}

TEST_F(BoardBoostersTest, HammerClearsBothInkLayersAtOnce)
{
    start("j2 n:E,n:E n:E", obj({}), "jelly");
    std::vector<int> layers;
    dispatcher.on<game::ScoreEvent>(game::ScoreEvent::REMOVE_JELLY, &layers,
                                    [&layers](game::ScoreEvent& e) { layers.push_back(e.gemsNo); });
    board->setMode(game::Board::SMASH_MODE);
    tapDown(0, 0);
    // One event that carries 2, not two events that carry 1 each.
    EXPECT_EQ(layers, std::vector<int>{2});
    EXPECT_TRUE(board->obstacles().cleaningItems().empty());
}

TEST_F(BoardBoostersTest, SwitchChoosesDropsAndSwaps)
{
    start("n:C n:A n:T,n:E n:E n:S");
    listen();
    board->setMode(game::Board::SWITCH_MODE);
    trace({{0, 0}});
    EXPECT_EQ(board->selectedItems().size(), 1u);
    // A second tap on the chosen tile drops the choice but keeps the mode, so the switch is still
    // there to use.
    trace({{0, 0}});
    EXPECT_TRUE(board->selectedItems().empty());
    EXPECT_EQ(board->mode(), game::Board::SWITCH_MODE);
    trace({{0, 0}});
    trace({{1, 2}});
    // The letters change places in the grid at once, while the completion waits until some time
    // has run.
    EXPECT_EQ(letterAt(0, 0)->getChar(), "S");
    EXPECT_EQ(letterAt(1, 2)->getChar(), "C");
    EXPECT_TRUE(helpers.empty());
    run(0.21);
    EXPECT_EQ(helpers, std::vector<std::string>{"switch"});
    EXPECT_EQ(board->mode(), game::Board::NORMAL_MODE);
    // Still the 10 moves the board starts with: a switch costs none.
    EXPECT_EQ(model.movesLeft(), 10);
}

TEST_F(BoardBoostersTest, ShuffleWithoutFreeLettersStillDropsAndCompletes)
{
    start("a1 i1:E,r1:E a1");
    listen();
    const std::string before = grid();
    board->boosters().shuffle();
    EXPECT_EQ(helpers, std::vector<std::string>{"shuffle"});
    EXPECT_EQ(grid(), before);
    // The drop starts between 1.4 and 1.6 s after the shuffle, even though no tile could change
    // its place.
    run(1.4);
    EXPECT_FALSE(board->moving());
    run(0.2);
    EXPECT_TRUE(board->moving());
}

TEST_F(BoardBoostersTest, ShuffleKeepsTheSameLetters)
{
    start("n:C n:A n:T,n:E n:S a1");
    board->boosters().shuffle();
    std::string g = grid();
    std::sort(g.begin(), g.end());
    // Sorting makes the random order comparable: two row ends, then # for the amulet, then the
    // five letters.
    EXPECT_EQ(g, "\n\n#ACEST");
}

TEST_F(BoardBoostersTest, LockRemoverWithNothingToFreeStillCompletes)
{
    start("n:E n:E");
    listen();
    board->boosters().freeLocks(3);
    EXPECT_EQ(helpers, std::vector<std::string>{"removeLocker"});
}

TEST_F(BoardBoostersTest, LockRemoverTakesTheOneIceLayerAndDrops)
{
    start("i1:E n:E,n:E n:E");
    listen();
    // Asks for three locks where there is one; the shortfall neither blocks the completion nor the
    // drop.
    board->boosters().freeLocks(3);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "unlocker"), 0); // no arrow armature here
    EXPECT_EQ(letterAt(0, 0)->ice(), 0);
    EXPECT_EQ(model.locksLeft(), 0);
    EXPECT_EQ(helpers, std::vector<std::string>{"removeLocker"});
    run(0.31);
    EXPECT_TRUE(board->moving());
}

TEST_F(BoardBoostersTest, LockRemoverDestroysAPairOnce)
{
    start("dh n:E,n:E n:E");
    listen();
    board->boosters().freeLocks(2);
    EXPECT_EQ(board->itemAt(0, 0), nullptr);
    EXPECT_EQ(board->itemAt(0, 1), nullptr);
    // The two halves go together and are reported as one destroyed gem.
    EXPECT_EQ(eventsOf("destroyGem").size(), 1u);
    EXPECT_EQ(helpers, std::vector<std::string>{"removeLocker"});
}

} // namespace
