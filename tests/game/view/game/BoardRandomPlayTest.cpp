/*
 * Plays seeded random turns against a full board and after each one recounts the tiles to compare
 * them with the model's running totals. A turn is a traced word or a booster, followed by
 * settle(), since the recount is only meaningful once tiles have stopped moving. The choices made
 * here come from core::Random, which is seeded before the board starts, so a failing seed can be
 * run again.
 */
#include "game/BoardFixture.h"
#include "game/LevelRows.h"
#include "game/view/game/Amulet.h"
#include "game/view/game/Boss.h"

#include <gtest/gtest.h>


using game::BoardTile;
using game::Item;
using levelrows::obj;

namespace {

// A scripted player makes many random moves and boosts on a board with every kind of thing; after
// each settle the game model's counters must match what stands on the board.
class BoardRandomPlayTest : public BoardFixture, public ::testing::WithParamInterface<int> {
protected:
    // Scales a random fraction to 0..n-1; the min keeps a draw of exactly 1 in range, so pick(3)
    // can't give 3. n must be at least 1.
    int pick(int n) { return std::min(n - 1, static_cast<int>(core::Random::next() * n)); }

    struct Counts {
        int bombs = 0, locks = 0, bosses = 0;
    };
    Counts countBoard() const
    {
        Counts k;
        // The matrix can hold one tile in several cells, so tiles are told apart by pointer: a
        // boss found in four cells adds 1, not 4.
        std::vector<const BoardTile*> seen;
        for (const auto& row : board->itemsMatrix())
            for (const auto& t : row) {
                if (!t || std::find(seen.begin(), seen.end(), t.get()) != seen.end())
                    continue;
                seen.push_back(t.get());
                if (t->isExplosive())
                    ++k.bombs;
                // Layers add up: a letter with 2 locks, 1 ice and a bat counts as 4.
                if (auto* l = game::letterIn(t.get()))
                    k.locks += l->locks() + l->ice() + (l->hasBat() ? 1 : 0);
                if (t->type() == Item::AMULET_OBSTACLE_TYPE || t->type() == Item::VIRUS_TYPE)
                    ++k.locks;
                if (t->type() == Item::LOCKED_AMULET_OBSTACLE_TYPE)
                    k.locks += 2;
                if (t->type() == Item::BOSS_TYPE)
                    ++k.bosses;
            }
        return k;
    }

    void settle()
    {
        // Waits at most 40 half-second runs, so a board that never comes to rest fails the test's
        // moving() check instead of hanging.
        for (int i = 0; i < 40 && (board->moving() || juggler.containsTweens(board.get())); ++i)
            run(0.5);
        run(4); // bats and flying letters land
        // Whatever landed may have set tiles moving again, so wait once more.
        for (int i = 0; i < 40 && board->moving(); ++i)
            run(0.5);
    }

    void randomWord()
    {
        const int rows = static_cast<int>(board->itemsMatrix().size());
        const int cols = static_cast<int>(board->itemsMatrix()[0].size());
        std::vector<std::pair<int, int>> path{{pick(rows), pick(cols)}};
        const int len = 3 + pick(2);
        while (static_cast<int>(path.size()) < len) {
            auto [r, c] = path.back();
            const int nr = r + pick(3) - 1, nc = c + pick(3) - 1;
            if (nr < 0 || nc < 0 || nr >= rows || nc >= cols)
                continue;
            // A step onto a cell already in the path, staying put included, is kept about one time
            // in ten, so some traces repeat a cell.
            if (std::find(path.begin(), path.end(), std::pair{nr, nc}) != path.end())
                if (core::Random::next() < 0.9)
                    continue;
            path.emplace_back(nr, nc);
        }
        const char* words[] = {"CAT", "COAT", "CATS", "COATS"};
        // The word is as long as the path: three cells take CAT, four take COAT or CATS.
        const std::string w = words[len == 3 ? 0 : 1 + pick(2)];
        // Other tile types keep what they hold, so the trace doesn't have to spell the word.
        for (size_t i = 0; i < path.size() && i < w.size(); ++i)
            if (auto* l = letterAt(path[i].first, path[i].second); l && l->type() == Item::NORMAL_TYPE)
                l->setLetter(dictionary.isLetter(w.substr(i, 1)));
        trace(path);
    }

    void randomBooster()
    {
        const int rows = static_cast<int>(board->itemsMatrix().size());
        const int cols = static_cast<int>(board->itemsMatrix()[0].size());
        switch (pick(5)) {
        case 0: {
            board->setMode(game::Board::SMASH_MODE);
            auto p = centre(pick(rows), pick(cols));
            stage->touchProcessor().down(0, p.x, p.y);
            stage->touchProcessor().up(0, p.x, p.y);
            board->setMode(game::Board::NORMAL_MODE);
            break;
        }
        case 1:
            board->setMode(game::Board::SWITCH_MODE);
            trace({{pick(rows), pick(cols)}});
            trace({{pick(rows), pick(cols)}});
            run(0.3);
            // The two picks may not make a valid swap, so any selection left over is dropped
            // before normal mode returns.
            board->clearSelection();
            board->setMode(game::Board::NORMAL_MODE);
            break;
        case 2: board->boosters().shuffle(); break;
        case 3: board->bombs().explode(); break;
        default: board->boosters().freeLocks(1 + pick(3)); break;
        }
    }
};

TEST_P(BoardRandomPlayTest, CountersFollowTheBoardThroughALongGame)
{
    core::Random::seed(GetParam());
    start("n = n | n a1,"
          "gl n vr n r2 n,"
          "n n n % + a2,"
          "bb n i2 n vg n,"
          "n # n vf n i1,"
          "n r1 n n bb n",
          obj({{"moves", 5000},
               {"bossHits", 6},
               {"vialMoves", 1000},
               {"vialRate", 5},
               {"blockingBatMax", 2},
               {"flyingMax", 2},
               {"doubleLettersMax", 1},
               {"doubleLettersRate", 10}}));
    settle();
    int played = 0;
    for (int move = 0; move < 150; ++move, ++played) {
        ASSERT_NO_THROW({
            if (core::Random::next() < 0.75)
                randomWord();
            else
                randomBooster();
            settle();
        });
        // Leaving early keeps played below 150, so a game that ends by itself fails the check
        // after the loop.
        if (!model.playing())
            break;
        const Counts k = countBoard();
        ASSERT_EQ(model.bombsLeft(), k.bombs) << "move " << move << "\n" << grid();
        ASSERT_EQ(model.locksLeft(), k.locks) << "move " << move << "\n" << grid();
        ASSERT_EQ(model.bossLeft(), k.bosses) << "move " << move;
        ASSERT_FALSE(board->moving()) << "move " << move;
    }
    EXPECT_EQ(played, 150);
    EXPECT_GT(5000 - model.movesLeft(), 10); // enough words were spelled to mean something
}

// The range excludes its end: seeds 1 to 8.
INSTANTIATE_TEST_SUITE_P(Seeds, BoardRandomPlayTest, ::testing::Range(1, 9));

} // namespace
