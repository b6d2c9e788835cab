// Through the app's start-up with the packaged game data, word lists and atlas: every letter tile
// shows the points its letter has in the current language, and a traced word scores what its
// tiles show.
#include "game/GameScreenFixture.h"
#include "game/events/ScoreEvent.h"
#include "game/model/TutorialsModel.h"
#include "game/view/game/Board.h"
#include "game/view/game/Letter.h"

#include <gtest/gtest.h>

namespace {

using game::DictionaryModel;
using game::Letter;

class LetterPointsTest : public GameScreenFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // The points a tile's picture shows, read back from the atlas's points pictures; -1: none.
    static int shownPoints(const game::LetterTile* letter)
    {
        const auto* tile = dynamic_cast<const Letter*>(game::Board::viewOf(letter));
        if (!tile || !tile->pointsView())
            return -1;
        for (int n = 0; n <= 20; ++n)
            if (auto tex = tile->assets().getTexture(Letter::pointsTextureName(n)); tex && tex == tile->pointsView()->texture())
                return n;
        return -1;
    }
    // The points of a letter in the current language's table.
    static int tablePoints(const std::string& ch)
    {
        const platform::Value rows = dictionary().currentAlphabet();
        for (size_t i = 0; i < rows.length(); ++i)
            if (rows.get(i).get(size_t(0)).asString() == ch)
                return rows.get(i).get(size_t(2)).toInt32();
        return -1;
    }
};

TEST_P(LetterPointsTest, TilesShowTheirLanguagesPointsAndWordsScoreWhatTheTilesShow)
{
    const std::string lang = GetParam();
    open(768, 1024);
    const std::string dir = std::string(WORDGAME_BINARY_DIR) + "/assets";
    dictionary().setDictionaryFiles({{"en", dir + "/en_dict.bin"}, {lang, dir + "/" + lang + "_dict.bin"}});
    dictionary().loadData(lang);
    ASSERT_EQ(dictionary().currentLanguage(), lang);
    ASSERT_TRUE(wordsIn());
    playLevel(1);
    step(3.5);
    ASSERT_NE(board(), nullptr);
    ASSERT_FALSE(board()->locked());

    int tiles = 0;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) {
            auto* tile = game::letterIn(board()->itemAt(r, c));
            if (!tile || tile->letter()->isBlank())
                continue;
            SCOPED_TRACE(tile->getChar());
            const int table = tablePoints(tile->getChar());
            ASSERT_GT(table, 0);
            EXPECT_EQ(shownPoints(tile), table);
            EXPECT_EQ(tile->points(), table);
            ++tiles;
        }
    EXPECT_GT(tiles, 40);

    // the fixed letters of level 1 spell C A T in row 3: the preview's score is what they show
    // when the word is in the language's list, and nothing otherwise
    int status = -1;
    game::Context::dispatcher()->on<game::ScoreEvent>(game::ScoreEvent::WORD_STATUS, this,
                                                      [&](game::ScoreEvent& e) { status = e.score; });
    trace({{3, 2}, {3, 3}, {3, 4}}, false);
    int shown = 0;
    std::string word;
    for (const auto* t : board()->selectedItems()) {
        shown += shownPoints(t);
        word += t->getChar();
    }
    // while level 1's tutorial shows, the chain is checked against the tutorial's words
    const auto* tutorials = game::Context::tutorialsModel();
    const bool inTutorial = tutorials && tutorials->isPlaying();
    EXPECT_EQ(status, dictionary().isWordExists(word, inTutorial) ? shown : 0) << word;
    if (lang == "en") {
        EXPECT_EQ(status, shown);
    }
    game::Context::dispatcher()->removeListenersOf(this);
}

INSTANTIATE_TEST_SUITE_P(Languages, LetterPointsTest, ::testing::Values("en", "de", "ro"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
