/*
 * Checks how obstacles react to words, move changes and direct removals: webs and their sources,
 * amulets, vials, ink and bosses. Most tests start a small layout, trace a word beside or away
 * from the obstacle and run the clock past the settle. They then compare the tiles left on the
 * grid with the model's counts of locks, ink and bosses, which must change in step with them.
 * Vials are driven by a moves event instead, and ink and some boss cases change tiles directly.
 */
#include "game/BoardFixture.h"
#include "game/LevelRows.h"
#include "game/view/game/Amulet.h"
#include "game/view/game/Boss.h"
#include "game/view/game/Ink.h"
#include "game/view/game/MovesBomb.h"
#include "game/view/game/ObstacleTile.h"

#include <gtest/gtest.h>

using game::BoardTile;
using game::Item;
using levelrows::obj;

namespace {

class BoardObstaclesTest : public BoardFixture {
protected:
    // Skips empty cells and tiles already marked removed, so an obstacle still held by the grid
    // while it goes away isn't counted.
    int count(const char* type) const
    {
        int n = 0;
        for (const auto& row : board->itemsMatrix())
            for (const auto& t : row)
                if (t && t->type() == type && !t->removed())
                    ++n;
        return n;
    }
    // Puts the word's letters on a row from column 0, whatever the refill brought.
    void spell(int row, const std::string& word)
    {
        // Each cell must hold a letter tile, because letterAt's result is used unchecked, so call
        // this after the board has settled. Letters are looked up one byte at a time, which suits
        // plain ASCII words.
        for (size_t i = 0; i < word.size(); ++i)
            letterAt(row, static_cast<int>(i))->setLetter(dictionary.isLetter(word.substr(i, 1)));
    }
    // Announces a moves change without spending a move, so a test can step listeners as often as
    // it likes with no word played.
    void movesChange()
    {
        game::ScoreEvent e(game::ScoreEvent::MOVES_LEFT_CHANGE);
        dispatcher.dispatchEvent(e);
    }
};

TEST_F(BoardObstaclesTest, WebSpreadsOntoOneLetterEightTenthsAfterTheWord)
{
    start("vr n:E n:E,n:E n:E n:E,n:C n:A n:T");
    ASSERT_EQ(model.locksLeft(), 1);
    ASSERT_TRUE(board->hasVirus());
    trace({{2, 0}, {2, 1}, {2, 2}});
    run(1.75); // the word completes at 1.0 s
    EXPECT_EQ(count(Item::VIRUS_TYPE), 1);
    // Crosses 1.8 s, the word's completion at 1.0 s plus 0.8 s. The new web also counts as a lock,
    // which takes locksLeft from 1 to 2.
    run(0.1);
    EXPECT_EQ(count(Item::VIRUS_TYPE), 2);
    EXPECT_EQ(model.locksLeft(), 2);
    // The spread must turn a letter into a web in place. By now the drop at 1.3 s has refilled the
    // grid, so an empty cell in the upper rows would mean a tile was lost.
    EXPECT_EQ(std::count(board->itemsMatrix()[0].begin(), board->itemsMatrix()[0].end(), nullptr) +
                  std::count(board->itemsMatrix()[1].begin(), board->itemsMatrix()[1].end(), nullptr),
              0);
}

TEST_F(BoardObstaclesTest, WordNextToAWebClearsItAndSparesTheNextSpread)
{
    start("n:E vr n:E,n:C n:A n:T,n:E n:E n:E");
    trace({{1, 0}, {1, 1}, {1, 2}});
    run(4);
    EXPECT_EQ(count(Item::VIRUS_TYPE), 0);
    EXPECT_EQ(model.locksLeft(), 0);
    // The next word finds no web nor source and stops spreading for good.
    spell(1, "CAT");
    trace({{1, 0}, {1, 1}, {1, 2}});
    run(4);
    // The flag falls only here, after a word that finds nothing left to spread, and not when the
    // last web is cleared.
    EXPECT_FALSE(board->hasVirus());
}

TEST_F(BoardObstaclesTest, TileClearedNextToASourceStopsThatWordsSpreadOnly)
{
    start("n:E vg n:E,n:C n:A n:T,n:E n:E n:E");
    trace({{1, 0}, {1, 1}, {1, 2}});
    run(4);
    EXPECT_EQ(count(Item::VIRUS_TYPE), 0);
    // Unlike a web, the source survives a word beside it; the word only costs it that turn's
    // growth.
    EXPECT_EQ(count(Item::VIRUS_GENERATOR_TYPE), 1);
    // A word away from the source lets it grow.
    spell(2, "CAT");
    trace({{2, 0}, {2, 1}, {2, 2}});
    run(4);
    EXPECT_EQ(count(Item::VIRUS_TYPE), 1);
}

// The source pulses now and then; between pulses it rests on its first picture, never on the
// faded last one.
TEST_F(BoardObstaclesTest, AVirusSourceRestsInFullViewBetweenItsPulses)
{
    useFakeArt();
    start("n:E vg n:E,n:C n:A n:T");
    auto* source = dynamic_cast<game::ObstacleTile*>(game::Board::viewOf(board->itemAt(0, 1)));
    ASSERT_TRUE(source && source->clip());
    // With a single frame the clip could never leave frame 0, and the pulse check below could not
    // succeed.
    ASSERT_GT(source->clip()->numFrames(), 1);
    bool pulsed = false;
    // Samples ten seconds in steps of 1/15 s. The pulsed flag guards against a clip that never
    // starts, which would satisfy the resting check without showing anything.
    for (int i = 0; i < 150; ++i) {
        run(1.0 / 15);
        const auto& clip = *source->clip();
        pulsed = pulsed || clip.currentFrame() > 0;
        if (!clip.isPlaying()) {
            EXPECT_EQ(clip.currentFrame(), 0) << "at step " << i;
        }
    }
    EXPECT_TRUE(pulsed);
}

TEST_F(BoardObstaclesTest, WebFindsNoSuitableNeighbour)
{
    // Ice above, a ribbon left, amulets right and below: nothing the web can take.
    start("n:C n:A n:T,n:E n:E n:E,n:E i1:E n:E,r1:E vr a1,n:E a1 n:E");
    // The five are one layer each from the ice, the ribbon, the web and the two amulets. The word
    // in the top row touches none of them, so the count must stay the same.
    ASSERT_EQ(model.locksLeft(), 5);
    trace({{0, 0}, {0, 1}, {0, 2}});
    run(4);
    EXPECT_EQ(count(Item::VIRUS_TYPE), 1) << grid();
    EXPECT_EQ(model.locksLeft(), 5);
    // A web with nowhere to go keeps spreading switched on, so it can try again after a later
    // word.
    EXPECT_TRUE(board->hasVirus());
}

TEST_F(BoardObstaclesTest, LockedAmuletNeedsTwoWords)
{
    start("a2 n:E n:E,n:C n:A n:T,n:E n:E n:E");
    ASSERT_EQ(model.locksLeft(), 2);
    // C lies directly below the amulet, so each word takes one layer. The first opens the lock and
    // leaves the amulet in its cell, and the second removes it, taking locksLeft from 2 to 1 to 0.
    trace({{1, 0}, {1, 1}, {1, 2}});
    run(4);
    auto* a = dynamic_cast<game::AmuletTile*>(board->itemAt(0, 0));
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->isLocked());
    EXPECT_EQ(model.locksLeft(), 1);
    spell(1, "CAT");
    trace({{1, 0}, {1, 1}, {1, 2}});
    run(4);
    EXPECT_EQ(count(Item::AMULET_OBSTACLE_TYPE), 0);
    EXPECT_EQ(model.locksLeft(), 0);
}

