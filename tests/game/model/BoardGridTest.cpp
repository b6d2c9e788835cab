// The board's grid and its tiles without a display: how tiles fall, and what each kind's going
// does to the level's counts.
#include "game/model/AmuletTile.h"
#include "game/model/BoardGrid.h"
#include "game/model/BossTile.h"
#include "game/model/DoubleLetterTile.h"
#include "game/model/LetterTile.h"
#include "game/model/MovesBombTile.h"
#include "game/model/QuillTile.h"
#include "game/model/VirusTile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

using Cell = std::pair<int, int>;

// A grid with its cells laid out but no tiles in them; n is a cell, - a hole, and commas part the
// rows.
BoardGrid gridOf(const char* layout) { return BoardGrid(Serializer::deserializeLayout(layout).layout, {}, 0); }

spLetterTile letter(BoardGrid& grid, int row, int column)
{
    auto t = LetterTile::create(BoardTile::NORMAL_TYPE, row, column, std::make_shared<LetterModel>("A", 1));
    grid.setItemAt(row, column, t);
    return t;
}

// Where the tile believes it stands. A fall has to change this and the grid's cell together, so
// the first test looks at both.
Cell cellOf(const BoardTile& t) { return {t.row(), t.column()}; }

TEST(BoardGridTest, ATileFallsThroughHolesAndSlidesUnderWhatCannotFall)
{
    // A hole is passed over; the tile lands on the lowest open cell below it.
    {
        BoardGrid grid = gridOf("n,-,n");
        auto t = letter(grid, 0, 0);
        EXPECT_TRUE(grid.dropItem(t.get()));
        EXPECT_EQ(cellOf(*t), Cell(2, 0));
        EXPECT_EQ(grid.itemAt(2, 0), t.get());
        EXPECT_EQ(grid.itemAt(0, 0), nullptr);
    }
    // Blocked below, it slides aside into a cell under a stone, which never fills from above...
    {
        BoardGrid grid = gridOf("n n,n n");
        grid.setItemAt(0, 0, AmuletTile::create(BoardTile::AMULET_OBSTACLE_TYPE, 0, 0));
        auto t = letter(grid, 0, 1);
        letter(grid, 1, 1);
        EXPECT_TRUE(grid.dropItem(t.get()));
        EXPECT_EQ(cellOf(*t), Cell(1, 0));
    }
    // ...but not into one under a letter, which falls there itself.
    {
        BoardGrid grid = gridOf("n n,n n");
        letter(grid, 0, 0);
        auto t = letter(grid, 0, 1);
        letter(grid, 1, 1);
        // True although the letter keeps its cell, so the result of dropItem must not be read as a
        // sign that the tile moved.
        EXPECT_TRUE(grid.dropItem(t.get()));
        EXPECT_EQ(cellOf(*t), Cell(0, 1));
    }
}

TEST(BoardGridTest, APairFallsTogetherAndAQuillOneCellAtATime)
{
    BoardGrid grid = gridOf("n n,n n,n n,n n");
    auto top = DoubleLetterTile::create(BoardTile::VERTICAL_DBL_LETTER_TYPE, 0, 0, nullptr, true);
    auto bottom = DoubleLetterTile::create(BoardTile::VERTICAL_DBL_LETTER_TYPE, 1, 0, nullptr, false, top);
    top->setMate(bottom);
    grid.setItemAt(0, 0, top);
    grid.setItemAt(1, 0, bottom);
    // Asked for the top half, the grid answers false. Asked for the bottom one, it takes both down
    // two rows, from 0 and 1 to 2 and 3, so a caller has to offer the lower half for the pair to
    // fall.
    EXPECT_FALSE(grid.dropItem(top.get())) << "the pair falls by its lower half";
    EXPECT_TRUE(grid.dropItem(bottom.get()));
    EXPECT_EQ(cellOf(*top), Cell(2, 0));
    EXPECT_EQ(cellOf(*bottom), Cell(3, 0));
    EXPECT_EQ(grid.itemAt(0, 0), nullptr);
    EXPECT_EQ(grid.itemAt(3, 0), bottom.get());

    auto quill = QuillTile::create(0, 1);
    grid.setItemAt(0, 1, quill);
    // The second argument caps the fall. Rows 1 to 3 are open below the quill, yet with 1 it stops
    // at row 1.
    EXPECT_TRUE(grid.dropItem(quill.get(), 1));
    EXPECT_EQ(cellOf(*quill), Cell(1, 1));
}

