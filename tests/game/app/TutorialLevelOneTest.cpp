// Level 1's tutorial on the game screen with the packaged game data, in both orientations.
#include "game/GameScreenFixture.h"
#include "core/service/LogUtil.h"
#include "game/events/ScoreEvent.h"
#include "game/events/TutorialEvent.h"
#include "game/model/HelpersModel.h"
#include "game/model/UserModel.h"
#include "game/model/TutorialsModel.h"
#include "game/view/game/Letter.h"
#include "game/view/panels/TutorialPanel.h"

#include <set>

class TutorialLevelOneTest : public GameScreenFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    game::TutorialsModel& tutorials() { return *game::Context::tutorialsModel(); }
};

TEST_P(TutorialLevelOneTest, TheFirstStepShowsOverTheBoardAndMarksTheWord)
{
    const auto [w, h] = GetParam();
    open(w, h);
    std::set<std::pair<int, int>> marked;
    app->on<game::TutorialEvent>(game::TutorialEvent::SELECT_TILE_TUTORIAL, this, [&](game::TutorialEvent& e) {
        if (e.isSelected)
            marked.insert({e.row, e.column});
    });
    playLevel(1);
    step(4);
    ASSERT_TRUE(tutorials().isTutorialDisplayed("level1_1_spellHoriz"));
    auto* panel = dynamic_cast<game::TutorialPanel*>(tutorials().tutorialPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->holes().size(), 1u) << "three cells in a row make one hole";
    EXPECT_NE(panel->hint(), nullptr);
    // The hint marks the three cells of CAT one after another, and the board shows them.
    int shown = 0;
    for (int i = 0; i < 90 && shown < 3; ++i) {
        step(1.0 / 30);
        shown = 0;
        for (int c = 2; c <= 4; ++c)
            if (auto* l = game::letterIn(board()->itemAt(3, c)))
                shown += l->selected() ? 1 : 0;
    }
    EXPECT_EQ(marked, (std::set<std::pair<int, int>>{{3, 2}, {3, 3}, {3, 4}}));
    EXPECT_EQ(shown, 3);
    // Touches reach the board inside the hole only.
    const platform::Point inside = cell(3, 3), outside = cell(6, 0);
    EXPECT_TRUE(tutorials().allowsTouch(inside));
    EXPECT_FALSE(tutorials().allowsTouch(outside));
    EXPECT_EQ(stage->hitTest(outside), panel->disabler().get());
    EXPECT_NE(stage->hitTest(inside), panel->disabler().get());
}

INSTANTIATE_TEST_SUITE_P(Orientations, TutorialLevelOneTest,
                         ::testing::Values(std::pair{768, 1024}, std::pair{1024, 768}));

// The packaged game data with level 1's first step broken: the step is left out with its reason,
// and the level starts on a playable board with no overlay, nor the steps that follow it.
TEST_F(GameScreenFixture, ABrokenFirstStepOfLevelOneIsSkippedAndTheBoardPlays)
{
    std::vector<std::string> lines;
    core::LogUtil::setDebugSink([&](const std::string& line) { lines.push_back(line); });
    struct Restore {
        ~Restore() { core::LogUtil::setDebugSink({}); }
    } restore;
    changeGameData = [](platform::Value& data) {
        platform::Value first = data.get("TUTORIALS").get(size_t(0));
        ASSERT_EQ(first.get("id").toString(), "level1_1_spellHoriz");
        first.set("bubbles", platform::Value::array({platform::Value::array({2, 3, 1})}));
    };
    open(768, 1024);
    game::TutorialsModel& tutorials = *game::Context::tutorialsModel();
    bool named = false;
    for (const auto& line : lines)
        named = named || line.find("tutorial row 0 (level1_1_spellHoriz) left out: bubbles[0]") != std::string::npos;
    EXPECT_TRUE(named) << "no line says which row was left out";
    playLevel(1);
    step(4);
    EXPECT_FALSE(tutorials.isPlaying());
    EXPECT_EQ(tutorials.tutorialPanel(), nullptr);
    ASSERT_NE(board(), nullptr);
    EXPECT_FALSE(board()->locked());
    EXPECT_TRUE(model().playing());
    // The word of the step's row can be spelled as on any board.
    std::vector<std::string> spelled;
    app->on<game::ScoreEvent>(game::ScoreEvent::WORD_SPELLED, this,
                              [&](game::ScoreEvent& e) { spelled.push_back(e.word.value_or("")); });
    trace({{3, 2}, {3, 3}, {3, 4}});
    step(2);
    EXPECT_EQ(spelled, (std::vector<std::string>{"CAT"}));
    EXPECT_FALSE(tutorials.isPlaying()) << "no later step of the chain shows either";
}

