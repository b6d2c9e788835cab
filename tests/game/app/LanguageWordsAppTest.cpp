// A language chosen on the language panel of a new player, through the real start-up: the board
// then checks that language's packaged word list.
#include "game/JourneyFixture.h"

namespace {

using LanguageWordsAppTest = JourneyFixture;

TEST_F(LanguageWordsAppTest, AnItalianPlayersNounsAndPluralsCount)
{
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    game::MobileLoadController loader;
    game::StartScreen* start = startUp(server, loader);
    ASSERT_NE(start, nullptr);
    press(*start->playButton());

    auto locales = [this] { return panel<game::LocalesPanel>(); };
    ASSERT_TRUE(run([&] { return locales() && locales()->ready; }, 100));
    const auto& items = locales()->items();
    const auto italian = std::find_if(items.begin(), items.end(), [](const auto& i) { return i->code() == "it"; });
    ASSERT_NE(italian, items.end());
    press(*(*italian)->selectedButton());
    press(*locales()->selectButton());

    // The list comes in behind the loading indicator, then level 1 starts in Italian.
    ASSERT_TRUE(run([] { return game::Context::gameModel() && game::Context::gameModel()->started(); }, 900));
    ASSERT_EQ(game::DictionaryModel::currentLanguage(), "it");
    ASSERT_FALSE(game::DictionaryModel::loading());
    EXPECT_EQ(game::Context::userModel()->locale(), "it");

    // Nouns in both numbers, diminutives and verb forms; names and made-up plurals do not count.
    std::vector<std::string> refused, accepted;
    for (const char* w : {"FUNERALI", "CASTORI", "GATTINO", "INCISIONI", "TORTELLI", "CAVALLINI", "FUNERALE", "CASTORO",
                          "GATTINI", "INCISIONE", "TORTELLO", "CAVALLINO", "MANGIATA", "MANGIARLO", "DAMMELO", "FACENDOLO"})
        if (!game::DictionaryModel::isWordExists(w))
            refused.push_back(w);
    for (const char* w : {"MILANO", "TORTELLOS", "GATTINOS", "CASTOROI"})
        if (game::DictionaryModel::isWordExists(w))
            accepted.push_back(w);
    EXPECT_TRUE(refused.empty()) << ::testing::PrintToString(refused);
    EXPECT_TRUE(accepted.empty()) << ::testing::PrintToString(accepted);
}

} // namespace