TEST(BoardGridTest, ATileWithNoRoomInItsColumnStaysAboveTheBoard)
{
    BoardGrid grid = gridOf("n");
    letter(grid, 0, 0);
    // Row -1 stands for a tile waiting above the board. It is not in the grid, so when no cell
    // takes it, its own row is what has to stay unchanged.
    auto above = LetterTile::create(BoardTile::NORMAL_TYPE, -1, 0);
    EXPECT_FALSE(grid.dropItem(above.get()));
    EXPECT_EQ(above->row(), -1);
    EXPECT_EQ(grid.getEntryRow(0), 0);
    // Column 1 does not exist in a board of one cell, and -1 is the answer for it.
    EXPECT_EQ(grid.getEntryRow(1), -1);
}

TEST(BoardGridTest, ABossStandsInFourCellsAndLeavesThemAll)
{
    BoardGrid grid = gridOf("n n n,n n n");
    // The same tile is put in four cells, with 0:1 as the upper left. The local pointer keeps it
    // alive after clearCellsOf makes the grid let go of it.
    auto boss = BossTile::create(0, 1, 3);
    for (auto [r, c] : {Cell{0, 1}, {0, 2}, {1, 1}, {1, 2}})
        grid.setItemAt(r, c, boss);
    letter(grid, 1, 0);
    EXPECT_EQ(grid.getNeighbors(grid.itemAt(1, 0)), std::vector<BoardTile*>{boss.get()}) << "once, empty cells left out";
    grid.clearCellsOf(boss.get());
    for (auto [r, c] : {Cell{0, 1}, {0, 2}, {1, 1}, {1, 2}})
        EXPECT_EQ(grid.itemAt(r, c), nullptr);
}

// Records what a tile does to the board as it goes.
struct Host : TileHost {
    // Kept as one list in the order of the calls, so a case fixes the order of the effects as well
    // as what they are. Nothing is really taken off a board here.
    std::vector<std::string> log;
    void takeTile(BoardTile*, bool exploded, bool aboveTiles) override
    {
        log.push_back(std::string("take") + (exploded ? " exploded" : "") + (aboveTiles ? " above" : ""));
    }
    void addLocksLeft(int n) override { log.push_back("locks " + std::to_string(n)); }
    void addBossLeft(int n) override { log.push_back("boss " + std::to_string(n)); }
    void addLetterBudget(int n) override { log.push_back("letters " + std::to_string(n)); }
    void vialGone() override { log.push_back("vial gone"); }
    void webCleared() override { log.push_back("web cleared"); }
};

