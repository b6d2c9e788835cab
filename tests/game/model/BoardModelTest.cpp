/*
 * Drives the hint search of BoardModel on small boards, with no display and no real clock. A test
 * loads a word list, builds a FakeGrid from rows of strings, starts the hint and fires the timers
 * by hand. The search runs inside the timer's callback, so nothing is hinted until the timers
 * fire. Results are read back from hintedItems() and from the marks the tiles recorded. The
 * dictionary, the timers, the play flags and the random generator belong to the fixture, and the
 * services point at them, so a test can change them between two firings.
 */
#include "game/DictionaryFixture.h"
#include "game/model/BoardModel.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>

namespace game {
namespace {

struct FakeTile : BoardModel::Tile {
    std::string ch;
    bool blank = false;
    bool bat = false;
    bool wildcard = false;
    // Not owned: it points at another tile of the same grid, and is null for a letter that is no
    // pair half.
    const FakeTile* mate = nullptr;
    // One entry for each setHinted call, in order and never reset, so a test can count the calls
    // as well as read the delays.
    std::vector<std::pair<bool, double>> marks;

    // A blank tile also gives an empty string, as its ch is never set, so only isBlank() tells it
    // from a wildcard.
    std::string_view hintChar() const override { return wildcard ? std::string_view() : std::string_view(ch); }
    bool isBlank() const override { return blank; }
    bool hasBat() const override { return bat; }
    const Tile* pairMate() const override { return mate; }
    void setHinted(bool hinted, double delay) override { marks.emplace_back(hinted, delay); }
};

// Rows of cells: a letter, "." for an empty cell, "*" a wildcard, "_" a blank tile, "b:X" a
// letter under a bat.
struct FakeGrid : BoardModel::Grid {
    // A null pointer is an empty cell. The tiles live on the heap, so pointers to them stay good
    // while the vectors grow.
    std::vector<std::vector<std::unique_ptr<FakeTile>>> cells;

    explicit FakeGrid(const std::vector<std::vector<std::string>>& rows)
    {
        for (const auto& row : rows) {
            auto& out = cells.emplace_back();
            for (const auto& c : row) {
                if (c == ".") {
                    out.emplace_back();
                    continue;
                }
                auto t = std::make_unique<FakeTile>();
                if (c == "*")
                    t->wildcard = true;
                else if (c == "_")
                    t->blank = true;
                else if (c.rfind("b:", 0) == 0) {
                    t->bat = true;
                    t->ch = c.substr(2);
                } else
                    t->ch = c;
                out.push_back(std::move(t));
            }
        }
    }
    int rowCount() const override { return static_cast<int>(cells.size()); }
    int columnCount(int row) const override { return static_cast<int>(cells[row].size()); }
    BoardModel::Tile* letterAt(int row, int column) const override { return cells[row][column].get(); }
    FakeTile* at(int r, int c) { return cells[r][c].get(); }
    // Links both halves to each other; both cells must hold a tile, as an empty one gives a null
    // pointer here.
    void pair(int r1, int c1, int r2, int c2)
    {
        at(r1, c1)->mate = at(r2, c2);
        at(r2, c2)->mate = at(r1, c1);
    }
};

struct FakeTimers {
    std::map<uint64_t, std::pair<double, std::function<void()>>> pending;
    // Ids start at 1, so 0 is never the id of a pending timer.
    uint64_t nextId = 1;
    // Every delay asked for, in milliseconds, kept even after the timer fired or was cancelled.
    std::vector<double> started;

    void fireAll()
    {
        // The timers are taken out before any runs: a callback that arms a new one puts it in the
        // emptied map, where it waits for the next fireAll. Looping over pending itself would also
        // run timers added on the way.
        auto now = std::move(pending);
        pending.clear();
        for (auto& [id, t] : now)
            t.second();
    }
};

class BoardModelTest : public ::testing::Test {
protected:
    testing::DeferredLoader files;
    DictionaryModel dictionary;
    FakeTimers timers;
    bool playing = true;
    bool tutorial = false;
    std::mt19937 rng{7};

    // Runs before each test and again from words() after the dictionary's reset, so it has to bear
    // being repeated.
    void SetUp() override
    {
        dictionary.setLoader(files.loader());
        platform::Value a = platform::Value::object();
        platform::Value rows = platform::Value::array();
        for (const char* l : {"A", "C", "E", "O", "S", "T", "X", "Z"})
            rows.push(testing::row(l, 5, 1, 0));
        a.set("en", rows);
        dictionary.setAlphabets(a);
    }

    // Replaces the whole word list; words are separated by line breaks. The bytes are put in place
    // before the load is asked for, and the load is answered before this returns.
    void words(const std::string& list)
    {
        dictionary.reset();
        SetUp();
        files.files["/assets/en_dict.bin"] = testing::dictionaryBytes(list);
        dictionary.loadData("en");
        files.answer();
    }

