// The word check's guards on a fixture board: a wildcard's letter comes from the list the chain is
// checked in and from the letters the word is really made of; a word of fewer than three letters
// never scores.
#include "game/BoardFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Rides on a tile as a flying letter does: the tile spells its letter instead of its own.
struct RidingLetter : LetterPassenger {
    std::string ch;
    int pts;
    RidingLetter(std::string c, int p) : ch(std::move(c)), pts(p) {}
    const std::string& passengerChar() const override { return ch; }
    int passengerPoints() const override { return pts; }
    void addDestination(int, int, double) override {}
    void remove() override {}
    void dispose() override {}
};

class BoardWordCheckTest : public BoardFixture {
protected:
    bool tutorial = false;

    // The level's board again, with the tutorial switch wired in.
    void startWithTutorialSwitch(const std::string& layout)
    {
        start(layout);
        board->dispose();
        BoardServices s = services();
        s.isTutorialPlaying = [this] { return tutorial; };
        board = Board::create(levels.getLevel(1), s);
        stage->addChild(board);
        board->setLocked(false);
        board->setPlaying(true);
        events.clear();
    }
    void useWords(const char* words, const char* tutorialWords)
    {
        files.files["/assets/en_dict.bin"] = testing::dictionaryBytes(words, tutorialWords);
        const platform::Value alphabets = dictionary.alphabets();
        useAlphabet(alphabets);
    }
    void makeWildcard(int r, int c)
    {
        letterAt(r, c)->setType(Item::WILDCARD_LETTER_TYPE);
        letterAt(r, c)->setLetter(nullptr);
    }
};

TEST_F(BoardWordCheckTest, WildcardTakesATutorialWordWhileATutorialShows)
{
    // main list: CAT and COT (O scores more); tutorial list: CAT only
    useWords("CAT\nCOT\nTOE", "CAT");
    tutorial = true;
    startWithTutorialSwitch("n:C n:E n:T n:S,n:C n:E n:T n:S,n:E n:E n:E n:E");
    makeWildcard(0, 1);
    trace({{0, 0}, {0, 1}, {0, 2}});
    EXPECT_EQ(eventsOf("wordStatus").back(), "wordStatus CAT 5");
    run(5);
    EXPECT_EQ(eventsOf("wordSpelled"), std::vector<std::string>{"wordSpelled CAT 0"});

    // out of the tutorial the main list's best letter wins
    tutorial = false;
    makeWildcard(1, 1);
    trace({{1, 0}, {1, 1}, {1, 2}});
    EXPECT_EQ(eventsOf("wordStatus").back(), "wordStatus COT 6");
}

TEST_F(BoardWordCheckTest, WildcardReadsTheFlyingLetterOnATileOfTheChain)
{
    // the tile's own letter is S (C ? S makes no word); the letter riding on it is T
    start("n:C n:E n:S n:E,n:E n:E n:E n:E,n:E n:E n:E n:E");
    makeWildcard(0, 1);
    RidingLetter riding("T", 1);
    letterAt(0, 2)->setFlyingLetter(&riding);
    trace({{0, 0}, {0, 1}, {0, 2}}, false);
    EXPECT_EQ(eventsOf("wordStatus").back(), "wordStatus COT 6");
    EXPECT_EQ(letterAt(0, 1)->letter()->getChar(), "O");
    letterAt(0, 2)->setFlyingLetter(nullptr);
}

TEST_F(BoardWordCheckTest, ABlankTileAddsNoLetterToTheWildcardsSearch)
{
    // C, blank, wildcard, T: the word is C ? T, whatever the blank might have been
    start("n:C n:E n:E n:T,n:E n:E n:E n:E,n:E n:E n:E n:E");
    letterAt(0, 1)->setLetter(nullptr);
    makeWildcard(0, 2);
    trace({{0, 0}, {0, 1}, {0, 2}, {0, 3}}, false);
    EXPECT_EQ(eventsOf("wordStatus").back(), "wordStatus COT 6");
}

// The list holds AT; a blank tile makes three tiles spell two letters.
struct ShortWordCase {
    const char* name;
    bool tutorialShowing;
    const char* tutorialWords;
};

class BoardShortWordTest : public BoardWordCheckTest, public ::testing::WithParamInterface<ShortWordCase> {};

TEST_P(BoardShortWordTest, AWordOfTwoLettersNeverScoresEvenOnThreeTiles)
{
    const ShortWordCase& c = GetParam();
    useWords("AT\nCAT", c.tutorialWords);
    tutorial = c.tutorialShowing;
    startWithTutorialSwitch("n:A n:E n:T n:S,n:E n:E n:E n:E,n:E n:E n:E n:E");
    letterAt(0, 1)->setLetter(nullptr);
    trace({{0, 0}, {0, 1}, {0, 2}});
    EXPECT_EQ(eventsOf("wordStatus").back(), "wordStatus  0");
    run(5);
    EXPECT_TRUE(eventsOf("wordSpelled").empty());
    EXPECT_EQ(model.movesLeft(), 10);
}

const ShortWordCase kShortWords[] = {{"mainList", false, ""}, {"tutorialList", true, "AT"}};
INSTANTIATE_TEST_SUITE_P(ShortWords, BoardShortWordTest, ::testing::ValuesIn(kShortWords),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace game
