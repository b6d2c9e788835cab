// A collect level played through the app's start-up with the packaged game data: two of its
// columns start under a hole, it has bombs and a bat in its layout, and the greedy player's long
// words earn bombs. After every move the board settles with what the drop, the refill and the
// quills dropping out at the bottom left in agreement with the level's counts.
#include "game/GameScreenFixture.h"

#include "core/utils/Random.h"
#include "game/events/ScoreEvent.h"
#include "game/model/TutorialsModel.h"
#include "game/view/game/Board.h"
#include "levelbot/WordFinder.h"

namespace {

// The seed of the level's draws.
class CollectLevelAppTest : public GameScreenFixture, public ::testing::WithParamInterface<int> {
protected:
    int quillsTaken = 0;

    // Frames until the condition holds; false when it did not within `most`.
    template <typename Pred>
    bool until(Pred done, int most = 600)
    {
        for (int i = 0; i < most && !done(); ++i)
            step(1.0 / 30);
        return done();
    }

    // The board takes touches again, and no tile is still falling (a falling tile takes none).
    bool settled()
    {
        return until([this] {
            if (model().complete())
                return true;
            if (!board() || board()->moving() || board()->locked())
                return false;
            for (const auto& row : board()->itemsMatrix())
                for (const auto& t : row)
                    if (t && game::Board::isTweening(t.get()))
                        return false;
            return true;
        });
    }

    int quillsOnBoard() { return board()->grid().countCollectables(); }

    void TearDown() override
    {
        if (app && game::Context::dispatcher())
            game::Context::dispatcher()->removeListenersOf(this);
        GameScreenFixture::TearDown();
    }
};

TEST_P(CollectLevelAppTest, AfterEachMoveTheQuillsAtTheBottomAreTakenAndTheCountsMatchTheBoard)
{
    core::Random::Seeded seeded(static_cast<uint64_t>(GetParam()));
    open(768, 1024);
    game::Context::dispatcher()->addEventListener(
        game::ScoreEvent::COLLECTABLE_UPDATE, [this](platform::Event&) { ++quillsTaken; }, this);
    playLevel(67);
    ASSERT_TRUE(until([this] { return board() && !board()->locked(); }, 300)) << "the level starts";
    if (auto* tutorials = game::Context::tutorialsModel())
        tutorials->breakTutorial();
    ASSERT_TRUE(settled());
    game::BoardGrid& grid = board()->grid();
    // Each quill on the board stands where a letter of the budget would; a quill taken gives its letter back.
    const int lettersAndQuills = grid.currLetters() + quillsOnBoard();
    const int quillsAsked = model().collectablesLeft();
    size_t words = 0;
    for (int move = 0; move < 12 && !model().complete(); ++move) {
        SCOPED_TRACE("move " + std::to_string(move));
        int bombs = 0;
        for (int r = 0; r < grid.rowCount(); ++r)
            for (int c = 0; c < grid.columnCount(r); ++c) {
                const game::BoardTile* t = grid.itemAt(r, c);
                if (!t)
                    continue;
                EXPECT_TRUE(t->row() == r && t->column() == c && game::Board::viewOf(t)) << r << ":" << c;
                bombs += t->isExplosive() ? 1 : 0;
            }
        for (int c = 0; c < grid.widestRow(); ++c) {
            const game::BoardTile* bottom = grid.itemAt(grid.bottomRow(c), c);
            EXPECT_FALSE(bottom && bottom->isCollectable()) << "a quill left at the bottom of column " << c;
        }
        EXPECT_EQ(model().bombsLeft(), bombs);
        EXPECT_EQ(grid.currLetters() + quillsOnBoard(), lettersAndQuills);
        EXPECT_EQ(model().collectablesLeft(), std::max(0, quillsAsked - quillsTaken));
        if (HasFailure())
            return;
        const levelbot::Path word = levelbot::bestWord(*board(), 6);
        ASSERT_FALSE(word.empty());
        trace(word);
        ASSERT_TRUE(until([&] { return model().spelledWords().size() > words; }, 120)) << "the word is taken";
        ++words;
        ASSERT_TRUE(settled());
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CollectLevelAppTest, ::testing::Values(1, 2, 3, 6));

} // namespace