TEST(BoardGridTest, EachKindSaysWhatItsDestructionAndItsDisplacementDo)
{
    struct Case {
        const char* name;
        // A function and not a tile, because destroyOn can change what it is called on: a locked
        // stone becomes a plain one. The uncount check needs a fresh tile.
        spBoardTile (*make)();
        std::vector<std::string> destroyed;   // hit on the board, exploded
        std::vector<std::string> displaced;   // taken off before play
        const char* typeAfter;
    };
    // A locked stone counts as two locks. A hit takes off one and leaves a plain stone behind;
    // displacing it before play takes off both. The boss gives back four letters for its four
    // cells, where a stone or a web gives one.
    const Case cases[] = {
        {"stone", []() -> spBoardTile { return AmuletTile::create(BoardTile::AMULET_OBSTACLE_TYPE, 0, 0); },
         {"take exploded", "locks -1", "letters 1"}, {"locks -1"}, BoardTile::AMULET_OBSTACLE_TYPE},
        {"locked stone", []() -> spBoardTile { return AmuletTile::create(BoardTile::LOCKED_AMULET_OBSTACLE_TYPE, 0, 0); },
         {"locks -1"}, {"locks -2"}, BoardTile::AMULET_OBSTACLE_TYPE},
        {"web", []() -> spBoardTile { return VirusTile::create(0, 0); },
         {"take exploded", "web cleared", "locks -1", "letters 1"}, {"locks -1"}, BoardTile::VIRUS_TYPE},
        {"web source", []() -> spBoardTile { return VirusGeneratorTile::create(0, 0); }, {}, {},
         BoardTile::VIRUS_GENERATOR_TYPE},
        {"vial", []() -> spBoardTile { return MovesBombTile::create(0, 0, 3); },
         {"take exploded", "vial gone", "letters 1"}, {"vial gone"}, BoardTile::MOVES_BOMB_TYPE},
        {"boss", []() -> spBoardTile { return BossTile::create(0, 0, 3); },
         {"take exploded above", "boss -1", "letters 4"}, {"boss -1"}, BoardTile::BOSS_TYPE},
        {"quill", []() -> spBoardTile { return QuillTile::create(0, 0); }, {}, {}, BoardTile::QUILL_COLLECTABLE_TYPE},
        {"ribbons", []() -> spBoardTile { return LetterTile::create(BoardTile::NORMAL_TYPE, 0, 0, nullptr, 2); }, {},
         {"locks -2"}, BoardTile::NORMAL_TYPE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Host destroyed, displaced;
        auto tile = c.make();
        tile->destroyOn(destroyed, true);
        EXPECT_EQ(destroyed.log, c.destroyed);
        EXPECT_EQ(tile->type(), c.typeAfter);
        c.make()->uncount(displaced);
        EXPECT_EQ(displaced.log, c.displaced);
    }
    // A boss already on its way out takes nothing more.
    Host host;
    auto boss = BossTile::create(0, 0, 1);
    boss->remove();
    boss->destroyOn(host, false);
    EXPECT_TRUE(host.log.empty());
}

TEST(BoardGridTest, AVialCountsTheMovesDownToSpentAndABossItsHitsUpToItsMost)
{
    auto vial = MovesBombTile::create(0, 0, 2);
    vial->setMoves(vial->moves() - 1);
    EXPECT_FALSE(vial->spent());
    // The count is now 1, so this asks for -4 and the vial holds it at 0.
    vial->setMoves(vial->moves() - 5);
    EXPECT_EQ(vial->moves(), 0);
    EXPECT_TRUE(vial->spent());
    vial->remove();
    EXPECT_FALSE(vial->spent()) << "one on its way out has gone off";

    auto boss = BossTile::create(0, 0, 0);
    EXPECT_EQ(boss->hitsMax(), 1) << "a boss needing no hits would never die";
    boss->takeHit();
    boss->takeHit();
    EXPECT_EQ(boss->hits().taken, 1);
}

TEST(BoardGridTest, ALetterSheddingItsLayersCountsEachAndABatTakesItOutOfTheChain)
{
    struct Bat : LetterPassenger {
        std::string none;
        int removed = 0, disposed = 0;
        const std::string& passengerChar() const override { return none; }
        int passengerPoints() const override { return 0; }
        void addDestination(int, int, double) override {}
        void remove() override { ++removed; }
        void dispose() override { ++disposed; }
    };
    int taken = 0;
    auto l = LetterTile::create(BoardTile::NORMAL_TYPE, 0, 0, std::make_shared<LetterModel>("A", 1), 2);
    l->setLayerTakenHandler([&] { ++taken; });
    l->unlock();
    l->unlock();
    // No ribbon is left for this third call, so it must not reach the handler, or a level's lock
    // count would drop by 3 for two ribbons.
    l->unlock();
    EXPECT_EQ(l->locks(), 0);
    EXPECT_EQ(taken, 2);
    l->setIce(1);
    EXPECT_FALSE(l->isMovable());
    l->unfreeze();
    EXPECT_TRUE(l->isMovable());
    EXPECT_EQ(taken, 3);

    Bat bat;
    l->setSelected(true);
    l->setSuitable(true);
    // The tile was selected and suitable; being blocked has to clear both, or a letter out of
    // reach would stay in the word being built.
    l->setBlockingBat(&bat);
    EXPECT_FALSE(l->selected());
    EXPECT_FALSE(l->suitable());
    Host host;
    // Both ribbons and the ice are gone by now, so the bat is the one lock left to take off. It is
    // disposed here but stays attached, since remove still reaches it below.
    l->uncount(host);
    EXPECT_EQ(host.log, std::vector<std::string>{"locks -1"}) << "the bat's lock";
    EXPECT_EQ(bat.disposed, 1);
    l->remove();
    EXPECT_EQ(bat.removed, 1) << "the bat goes before the tile";
    EXPECT_TRUE(l->isDisposed()) << "without a picture it goes at once";
}

TEST(BoardGridTest, TheBatsAndFlyingLettersOnTheGridAreEachListedOnceInGridOrder)
{
    struct Rider : LetterPassenger {
        std::string none;
        bool gone = false;
        const std::string& passengerChar() const override { return none; }
        int passengerPoints() const override { return 0; }
        void addDestination(int, int, double) override {}
        void remove() override {}
        void dispose() override {}
        bool passengerGone() const override { return gone; }
    } batA, batB, driven, flyA, flyB;
    // The tiles hold plain pointers to the riders above, so those are declared before the grid and
    // outlive it.
    BoardGrid grid = gridOf("n n n,n n n");
    driven.gone = true;
    // Set in a different order from their cells: batA at 1:2 comes first here, but batB at 0:1
    // comes first in the list, because the grid is read row by row.
    letter(grid, 1, 2)->setBlockingBat(&batA);
    letter(grid, 0, 1)->setBlockingBat(&batB);
    letter(grid, 1, 0)->setBlockingBat(&driven);
    auto f = letter(grid, 0, 2);
    f->setFlyingLetter(&flyB);
    letter(grid, 1, 1)->setFlyingLetter(&flyA);
    letter(grid, 0, 0)->setFlyingLetter(&flyB); // landing on a tile while its last one still holds it
    EXPECT_EQ(grid.blockingBats(), (std::vector<LetterPassenger*>{&batB, &batA})) << "a bat driven off is left out";
    EXPECT_EQ(grid.flyingLetters(), (std::vector<LetterPassenger*>{&flyB, &flyA}));
    // flyB was held by the tiles at 0:0 and 0:2. With one letting go and the other taken off the
    // grid, nothing on the board holds it and it leaves the list.
    f->setFlyingLetter(nullptr);
    grid.setItemAt(0, 0, nullptr);
    EXPECT_EQ(grid.flyingLetters(), std::vector<LetterPassenger*>{&flyA});
}

TEST(BoardGridTest, ABombLetterGoesAtOnceAndItsRiderWithIt)
{
    struct Rider : LetterPassenger {
        std::string ch = "E";
        int disposed = 0;
        const std::string& passengerChar() const override { return ch; }
        int passengerPoints() const override { return 4; }
        void addDestination(int, int, double) override {}
        void remove() override {}
        void dispose() override { ++disposed; }
    } rider;
    auto bomb = LetterTile::create(BoardTile::ROW_BOMB_TYPE, 0, 0, std::make_shared<LetterModel>("A", 1));
    bomb->setFlyingLetter(&rider);
    // The rider's letter and points replace the tile's own A and 1 while the tile holds it.
    EXPECT_EQ(bomb->charRef(), "E");
    EXPECT_EQ(bomb->points(), 4);
    bomb->remove();
    EXPECT_TRUE(bomb->removed());
    EXPECT_TRUE(bomb->isDisposed());
    EXPECT_EQ(rider.disposed, 1);
    // The tile lets go of its rider as it disposes of it, so no pointer to a disposed rider is
    // left behind.
    EXPECT_EQ(bomb->flyingLetter(), nullptr);
}

} // namespace
} // namespace game