TEST_F(BoardObstaclesTest, VialCountsDownAndGoesOffAtTheNextStableBoard)
{
    start("vf n:E n:E,n:E n:E n:E", obj({{"vialMoves", 2}}));
    auto* vial = dynamic_cast<game::MovesBombTile*>(board->itemAt(0, 0));
    ASSERT_NE(vial, nullptr);
    EXPECT_TRUE(board->hasMovesBombs());
    movesChange();
    EXPECT_EQ(vial->moves(), 1);
    movesChange();
    // The third change finds the count at 0 already and must not push it below. Reaching 0 doesn't
    // set the vial off; the stable board does.
    movesChange();
    EXPECT_EQ(vial->moves(), 0);
    board->onStableBoard();
    EXPECT_EQ(board->itemAt(0, 0), nullptr);
    EXPECT_TRUE(model.movesBombExploded());
    EXPECT_FALSE(board->hasMovesBombs());
}

TEST_F(BoardObstaclesTest, LayoutVialWithoutMovesIsNotPlaced)
{
    // No vialMoves is given here, so the cell stays empty instead of holding a vial with no
    // countdown.
    start("vf n:E,n:E n:E");
    EXPECT_EQ(board->itemAt(0, 0), nullptr);
    EXPECT_FALSE(board->hasMovesBombs());
}

TEST_F(BoardObstaclesTest, DoubleInkUnderAWordTileThinsToSingle)
{
    start("n:C n:A n:T,j2 n:E n:E", obj({}), "jelly");
    ASSERT_EQ(board->obstacles().cleaningItems().size(), 1u);
    const int jelly = model.jellyLeft();
    // The key is row:column. The picture is kept in a variable because its map entry is gone by
    // the end, while its disposal is still to be checked.
    auto ink = board->obstacles().cleaningItems().at("1:0");
    // The tile on the ink goes: the ink loses a layer, its picture thins.
    board->clearing().remove({board->itemAt(1, 0)});
    EXPECT_EQ(board->grid().ink().at(1, 0), 1);
    EXPECT_EQ(ink->type(), game::Serializer::SINGLE_INK);
    EXPECT_EQ(board->obstacles().cleaningItems().count("1:0"), 1u);
    EXPECT_EQ(model.jellyLeft(), jelly - 1);
    // The tile that falls into the cell goes too: the ink and its picture are gone.
    board->dropItems();
    // The settle comes 1 s after the drop, so the cell holds a landed tile before the second
    // removal.
    run(1.05);
    ASSERT_NE(board->itemAt(1, 0), nullptr);
    board->clearing().remove({board->itemAt(1, 0)});
    EXPECT_EQ(board->grid().ink().at(1, 0), 0);
    EXPECT_EQ(board->obstacles().cleaningItems().count("1:0"), 0u);
    EXPECT_TRUE(ink->isDisposed());
    EXPECT_EQ(model.jellyLeft(), jelly - 2);
}

