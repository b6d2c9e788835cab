/*
 * Plays bats, flying letters and a quill on a small board and checks which tile they end up on and
 * what they leave behind. A test starts a board from a row text, with commas between rows, then
 * lets the clock run through the flights and looks at the tiles. Some visitors are sent by the
 * model under the level's limits; others are created by hand on the foreground layer to control
 * their timing. The board must be started first, since layers and tiles come from it.
 */
#include "game/BoardFixture.h"
#include "game/LevelRows.h"
#include "game/events/BoardEvent.h"
#include "game/view/game/BlockingBat.h"
#include "game/view/game/FlyingLetter.h"

#include <gtest/gtest.h>

using game::Item;
using levelrows::obj;

namespace {

class BoardBatsTest : public BoardFixture {
protected:
    // Counts the letters with a bat sitting on them. A bat still in flight is not included, which
    // is how a test tells take-off from landing.
    int bound() const
    {
        int n = 0;
        for (const auto& row : board->itemsMatrix())
            for (const auto& t : row)
                if (auto* l = game::letterIn(t.get()); l && l->hasBat())
                    ++n;
        return n;
    }
    // Counts the letters that carry a flying letter; empty cells and tiles that are not letters
    // are passed over.
    int riding() const
    {
        int n = 0;
        for (const auto& row : board->itemsMatrix())
            for (const auto& t : row)
                if (auto* l = game::letterIn(t.get()); l && l->flyingLetter())
                    ++n;
        return n;
    }
};

TEST_F(BoardBatsTest, LayoutBatSitsAtOnceAndTheSecondFliesIn)
{
    start("bb n:E n:E,n:E n:E n:E", obj({{"blockingBatMax", 2}}));
    EXPECT_TRUE(letterAt(0, 0)->hasBat());
    EXPECT_EQ(bound(), 1);
    // Already 2 with one bat seated: a lock is counted when the bat sets off, so landing does not
    // change the number.
    EXPECT_EQ(model.locksLeft(), 2);
    run(2.1); // 1.5 s of flight and 0.5 s of landing
    EXPECT_EQ(bound(), 2);
    EXPECT_EQ(model.locksLeft(), 2);
}

TEST_F(BoardBatsTest, BatWhoseTargetGoesDiesAndTakesItsLockBack)
{
    start("n:E n:E,n:E n:E", obj({{"blockingBatMax", 1}}));
    ASSERT_EQ(model.locksLeft(), 1);
    // The bat is on its way: clear every letter under it.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            board->clearing().destroy(board->itemAt(r, c));
    // Long enough for the flight and landing to have finished, had the target still been there.
    run(2.1);
    EXPECT_EQ(model.locksLeft(), 0);
}

TEST_F(BoardBatsTest, BatsTiledOnABatsTileDoNotCountTwice)
{
    start("n:E n:E,n:E n:E");
    int died = 0;
    game::BlockingBat::Hooks hooks;
    // Both bats get the same hooks and so share this counter; a final 1 means that just one of
    // them died.
    hooks.died = [&died] { ++died; };
    auto* fg = board->layer(game::Board::FOREGROUND_LAYER);
    auto first = game::BlockingBat::create(juggler, assets, fg, hooks);
    auto second = game::BlockingBat::create(juggler, assets, fg, hooks);
    // The first bat lands at 2.0 s and the second, sent 0.5 s later, at 2.5 s. The clock stops at
    // 3.0 s, after both.
    first->flyToNewItem(letterAt(1, 1));
    run(0.5);
    second->flyToNewItem(letterAt(1, 1));
    run(2.5);
    // The later arrival takes the tile; the earlier one goes, with its lock.
    EXPECT_EQ(letterAt(1, 1)->blockingBat(), second.get());
    EXPECT_EQ(died, 1);
    EXPECT_TRUE(first->removed());
}

TEST_F(BoardBatsTest, BatLandingOnTheChainDropsIt)
{
    start("n:C n:A n:T,n:E n:E n:E");
    // With false the chain is left open, so both letters are still selected when the bat comes
    // down.
    trace({{0, 0}, {0, 1}}, false);
    ASSERT_EQ(board->selectedItems().size(), 2u);
    game::BlockingBat::Hooks hooks;
    // The hook does no more than raise the landing event; dropping the chain is left to whoever
    // listens on the dispatcher.
    hooks.landed = [this](game::LetterTile* tile) {
        game::BoardEvent e(game::BoardEvent::BLOCKING_BAT_LANDED, tile);
        dispatcher.dispatchEvent(e);
    };
    auto bat = game::BlockingBat::create(juggler, assets, board->layer(game::Board::FOREGROUND_LAYER), hooks);
    // Seats the bat directly, without a flight, so the chain must be empty at once and the clock
    // need not run.
    bat->updateItem(letterAt(0, 1));
    EXPECT_TRUE(board->selectedItems().empty());
}

TEST_F(BoardBatsTest, FlyingLettersAreToppedUpAfterAWordAndReadAsTheirLetter)
{
    start("n:C n:A n:T,n:E n:E n:E,n:E n:E n:E", obj({{"flyingMax", 1}}));
    // The fixture's model plays from the start, so one may already ride; the word tops them up.
    run(2.5);
    trace({{0, 0}, {0, 1}, {0, 2}});
    run(6);
    ASSERT_EQ(riding(), 1);
    for (const auto& row : board->itemsMatrix())
        for (const auto& t : row)
            if (auto* l = game::letterIn(t.get()); l && l->flyingLetter()) {
                // The tile answers with the letter its rider brings and counts as a normal tile,
                // so words can be traced through it.
                EXPECT_EQ(l->getChar(), l->flyingLetter()->passengerChar());
                EXPECT_EQ(l->type(), Item::NORMAL_TYPE);
            }
}

TEST_F(BoardBatsTest, FlyingLetterRefusesABombTile)
{
    start("=:C n:A");
    auto fl = Item::make<game::FlyingLetter>(juggler, assets, board->layer(game::Board::FOREGROUND_LAYER),
                                             dictionary.isLetter("E"));
    fl->flyToNewItem(letterAt(0, 0));
    // A refusal leaves the flying letter idle but usable: the next call sends the same object to
    // another tile.
    EXPECT_FALSE(fl->flying());
    fl->flyToNewItem(letterAt(0, 1));
    EXPECT_TRUE(fl->flying());
    run(2.1);
    EXPECT_EQ(letterAt(0, 1)->flyingLetter(), fl.get());
    EXPECT_EQ(letterAt(0, 1)->getChar(), "E");
}

TEST_F(BoardBatsTest, LaterFlyingLetterTakesTheTileAndTheEarlierGoes)
{
    start("n:C n:A");
    auto* fg = board->layer(game::Board::FOREGROUND_LAYER);
    auto first = Item::make<game::FlyingLetter>(juggler, assets, fg, dictionary.isLetter("E"));
    auto second = Item::make<game::FlyingLetter>(juggler, assets, fg, dictionary.isLetter("O"));
    first->flyToNewItem(letterAt(0, 1));
    // The head start makes the first letter arrive at about 2.0 s, before the second at 2.5 s, so
    // the tile is occupied when the second lands.
    run(0.5);
    second->flyToNewItem(letterAt(0, 1));
    run(2.1);
    EXPECT_EQ(letterAt(0, 1)->flyingLetter(), second.get());
    EXPECT_EQ(letterAt(0, 1)->getChar(), "O");
    EXPECT_TRUE(first->isDisposed());
}

TEST_F(BoardBatsTest, QuillAtTheBottomIsCollectedAndTheBoardDropsAgain)
{
    // The quill starts in the bottom row, so the first drop can collect it without any letter
    // being cleared.
    start("n:E n:E,q1 n:E", obj({{"collectablesMax", 0}}), "collect");
    dispatcher.on<game::ScoreEvent>(game::ScoreEvent::COLLECTABLE_UPDATE, &events,
                                    [this](game::ScoreEvent&) { events.push_back("collectableUpdate"); });
    board->dropItems();
    run(3);
    EXPECT_EQ(eventsOf("collectableUpdate").size(), 1u);
    // The board drops again after the collection, and that second pass must not play the sound or
    // report the quill once more.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "dropScroll"), 1);
    for (const auto& row : board->itemsMatrix())
        for (const auto& t : row)
            EXPECT_FALSE(t && t->isCollectable());
}

} // namespace