    BoardModel::Services services()
    {
        BoardModel::Services s;
        s.setTimeout = [this](double ms, std::function<void()> fn) {
            timers.started.push_back(ms);
            const uint64_t id = timers.nextId++;
            timers.pending[id] = {ms, std::move(fn)};
            return id;
        };
        s.clearTimeout = [this](uint64_t id) { timers.pending.erase(id); };
        s.isPlaying = [this] { return playing; };
        s.isTutorialPlaying = [this] { return tutorial; };
        // In seconds, while setTimeout takes milliseconds: 4.5 shows up in timers.started as 4500.
        s.hintInterval = [] { return 4.5; };
        s.random = [this] { return std::uniform_real_distribution<double>(0, 1)(rng); };
        s.dictionary = &dictionary;
        return s;
    }

    // The cast holds because FakeGrid hands out nothing but FakeTiles. A wildcard adds no letter,
    // so C * T hinted through CAT reads "CT".
    static std::string spelled(const BoardModel& m)
    {
        std::string w;
        for (auto* t : m.hintedItems())
            w += static_cast<FakeTile*>(t)->ch;
        return w;
    }

    struct HintCase {
        const char* name;
        std::vector<std::vector<std::string>> rows;
        const char* list;
        const char* expected;
    };
    struct Hint {
        std::string word;
        bool timerPending;
    };
    // What the finder hints on a grid of the case's rows with its word list once its timer fires.
    Hint hintOn(const HintCase& c)
    {
        words(c.list);
        FakeGrid grid(c.rows);
        BoardModel finder(&grid, services());
        finder.startHint();
        timers.fireAll();
        // Both results are copied out here, before the finder and the grid it points at are
        // destroyed.
        return {spelled(finder), finder.isTimerPending()};
    }
};

TEST_F(BoardModelTest, WaitsIntervalByIntervalUntilPlayGoesOn)
{
    words("CAT");
    FakeGrid grid({{"C", "A", "T"}});
    BoardModel finder(&grid, services());
    playing = false;
    finder.startHint();
    // One interval is armed at the start. A firing while play is halted, or in a tutorial, arms
    // the next one and marks nothing.
    EXPECT_EQ(timers.started, std::vector<double>{4500});
    timers.fireAll();
    EXPECT_TRUE(finder.isTimerPending());
    EXPECT_TRUE(finder.hintedItems().empty());
    playing = true;
    tutorial = true;
    timers.fireAll();
    EXPECT_TRUE(finder.isTimerPending());
    EXPECT_TRUE(grid.at(0, 0)->marks.empty());
    tutorial = false;
    timers.fireAll();
    EXPECT_FALSE(finder.isTimerPending()); // a run that searched does not re-arm
    EXPECT_EQ(spelled(finder), "CAT");
    // The first start and the two runs that had to wait make three.
    EXPECT_EQ(timers.started.size(), 3u);
}

TEST_F(BoardModelTest, MarksTheWordsTilesInOrderWithRisingDelays)
{
    words("CAT");
    FakeGrid grid({{"C", "A", "T"}});
    BoardModel finder(&grid, services());
    finder.startHint();
    timers.fireAll();
    ASSERT_EQ(spelled(finder), "CAT");
    EXPECT_EQ(grid.at(0, 0)->marks, (std::vector<std::pair<bool, double>>{{true, 0.0}}));
    EXPECT_EQ(grid.at(0, 1)->marks, (std::vector<std::pair<bool, double>>{{true, 0.2}}));
    EXPECT_EQ(grid.at(0, 2)->marks, (std::vector<std::pair<bool, double>>{{true, 0.4}}));

    // a second run before the hint is withdrawn marks the same tiles again without searching
    words("ACT");
    // CAT is no longer in the list, so a fresh search could not give it: the tiles must come from
    // the earlier hint.
    finder.startHint();
    timers.fireAll();
    EXPECT_EQ(spelled(finder), "CAT");
    EXPECT_EQ(grid.at(0, 0)->marks.size(), 2u);

    // a touch withdraws the marks and cancels the timer
    finder.startHint();
    finder.hideHint();
    EXPECT_FALSE(finder.isTimerPending());
    EXPECT_TRUE(finder.hintedItems().empty());
    EXPECT_EQ(grid.at(0, 2)->marks.back(), (std::pair<bool, double>{false, 0.0}));
}

// Only words of three tiles are hinted: C A T S with just CATS in the list gives nothing, as CAT
// is not a word there.
TEST_F(BoardModelTest, FindsWordsAcrossDiagonalsAndTurnsAnywhereOnTheBoard)
{
    const HintCase cases[] = {
        {"diagonal", {{"C", "X", "X"}, {"X", "A", "X"}, {"X", "X", "T"}}, "CAT", "CAT"},
        {"turning", {{"C", "A"}, {"X", "T"}}, "CAT", "CAT"},
        {"last row, last column", {{"X", "X", "X", "X"}, {"X", "X", "X", "X"}, {"X", "Z", "O", "O"}}, "ZOO", "ZOO"},
        {"empty cells are skipped", {{"C", ".", "T"}, {".", "A", "."}}, "CAT", "CAT"},
        {"nothing three long", {{"C", "A", "T", "S"}}, "CATS", ""},
        {"no letters", {{".", "."}}, "CAT", ""},
        {"a path cannot come back", {{"C", "A"}}, "CAC", ""},
        // a wildcard stands for any letter (its hint character is ""); a two-letter word never
        // counts, so C ? T is found through CAT and never as CT
        {"through a wildcard", {{"C", "*", "T"}}, "CAT", "CT"},
        {"a wildcard is no missing letter", {{"C", "*", "T"}}, "CT\nXYZ", ""},
        {"two wildcards", {{"*", "O", "*"}}, "ZOO", "O"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Hint hint = hintOn(c);
        EXPECT_EQ(hint.word, c.expected);
        // A search that found nothing does not arm the timer again either.
        EXPECT_FALSE(hint.timerPending);
    }
}

TEST_F(BoardModelTest, TriesEveryTileAsAFirstLetter)
{
    // the only word starts in the last cell; every draw takes the first candidate left
    words("TAC");
    FakeGrid grid({{"X", "X", "X"}, {"X", "X", "C"}, {"X", "A", "T"}});
    auto s = services();
    int draws = 0;
    s.random = [&] {
        ++draws;
        return 0.0;
    };
    BoardModel finder(&grid, s);
    finder.startHint();
    timers.fireAll();
    EXPECT_EQ(spelled(finder), "TAC");
    // One draw for each of the nine first tiles, the T in the last cell coming ninth; going on
    // from a first tile to its neighbours draws nothing.
    EXPECT_EQ(draws, 9);
}

// In the last case the A of the lower row touches both C and T diagonally, so CAT can be traced
// without the covered A.
TEST_F(BoardModelTest, OnlyOffersChainsAPlayerCanTrace)
{
    const HintCase cases[] = {
        {"a bat covers the middle letter", {{"C", "b:A", "T"}}, "CAT", ""},
        {"a bat covers the first letter", {{"b:C", "A", "T"}}, "CAT", ""},
        {"a blank tile spells nothing", {{"C", "_", "T"}}, "CT\nCAT", ""},
        {"the bat-free way round", {{"C", "b:A", "T"}, {".", "A", "."}}, "CAT", "CAT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hintOn(c).word, c.expected);
    }
}

TEST_F(BoardModelTest, ADoubleLetterHalfComesOnlyWithItsMate)
{
    // C A T over . X .; A and X are one pair: CAT would leave X behind, CAX takes both halves
    for (int seed = 0; seed < 20; ++seed) {
        // The draws decide which word is met first, so twenty seeds are tried. ACX never comes
        // although it holds both halves: C stands between A and X, and the halves must follow one
        // another.
        SCOPED_TRACE(seed);
        rng.seed(seed);
        words("CAT\nTAX\nCAX\nXAT\nACX");
        FakeGrid grid({{"C", "A", "T"}, {".", "X", "."}});
        grid.pair(0, 1, 1, 1);
        BoardModel finder(&grid, services());
        finder.startHint();
        timers.fireAll();
        const std::string w = spelled(finder);
        EXPECT_TRUE(w == "CAX" || w == "TAX" || w == "XAT") << w;
    }
}

TEST_F(BoardModelTest, DisposeForgetsTheGridAndTheTimer)
{
    words("CAT");
    FakeGrid grid({{"C", "A", "T"}});
    BoardModel finder(&grid, services());
    finder.startHint();
    timers.fireAll();
    // Leaves a timer pending, so that dispose() has one to cancel while tiles are still hinted.
    finder.startHint();
    finder.dispose();
    EXPECT_FALSE(finder.isTimerPending());
    EXPECT_TRUE(timers.pending.empty());
    EXPECT_TRUE(finder.hintedItems().empty());
    // Called directly, since no timer is left to do it; with the grid forgotten it must do
    // nothing.
    finder.hint();
    EXPECT_EQ(grid.at(0, 0)->marks.size(), 1u); // not un-marked, not marked again
}

TEST_F(BoardModelTest, SeededSearchesRepeatExactly)
{
    words("CAT\nACT\nTAC\nCOT\nTOE\nSEA\nEAT\nTEA\nATE");
    const std::vector<std::vector<std::string>> rows = {
        {"C", "A", "T", "E"}, {"O", "T", "E", "A"}, {"S", "E", "A", "T"}, {"T", "A", "C", "O"}};
    auto run = [&](unsigned seed) {
        // The generator is the only state that changes from run to run, as grid and finder are
        // built anew, so seeding it here makes two runs comparable. Which word a seed gives is not
        // fixed by the test.
        rng.seed(seed);
        FakeGrid grid(rows);
        BoardModel finder(&grid, services());
        finder.startHint();
        timers.fireAll();
        return spelled(finder);
    };
    for (unsigned seed : {1u, 2u, 3u})
        EXPECT_EQ(run(seed), run(seed));
}

} // namespace
} // namespace game
