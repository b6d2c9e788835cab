// A language chosen on the language panel of a new player, through the real start-up: the board
// then checks that language's packaged word list.
#include "game/JourneyFixture.h"

namespace {

class LanguageWordsAppTest : public JourneyFixture {
protected:
    // Writes the word on the board's plain letter tiles along a snake through its rows (left to
    // right, then back), from the first cell where the whole word fits; the path, or none.
    Path writeSnake(const std::string& word)
    {
        const auto& matrix = board()->itemsMatrix();
        Path snake;
        for (int r = 0; r < static_cast<int>(matrix.size()); ++r)
            for (int k = 0; k < static_cast<int>(matrix[r].size()); ++k)
                snake.emplace_back(r, r % 2 ? static_cast<int>(matrix[r].size()) - 1 - k : k);
        auto usable = [](const std::pair<int, int>& cell) {
            const game::LetterTile* l = game::letterIn(board()->itemAt(cell.first, cell.second));
            return l && !l->isBlank() && !l->hasBat() && !l->pairMate() && !l->charRef().empty() && l->locks() == 0 &&
                   l->ice() == 0;
        };
        for (size_t at = 0; at + word.size() <= snake.size(); ++at) {
            const Path path(snake.begin() + static_cast<long>(at), snake.begin() + static_cast<long>(at + word.size()));
            bool near = true;
            for (size_t i = 1; i < path.size(); ++i)
                near = near && std::abs(path[i].first - path[i - 1].first) <= 1 &&
                       std::abs(path[i].second - path[i - 1].second) <= 1;
            if (!near || !std::all_of(path.begin(), path.end(), usable))
                continue;
            for (size_t i = 0; i < word.size(); ++i)
                game::letterIn(board()->itemAt(path[i].first, path[i].second))
                    ->setLetter(dictionary().isLetter(word.substr(i, 1)));
            return path;
        }
        return {};
    }
};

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
    ASSERT_EQ(dictionary().currentLanguage(), "it");
    ASSERT_FALSE(dictionary().loading());
    EXPECT_EQ(game::Context::userModel()->locale(), "it");

    // Nouns in both numbers, diminutives and verb forms; names and made-up plurals do not count.
    std::vector<std::string> refused, accepted;
    for (const char* w : {"FUNERALI", "CASTORI", "GATTINO", "INCISIONI", "TORTELLI", "CAVALLINI", "FUNERALE", "CASTORO",
                          "GATTINI", "INCISIONE", "TORTELLO", "CAVALLINO", "MANGIATA", "MANGIARLO", "DAMMELO", "FACENDOLO"})
        if (!dictionary().isWordExists(w))
            refused.push_back(w);
    for (const char* w : {"MILANO", "TORTELLOS", "GATTINOS", "CASTOROI"})
        if (dictionary().isWordExists(w))
            accepted.push_back(w);
    EXPECT_TRUE(refused.empty()) << ::testing::PrintToString(refused);
    EXPECT_TRUE(accepted.empty()) << ::testing::PrintToString(accepted);

    // On the board itself: a made-up plural traced is refused and costs nothing; the long nouns,
    // written on the board's letters and traced, are each taken (the level's steps answered between).
    std::vector<std::string> played;
    const char* const onBoard[] = {"CASTORI", "GATTINO", "FUNERALI", "TORTELLI", "INCISIONI", "CAVALLINI"};
    size_t next = 0;
    for (const char* id : {"level1_1_spellHoriz", "level1_2_stars", "level1_3_goal"}) {
        ASSERT_TRUE(run([&] { return shownTutorial() == id; }, 600)) << id;
        step(0.5);
        ASSERT_EQ(answerTutorial(), id);
    }
    game::GameModel& model = *game::Context::gameModel();
    ASSERT_TRUE(run([&] { return settled() && shownTutorial().empty(); }, 600)) << shownTutorial();
    const int moves = model.movesLeft(), score = model.score();
    const Path madeUp = writeSnake("CASTOROI");
    ASSERT_EQ(madeUp.size(), 8u);
    trace(madeUp);
    ASSERT_TRUE(run([&] { return settled() && board()->selectedItems().empty(); }, 200));
    EXPECT_EQ(spelled(madeUp), "CASTOROI");
    EXPECT_EQ(model.movesLeft(), moves);
    EXPECT_EQ(model.score(), score);

    // Going on until the last one written is taken too (or refused, which fails the play).
    int movesThen = 0, scoreThen = 0;
    playMoves(
        [&](const game::Board&, const levelbot::PathFilter&) {
            if (next == std::size(onBoard))
                return Path{};
            movesThen = model.movesLeft();
            scoreThen = model.score();
            played.push_back(onBoard[next]);
            return writeSnake(onBoard[next++]);
        },
        [&] { return next < std::size(onBoard) || (model.movesLeft() == movesThen && model.score() == scoreThen); });
    // The level may be won before the last of them; each one traced was taken.
    EXPECT_GE(played.size(), 3u) << ::testing::PrintToString(played) << " score " << model.score();
}

} // namespace