// The booster tutorial of level 8 with the shipped content and the real boosters model: the
// booster is free while the tutorial runs; broken off at any step, its price comes back.
TEST_F(GameScreenFixture, ABrokenOffBoosterTutorialGivesTheBoosterItsPriceBack)
{
    open(768, 1024);
    auto moves = game::Context::helpersModel()->getHelper("moves");
    ASSERT_NE(moves, nullptr);
    const auto price = moves->cost;
    ASSERT_GT(price, 0);
    game::TutorialsModel& t = *game::Context::tutorialsModel();
    platform::Value d = platform::Value::object();
    d.set("trigger", "levelStartPanel");
    d.set("triggerValue", 8);
    game::TutorialEvent e(game::TutorialEvent::TRIGGER_TUTORIAL, d);
    app->dispatchEvent(e);
    ASSERT_TRUE(t.isTutorialDisplayed("level8_1_moves"));
    EXPECT_EQ(moves->cost, 0);
    game::TutorialEvent close(game::TutorialEvent::CLOSE_TUTORIAL);
    app->dispatchEvent(close);
    step(0.3);
    ASSERT_TRUE(t.isTutorialDisplayed("level8_2_play"));
    EXPECT_EQ(moves->cost, 0);
    t.breakTutorial();
    EXPECT_EQ(moves->cost, price);
    EXPECT_FALSE(t.isPlaying());
}

// Level 1's first step has the player trace the word its fixed letters spell in the player's
// language. With each packaged word list, that word is in the tutorial's words and in the list
// itself, and the chain scores what its tiles show.
class TutorialLevelOneWordTest : public GameScreenFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(TutorialLevelOneWordTest, TheWordToTraceCountsInThePlayersLanguage)
{
    const std::string lang = GetParam();
    open(768, 1024);
    const std::string dir = std::string(WORDGAME_BINARY_DIR) + "/assets";
    dictionary().setDictionaryFiles({{"en", dir + "/en_dict.bin"}, {lang, dir + "/" + lang + "_dict.bin"}});
    dictionary().loadData(lang);
    ASSERT_EQ(dictionary().currentLanguage(), lang);
    ASSERT_TRUE(wordsIn());
    ASSERT_NE(game::Context::userModel(), nullptr);
    game::Context::userModel()->setLocale(lang);
    playLevel(1);
    step(4);
    game::TutorialsModel& tutorials = *game::Context::tutorialsModel();
    ASSERT_TRUE(tutorials.isTutorialDisplayed("level1_1_spellHoriz"));

    // the cells the step opens, as the packaged data gives them: [column, row, width, height]
    std::vector<std::pair<int, int>> cells;
    const platform::Value& bubbles = tutorials.currentTutorial()->bubbles;
    for (size_t i = 0; i < bubbles.length(); ++i)
        cells.push_back({bubbles.get(i).get(size_t(1)).toInt32(), bubbles.get(i).get(size_t(0)).toInt32()});
    ASSERT_EQ(cells.size(), 3u);
    std::string word;
    int points = 0;
    for (const auto& [r, c] : cells) {
        auto* tile = game::letterIn(board()->itemAt(r, c));
        ASSERT_NE(tile, nullptr);
        word += tile->getChar();
        points += tile->points();
    }
    EXPECT_TRUE(dictionary().isWordExists(word, true)) << word << " is not among the tutorial's words";
    EXPECT_TRUE(dictionary().isWordExists(word, false)) << word << " is not in the word list";

    int status = -1;
    game::Context::dispatcher()->on<game::ScoreEvent>(game::ScoreEvent::WORD_STATUS, this,
                                                      [&](game::ScoreEvent& e) { status = e.score; });
    trace(cells, false);
    EXPECT_GT(points, 0);
    EXPECT_EQ(status, points) << word;
    game::Context::dispatcher()->removeListenersOf(this);
}

INSTANTIATE_TEST_SUITE_P(Languages, TutorialLevelOneWordTest,
                         ::testing::Values("en", "de", "fr", "es", "it", "pt", "sv", "nl", "nb", "ro"),
                         [](const auto& info) { return std::string(info.param); });