struct StageCase {
    int hits, max, stage;
    uint32_t colour;
};

TEST(BossTable, StageAndColourFollowTheHitsTaken)
{
    // Stage and colour change at different points. Of ten hits, the stage rises at 3, 6 and 8,
    // while the colour turns at 4 and 7. A maximum of 1 jumps straight to stage 4 and red, and 2
    // of 3 gives stage 3 but is still yellow.
    const StageCase cases[] = {
        {0, 10, 1, game::Boss::LIME},  {2, 10, 1, game::Boss::LIME},   {3, 10, 2, game::Boss::LIME},
        {4, 10, 2, game::Boss::YELLOW}, {6, 10, 3, game::Boss::YELLOW}, {7, 10, 3, game::Boss::RED},
        {8, 10, 4, game::Boss::RED},   {10, 10, 4, game::Boss::RED},   {1, 1, 4, game::Boss::RED},
        {1, 3, 2, game::Boss::LIME},    {2, 3, 3, game::Boss::YELLOW},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(game::Boss::stageFor(c.hits, c.max), c.stage) << c.hits << "/" << c.max;
        EXPECT_EQ(game::Boss::colorFor(c.hits, c.max), c.colour) << c.hits << "/" << c.max;
    }
}

TEST_F(BoardObstaclesTest, BossStageRisesAtThreeSixAndEightOfTen)
{
    start("gl n n:E,n n n:E,n:E n:E n:E", obj({{"bossHits", 10}}));
    auto* boss = dynamic_cast<game::BossTile*>(board->itemAt(0, 0));
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(model.bossLeft(), 1);
    std::vector<int> stageSounds;
    for (int i = 1; i <= 10; ++i) {
        // Clearing before each hit ties the sounds to that hit alone. A hit that raises the stage
        // plays bossState, and each of the others must play bossHit exactly once.
        sounds.clear();
        boss->setHitsNo(boss->hitsNo() + 1);
        if (std::count(sounds.begin(), sounds.end(), "bossState"))
            stageSounds.push_back(i);
        else
            EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "bossHit"), 1) << i;
    }
    EXPECT_EQ(stageSounds, (std::vector<int>{3, 6, 8}));
    // An eleventh hit must leave the count at the maximum of 10.
    boss->setHitsNo(boss->hitsNo() + 1);
    EXPECT_EQ(boss->hitsNo(), 10);
}

TEST_F(BoardObstaclesTest, BossNeedingNoHitsTakesOne)
{
    start("gl n n:E,n n n:E,n:E n:E n:E", obj({{"bossHits", 0}}));
    auto* boss = dynamic_cast<game::BossTile*>(board->itemAt(0, 0));
    ASSERT_NE(boss, nullptr);
    // The zero is raised to one, so a new boss stands at 0 of 1 hits and shows stage 1.
    EXPECT_EQ(boss->hitsMax(), 1);
    EXPECT_EQ(dynamic_cast<game::Boss*>(game::Board::viewOf(boss))->stage(), 1);
}

TEST_F(BoardObstaclesTest, WordAlongTheBossHitsOncePerTileAndKillsIt)
{
    start("gl n n:E,n n n:E,n:C n:A n:T", obj({{"bossHits", 2}}));
    auto* boss = dynamic_cast<game::BossTile*>(board->itemAt(0, 0));
    ASSERT_NE(boss, nullptr);
    auto keep = boss->shared_from_this();
    // The boss fills the two-by-two block at the top left, so C and A lie under it and T doesn't.
    // Those two tiles supply the two hits it needs.
    trace({{2, 0}, {2, 1}, {2, 2}});
    // Stops after the word completes at 1.0 s but before the drop at 1.3 s, so the cells the boss
    // held are still empty.
    run(1.1);
    EXPECT_EQ(model.bossLeft(), 0);
    EXPECT_EQ(board->itemAt(0, 0), nullptr);
    EXPECT_EQ(board->itemAt(1, 1), nullptr);
    EXPECT_EQ(eventsOf("threeGems 5000").size(), 1u);
}

TEST_F(BoardObstaclesTest, BossOnTheLastRowIsNotPlaced)
{
    // The boss needs a second row below its own cell, and this layout ends at row 1. It is left
    // out of bossLeft too, so the model doesn't count a boss that can't be hit.
    start("n:E n:E n:E,n:E gl n:E", obj({{"bossHits", 3}}));
    EXPECT_EQ(model.bossLeft(), 0);
    EXPECT_EQ(board->itemAt(1, 1), nullptr);
}

} // namespace
