// The chain a player traces, on tiles without a display: which tiles join it, going back along
// it, and how it reads as a word.
#include "game/DictionaryFixture.h"
#include "game/model/DoubleLetterTile.h"
#include "game/model/LetterChain.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace game {
namespace {

using Cell = std::pair<int, int>;

// Rides a tile with a letter of its own, as a flying letter does.
struct Rider : LetterPassenger {
    // Held as a member because passengerChar() returns a reference, which must outlive the call.
    std::string ch;
    int points = 0;
    // The points are the rider's own: the fixture's S is worth 4 here while the alphabet row gives
    // S 1, so a score shows which of the two was used.
    Rider(std::string c, int p) : ch(std::move(c)), points(p) {}
    const std::string& passengerChar() const override { return ch; }
    int passengerPoints() const override { return points; }
    void addDestination(int, int, double) override {}
    void remove() override {}
    void dispose() override {}
};

class LetterChainTest : public ::testing::Test {
protected:
    // The dictionary takes its loader from here, and the chain works on raw pointers to tiles
    // owned by the map, so both providers are declared before their users and destroyed after
    // them.
    testing::DeferredLoader files;
    DictionaryModel dictionary;
    // C A T
    // _ * D   (_ a blank tile, * a wildcard, D ridden by an S)
    // O E
    std::map<Cell, spLetterTile> tiles;
    Rider rider{"S", 4};
    LetterChain chain;

    void SetUp() override
    {
        // Loader and alphabet are in place before loadData(), and the request is answered only at
        // the end, so every test starts with the four words loaded.
        dictionary.setLoader(files.loader());
        platform::Value a = platform::Value::object();
        a.set("en", platform::Value::array({testing::row("A", 10, 1, 1), testing::row("C", 10, 3, 0),
                                            testing::row("D", 10, 2, 0), testing::row("E", 10, 1, 1),
                                            testing::row("O", 10, 2, 1), testing::row("S", 10, 1, 0),
                                            testing::row("T", 10, 1, 0)}));
        dictionary.setAlphabets(a);
        files.files["/assets/en_dict.bin"] = testing::dictionaryBytes("AT\nCAT\nCATS\nTOE");
        dictionary.loadData("en");
        files.answer();
        // A null ch gives the tile no letter model at all, which is how both the blank and the
        // wildcard are made; their points argument is then unused.
        auto put = [this](int r, int c, const char* type, const char* ch, int points) {
            tiles[{r, c}] = LetterTile::create(type, r, c, ch ? std::make_shared<LetterModel>(ch, points) : nullptr);
        };
        put(0, 0, BoardTile::NORMAL_TYPE, "C", 3);
        put(0, 1, BoardTile::NORMAL_TYPE, "A", 1);
        put(0, 2, BoardTile::NORMAL_TYPE, "T", 1);
        put(1, 0, BoardTile::NORMAL_TYPE, nullptr, 0);
        put(1, 1, BoardTile::WILDCARD_LETTER_TYPE, nullptr, 0);
        put(1, 2, BoardTile::NORMAL_TYPE, "D", 2);
        put(2, 0, BoardTile::NORMAL_TYPE, "O", 2);
        put(2, 1, BoardTile::NORMAL_TYPE, "E", 1);
        tiles[{1, 2}]->setFlyingLetter(&rider);
    }

