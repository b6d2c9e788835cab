#include "game/GameScreenFixture.h"

#include "game/model/DictionaryFile.h"
#include "game/model/WordSet.h"
#include "game/view/components/LoadingIndicator.h"
#include "platform/value/Zlib.h"

#include <fstream>
#include <iterator>

namespace {

// The app as it starts: its word lists read through the assets manager from the packaged files,
// a slice a frame on the app's juggler.
class WordListFramesAppTest : public GameScreenFixture {
protected:
    void SetUp() override
    {
        open(768, 1024);
        // Loaded as the game loads a player's list (the fixture reads the English one by hand).
        game::SetupMap::wireDictionary(dictionary());
    }
};

TEST_F(WordListFramesAppTest, TheLargestListComesInOverSeveralFramesWithTheSameWords)
{
    dictionary().loadData("ro");
    EXPECT_TRUE(dictionary().loading());
    const int frames = framesUntilWordsIn();
    ASSERT_GT(frames, 0) << "the Romanian list never came in";
    EXPECT_GE(frames, 5) << "the list came in over too few frames to keep each of them short";
    EXPECT_EQ(dictionary().currentLanguage(), "ro");

    // The same list read and built at once.
    std::ifstream in(std::string(WORDGAME_BINARY_DIR) + "/assets/ro_dict.bin", std::ios::binary);
    const platform::Bytes file((std::istreambuf_iterator<char>(in)), {});
    const platform::Bytes inflated = platform::zlibInflate(file, game::DictionaryModel::kMaxInflatedBytes);
    const game::DictionaryFile::Lists lists = game::DictionaryFile::read(inflated);
    const game::WordSet words(lists.words), tutorial(lists.tutorial);
    ASSERT_GT(words.size(), 1000000u);

    // Every entry, and every entry with its last letter changed, is accepted exactly when the
    // list built at once holds it (entries under three letters never count).
    size_t checked = 0, refused = 0;
    auto letters = [](std::string_view w) {
        size_t n = 0;
        for (unsigned char c : w)
            n += (c & 0xC0) != 0x80;
        return n;
    };
    for (const auto& [text, set, isTutorial] :
         {std::tuple{lists.words, &words, false}, std::tuple{lists.tutorial, &tutorial, true}}) {
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            std::string w(text.substr(start, end - start));
            start = end + 1;
            if (letters(w) < 3)
                continue;
            ASSERT_TRUE(dictionary().isWordExists(w, isTutorial)) << w;
            w.back() = w.back() == 'Q' ? 'X' : 'Q';
            const bool expected = set->contains(w);
            ASSERT_EQ(dictionary().isWordExists(w, isTutorial), expected) << w;
            refused += !expected;
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000000u);
    EXPECT_GT(refused, checked / 2);
}

TEST_F(WordListFramesAppTest, ALevelAskedForWhileItsListComesInStartsOnceTheListIsIn)
{
    dictionary().loadData("ro");
    playLevel(1);
    int framesWaited = 0;
    for (; dictionary().loading() && framesWaited < 900; ++framesWaited) {
        step(1.0 / 30);
        if (!dictionary().loading())
            break;
        ASSERT_FALSE(model().started()) << "the level started before its words were in";
        ASSERT_TRUE(app->loadingIndicator()->shown()) << "nothing tells the player the game is loading";
    }
    EXPECT_GT(framesWaited, 1);
    ASSERT_FALSE(dictionary().loading());
    // The loading picture stays up for the frame that builds the screen.
    for (int i = 0; i < 300 && !(model().started() && board() && !app->loadingIndicator()->shown()); ++i)
        step(1.0 / 30);
    ASSERT_TRUE(model().started());
    EXPECT_FALSE(app->loadingIndicator()->shown());
    EXPECT_EQ(dictionary().currentLanguage(), "ro");
    EXPECT_TRUE(dictionary().isWordExists("CASĂ"));
}

} // namespace