    // Throws for a cell outside the map, so a mistyped coordinate fails the test instead of adding
    // a null tile.
    LetterTile* at(Cell c) { return tiles.at(c).get(); }
    std::vector<Cell> cells() const
    {
        std::vector<Cell> out;
        for (auto* t : chain.tiles())
            out.emplace_back(t->row(), t->column());
        return out;
    }
    // Walks the map, so the cells come out by row, then column, and not in the order they were
    // traced.
    std::vector<Cell> selected() const
    {
        std::vector<Cell> out;
        for (const auto& [c, t] : tiles)
            if (t->selected())
                out.push_back(c);
        return out;
    }
};

// add() returns how many tiles joined. Refusing a tile and going back both give 0, so the chain's
// cells are compared afterwards to tell them apart. In "back one, then on again", returning to
// (0,0) drops (0,1), and (1,1) is then judged as a neighbour of (0,0).
TEST_F(LetterChainTest, ATileJoinsNextToTheLastOneAndGoingBackDropsWhatCameAfter)
{
    struct Step {
        Cell cell;
        int joined;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<Cell> chain;
    };
    const Case cases[] = {
        {"along a row and across a corner", {{{0, 0}, 1}, {{0, 1}, 1}, {{1, 2}, 1}}, {{0, 0}, {0, 1}, {1, 2}}},
        {"a tile two cells away is passed over", {{{0, 0}, 1}, {{0, 2}, 0}, {{2, 0}, 0}}, {{0, 0}}},
        {"next to an earlier tile but not the last", {{{0, 0}, 1}, {{0, 1}, 1}, {{0, 2}, 1}, {{1, 0}, 0}},
         {{0, 0}, {0, 1}, {0, 2}}},
        {"back onto the first tile", {{{0, 0}, 1}, {{0, 1}, 1}, {{0, 2}, 1}, {{0, 0}, 0}}, {{0, 0}}},
        {"back one, then on again", {{{0, 0}, 1}, {{0, 1}, 1}, {{0, 0}, 0}, {{1, 1}, 1}, {{2, 1}, 1}},
         {{0, 0}, {1, 1}, {2, 1}}},
        {"onto the last tile again", {{{0, 0}, 1}, {{0, 1}, 1}, {{0, 1}, 0}}, {{0, 0}, {0, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t k = 0; k < c.steps.size(); ++k)
            EXPECT_EQ(chain.add(at(c.steps[k].cell)), c.steps[k].joined) << "step " << k;
        EXPECT_EQ(cells(), c.chain);
        // A sorted copy of the expected chain is needed because selected() reports map order: the
        // chain (0,0), (1,2), (0,1) would otherwise differ from the same set of tiles.
        EXPECT_EQ(selected(), [&] {
            auto s = c.chain;
            std::sort(s.begin(), s.end());
            return s;
        }()) << "exactly the chain's tiles are selected";
        // One chain serves all the cases, so it has to be emptied between them; this also checks
        // that clearing deselects every tile.
        chain.clear();
        EXPECT_TRUE(selected().empty());
    }
}

// Reading writes the found letter into the wildcard tile even when nothing is committed. That
// letter must go again on both ways out of the chain, going back and clearing, or the next word
// would find a fixed A in place of a wildcard.
TEST_F(LetterChainTest, AWildcardLeftBehindOrClearedLosesTheLetterItStoodFor)
{
    chain.add(at({0, 0}));
    chain.add(at({1, 1}));
    chain.add(at({0, 2}));
    EXPECT_EQ(chain.read(&dictionary, false, false).word, "CAT");
    EXPECT_EQ(at({1, 1})->letter()->getChar(), "A");
    // Going back to the C drops the wildcard and the T together.
    chain.add(at({0, 0}));
    EXPECT_TRUE(at({1, 1})->letter()->isBlank());

    chain.add(at({1, 1}));
    chain.add(at({0, 2}));
    chain.read(&dictionary, false, false);
    chain.clear();
    EXPECT_TRUE(at({1, 1})->letter()->isBlank());
    EXPECT_EQ(at({1, 1})->type(), BoardTile::WILDCARD_LETTER_TYPE);
}

// Adding either half puts both in the chain, the touched half first, so the way in decides the
// reading order: from the top it reads C then A, from the bottom A then C.
TEST_F(LetterChainTest, AHalfOfAPairBringsItsMateAndTheChainGoesOnFromTheMate)
{
    auto top = DoubleLetterTile::create(BoardTile::VERTICAL_DBL_LETTER_TYPE, 3, 0, std::make_shared<LetterModel>("C", 3),
                                        true);
    auto bottom = DoubleLetterTile::create(BoardTile::VERTICAL_DBL_LETTER_TYPE, 4, 0,
                                           std::make_shared<LetterModel>("A", 1), false, top);
    // The halves refer to each other, and the bottom one does not exist yet when the top is
    // created, so this link is made afterwards.
    top->setMate(bottom);
    auto beside = LetterTile::create(BoardTile::NORMAL_TYPE, 5, 1, std::make_shared<LetterModel>("T", 1));
    auto far = LetterTile::create(BoardTile::NORMAL_TYPE, 2, 1, std::make_shared<LetterModel>("T", 1));

    EXPECT_EQ(chain.add(top.get()), 2);
    // The tile at (2,1) touches the top half at (3,0) but is two rows from the bottom half at
    // (4,0), where the chain now ends.
    EXPECT_EQ(chain.add(far.get()), 0) << "next to the pair's first half, not to its last tile";
    EXPECT_EQ(chain.add(beside.get()), 1);
    EXPECT_EQ(chain.read(&dictionary, false, false).word, "CAT");
    EXPECT_EQ(chain.add(top.get()), 0);
    EXPECT_EQ(chain.tiles(), (std::vector<LetterTile*>{top.get(), bottom.get()})) << "back to the pair, both halves stay";
    // These tiles are not in the fixture's map, so selected() cannot see them and the tile is
    // asked directly.
    EXPECT_FALSE(beside->selected());

    chain.clear();
    EXPECT_EQ(chain.add(beside.get()), 1);
    // Entered from the T at (5,1), which touches the bottom half, the pair joins as A, C and the
    // word reads TAC.
    EXPECT_EQ(chain.add(bottom.get()), 2);
    EXPECT_EQ(chain.read(&dictionary, false, false).word, "TAC");
}

// The traced letters come back as the word even when they score nothing, so a score of 0 is what
// marks a reading that does not count. CAT gives 3 + 1 + 1 = 5, also when the A comes from the
// wildcard. With the rider, its 4 points replace the D's 2: 3 + 1 + 1 + 4 = 9. A wildcard that
// fits no word stays "*" in the text.
TEST_F(LetterChainTest, TheChainReadsAsAWordWithItsPointsOrAsNone)
{
    struct Case {
        const char* name;
        std::vector<Cell> trace;
        const char* word;
        int score;
    };
    const Case cases[] = {
        {"a word", {{0, 0}, {0, 1}, {0, 2}}, "CAT", 5},
        {"no word scores nothing", {{0, 2}, {0, 1}, {0, 0}}, "TAC", 0},
        {"two letters are too few, even for a word", {{0, 1}, {0, 2}}, "AT", 0},
        {"a wildcard stands for the letter that makes a word", {{0, 0}, {1, 1}, {0, 2}}, "CAT", 5},
        {"a wildcard finding none", {{2, 0}, {1, 1}, {2, 1}}, "O*E", 0},
        {"a riding letter stands for its tile's", {{0, 0}, {0, 1}, {0, 2}, {1, 2}}, "CATS", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (Cell cell : c.trace)
            chain.add(at(cell));
        // Stops here if a tile was refused, so that a wrong trace is not mistaken for a wrong
        // reading.
        ASSERT_EQ(cells(), c.trace);
        const LetterChain::Reading r = chain.read(&dictionary, false, false);
        EXPECT_EQ(r.word, c.word);
        EXPECT_EQ(r.score, c.score);
        // Also blanks the wildcard, which the CAT case has turned into an A; the O*E case depends
        // on that.
        chain.clear();
    }
}

// The second argument of read() commits. It changes the tile's type for good, while the removal
// sound still tells that the tile was once a wildcard.
TEST_F(LetterChainTest, ACommittedWordTurnsItsWildcardIntoThePlainLetterItStoodFor)
{
    for (Cell cell : {Cell{0, 0}, Cell{1, 1}, Cell{0, 2}})
        chain.add(at(cell));
    // An uncommitted reading comes first, as while tracing, so the commit meets a wildcard that
    // already carries its A and must still give the same word and score.
    chain.read(&dictionary, false, false);
    const LetterChain::Reading r = chain.read(&dictionary, true, false);
    EXPECT_EQ(r.word, "CAT");
    EXPECT_EQ(r.score, 5);
    EXPECT_EQ(at({1, 1})->type(), BoardTile::NORMAL_TYPE);
    EXPECT_EQ(at({1, 1})->letter()->getChar(), "A");
    EXPECT_EQ(at({1, 1})->removeSound(), "jokerRemove");
    EXPECT_EQ(at({0, 1})->removeSound(), "") << "a plain letter keeps its sound";
}

} // namespace
} // namespace game
