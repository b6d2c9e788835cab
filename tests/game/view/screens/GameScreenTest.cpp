#include "game/GameScreenFixture.h"

#include "core/managers/LayoutManager.h"
#include "game/controller/EventsMap.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/GameEvent.h"
#include "game/events/HelperEvent.h"
#include "game/events/TutorialEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/model/LevelsModel.h"
#include "game/model/TutorialsModel.h"
#include "game/model/UserModel.h"
#include "game/view/alerts/LevelGoalAlert.h"
#include "game/view/bars/CollectablesBar.h"
#include "game/view/bars/CurrencyBar.h"
#include "game/view/bars/LivesBar.h"
#include "game/view/bars/BarServices.h"
#include "game/view/bars/LevelProgressBar.h"
#include "game/view/bars/SettingsBar.h"
#include "game/view/panels/SettingsPanel.h"
#include "game/view/panels/SettingsServices.h"
#include "game/view/bars/TasksBar.h"
#include "game/view/panels/LevelStartPanel.h"
#include "core/utils/StringUtil.h"
#include "game/events/OpenPanelEvent.h"
#include "game/view/screens/StartScreen.h"

#include <cmath>

using game::GameEvent;

namespace {

struct Orientation {
    const char* name;
    int width, height;
    const char* section;
    float scale;
    float offsetX, offsetY;
};

} // namespace

class GameScreenLayout : public GameScreenFixture, public ::testing::WithParamInterface<Orientation> {};

// The frame is centred on the layout's board rectangle (moved by half the extra length of a
// longer stage), the board lies exactly on it, and the model learns scale and place.
TEST_P(GameScreenLayout, BoardAndFrameAreScaledAndCentredInTheLayoutRectangle)
{
    const Orientation o = GetParam();
    open(o.width, o.height);
    playLevel(1);
    ASSERT_NE(board(), nullptr);
    game::Frame& frame = *screen().game()->frame();
    const auto rect = core::LayoutManager::askRectangle(std::string(o.section) + ".board");
    ASSERT_TRUE(rect);
    const platform::Rectangle b = frame.getBounds(screen().game().get());
    EXPECT_NEAR(b.x + b.width / 2, rect->x + rect->width / 2 + o.offsetX, 1.01);
    EXPECT_NEAR(b.y + b.height / 2, rect->y + rect->height / 2 + o.offsetY, 1.01);
    EXPECT_FLOAT_EQ(frame.scaleX(), o.scale);
    EXPECT_FLOAT_EQ(board()->scaleX(), o.scale);
    EXPECT_EQ(board()->x(), frame.x());
    EXPECT_EQ(board()->y(), frame.y());
    EXPECT_EQ(frame.x(), std::round(frame.x()));
    EXPECT_NEAR(model().boardScale(), o.scale, 1e-6);
    EXPECT_EQ(model().boardPos().x, board()->x());
    EXPECT_EQ(model().boardPos().y, board()->y());
    // Board cell (r, c) lies on frame cell (r, c).
    const platform::Point onBoard = board()->localToGlobal({3 * 78.0f, 2 * 78.0f});
    const platform::Point onFrame = frame.localToGlobal({3 * 78.0f, 2 * 78.0f});
    EXPECT_FLOAT_EQ(onBoard.x, onFrame.x);
    EXPECT_FLOAT_EQ(onBoard.y, onFrame.y);
    // The side bars are rebuilt by the orientation: one in landscape, two in portrait, right
    // above the backdrop.
    const size_t sides = std::string(o.section) == "GameScreen" ? 1 : 2;
    ASSERT_EQ(screen().sideBars().size(), sides);
    EXPECT_EQ(screen().getChildIndex(screen().sideBars()[0].get()), 1);
    // The word bar waits one call-later tick, then stands centred on the board, between its
    // layout top and the board, and as wide as the stage leaves on both sides.
    step(0.1);
    const int top = static_cast<int>(core::LayoutManager::ask(std::string(o.section) + ".wordStatusBar.y").toNumber());
    const auto& wordBar = screen().wordStatusBar();
    const float h = wordBar->height();
    const platform::Rectangle onStage = board()->getBounds(stage.get());
    EXPECT_NEAR(wordBar->x() + wordBar->lineWidth() / 2, onStage.x + onStage.width / 2, 1);
    EXPECT_GE(wordBar->x(), game::GameScreen::WORD_BAR_MARGIN - 1);
    EXPECT_LE(wordBar->x() + wordBar->lineWidth(), o.width - game::GameScreen::WORD_BAR_MARGIN + 1);
    // The longest word with its points and bonus stays on the stage.
    game::ScoreEvent status(game::ScoreEvent::WORD_STATUS);
    status.word = "ABRACADABRA";
    status.score = 40;
    status.bonus = 5500;
    app->dispatchEvent(status);
    const platform::Rectangle points = wordBar->txtPoints->getBounds(stage.get());
    const platform::Rectangle shown = wordBar->txtPoints->textBounds();
    const float right = points.x + (shown.x + shown.width) * wordBar->txtPoints->scaleX();
    EXPECT_LE(right, o.width - game::GameScreen::WORD_BAR_MARGIN + 1) << wordBar->txtPoints->text();
    EXPECT_GE(wordBar->checkmark->getBounds(stage.get()).x, 0);
    // The check mark's fade changes the bar's height a little after the placing.
    EXPECT_NEAR(screen().wordStatusBar()->y(), top + std::trunc((board()->y() - top - h) / 2), 4);
    EXPECT_LT(screen().wordStatusBar()->y() + h, board()->y());
}

INSTANTIATE_TEST_SUITE_P(Orientations, GameScreenLayout,
                         ::testing::Values(Orientation{"portrait", 768, 1024, "GameScreen_Portrait", 1.07f, 0, 0},
                                           // Level 1's seven columns grow into the stage's width,
                                           // less 24 on each side.
                                           Orientation{"tallPortrait", 768, 1365, "GameScreen_Portrait",
                                                       (768 - 2 * 24) / (7 * 78.0f), 0, (1365 - 1024) / 2.0f},
                                           Orientation{"phone720x1560", 768, 1664, "GameScreen_Portrait",
                                                       (768 - 2 * 24) / (7 * 78.0f), 0, (1664 - 1024) / 2.0f},
                                           Orientation{"landscape16x9", 1365, 768, "GameScreen", 1.03f,
                                                       (1365 - 1024) / 2.0f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameScreenFixture, ResizeToLandscapeRescalesFrameAndBoardTogether)
{
    open(768, 1024);
    playLevel(1);
    ASSERT_NE(board(), nullptr);
    stage->setStageSize(1365, 768);
    core::ScreenEvent e(core::ScreenEvent::RESIZE);
    app->dispatchEvent(e);
    EXPECT_FLOAT_EQ(board()->scaleX(), 1.03f);
    EXPECT_FLOAT_EQ(screen().game()->frame()->scaleX(), 1.03f);
    EXPECT_EQ(board()->x(), screen().game()->frame()->x());
    EXPECT_EQ(model().boardPos().x, board()->x());
    EXPECT_GT(board()->x(), 300 + 170);
    EXPECT_EQ(screen().sideBars().size(), 1u);
}

TEST_F(GameScreenFixture, ShowWithoutDataBuildsNothing)
{
    open(768, 1024);
    screen().show();
    EXPECT_FALSE(screen().built());
    EXPECT_FALSE(model().started());
}

TEST_F(GameScreenFixture, MissingGameAtlasIsLoadedFirstThenTheLevelStarts)
{
    open(768, 1024, false);
    playLevel(1);
    EXPECT_TRUE(app->loadingIndicator()->shown());
    EXPECT_FALSE(screen().built());
    for (int i = 0; i < 90 && !screen().built(); ++i)
        step(1.0 / 30);
    ASSERT_TRUE(screen().built());
    // Built behind the loading picture, which stays up for the frame that builds it; the screen
    // is drawn from the next one on.
    EXPECT_TRUE(app->loadingIndicator()->shown());
    EXPECT_TRUE(screen().revealing());
    step(1.0 / 30);
    EXPECT_FALSE(app->loadingIndicator()->shown());
    EXPECT_FALSE(screen().revealing());
    EXPECT_TRUE(game::Context::assetsManager()->hasAtlases(game::Context::setupMap()->gameAtlases()));
    ASSERT_NE(board(), nullptr);
    EXPECT_EQ(model().level(), 1);
}

// Goal alert about 3.1 s (0.6 s in, shown until 2.5 s, 0.6 s out), then the board unlocks,
// "gameStarted" and the level's tutorial trigger go out; nothing of it before.
TEST_F(GameScreenFixture, StartSequenceShowsTheGoalThenUnlocksTheBoard)
{
    open(768, 1024);
    std::vector<std::string> events;
    app->addEventListener(GameEvent::GAME_STARTED, [&](platform::Event&) { events.push_back("gameStarted"); }, this);
    app->on<game::TutorialEvent>(game::TutorialEvent::TRIGGER_TUTORIAL, this, [&](game::TutorialEvent& e) {
        events.push_back(e.trigger.value_or("") + ":" + e.triggerValue.toString());
    });
    playLevel(1);
    ASSERT_NE(board(), nullptr);
    EXPECT_TRUE(board()->locked());
    EXPECT_NE(popUps().getPanel<game::LevelGoalAlert>(), nullptr);
    ASSERT_NE(screen().goalBar(), nullptr);
    EXPECT_NE(dynamic_cast<game::LevelProgressBar*>(screen().goalBar().get()), nullptr);
    EXPECT_EQ(screen().getChildIndex(screen().goalBar().get()), screen().numChildren() - 1);
    step(2.9);
    EXPECT_TRUE(board()->locked());
    EXPECT_FALSE(model().playing());
    EXPECT_TRUE(events.empty());
    step(0.4);
    EXPECT_EQ(popUps().getPanel<game::LevelGoalAlert>(), nullptr);
    EXPECT_FALSE(board()->locked());
    EXPECT_TRUE(board()->playing());
    EXPECT_TRUE(model().playing());
    EXPECT_EQ(events, (std::vector<std::string>{"gameStarted", "gameStarted:1"}));
    app->removeListenersOf(this);
}

TEST_F(GameScreenFixture, HidingDuringTheGoalAlertLeavesNothingOfTheOldSequence)
{
    open(768, 1024);
    int started = 0;
    app->addEventListener(GameEvent::GAME_STARTED, [&](platform::Event&) { ++started; }, this);
    playLevel(1);
    step(1);
    screen().hide();
    EXPECT_FALSE(screen().built());
    EXPECT_EQ(screen().game(), nullptr);
    EXPECT_FALSE(game::Context::assetsManager()->hasAtlases(game::Context::setupMap()->gameAtlases()));
    step(4);
    EXPECT_EQ(started, 0);
    app->removeListenersOf(this);
}

TEST_F(GameScreenFixture, PausesLockTheBoardOnlyWhenAskedAndEveryResumeUnlocks)
{
    open(768, 1024);
    playLevel(1);
    // A resume during the start sequence unlocks too.
    model().resumeGame();
    EXPECT_FALSE(board()->locked());
    step(3.5);
    model().pauseGame(false);
    EXPECT_FALSE(board()->locked());
    model().pauseGame(true);
    EXPECT_TRUE(board()->locked());
    model().resumeGame();
    EXPECT_FALSE(board()->locked());
}

TEST_F(GameScreenFixture, HelpersSetTheBoardModeOnlyForBoardBoosters)
{
    open(768, 1024);
    playLevel(1);
    step(3.5);
    auto send = [&](const char* id) {
        platform::Value d = platform::Value::object();
        d.set("helper", id);
        game::HelperEvent e(game::HelperEvent::EXECUTE_HELPER, d);
        app->dispatchEvent(e);
    };
    send("moves");
    EXPECT_EQ(board()->mode(), game::Board::NORMAL_MODE);
    send("smash");
    EXPECT_EQ(board()->mode(), game::Board::SMASH_MODE);
    send("switch");
    EXPECT_EQ(board()->mode(), game::Board::SWITCH_MODE);
}

TEST_F(GameScreenFixture, EndGameRemovesFrameAndBoard)
{
    open(768, 1024);
    playLevel(1);
    step(3.5);
    model().endGame(game::GameModel::END_EXIT);
    EXPECT_EQ(screen().game()->board(), nullptr);
    EXPECT_EQ(screen().game()->frame(), nullptr);
}

// Level 1 lays C-A-T in its middle row: traced with the finger, it scores, costs a move, clears,
// the bars and the goal bar follow, and the board settles with the end test run.
TEST_F(GameScreenFixture, AWordTracedOnTheGameScreenIsScoredClearedAndCounted)
{
    open(768, 1024);
    playLevel(1);
    step(3.5);
    ASSERT_FALSE(board()->locked());
    const int moves = model().movesLeft();
    ASSERT_GT(moves, 0);
    trace({{3, 2}, {3, 3}, {3, 4}}, false);
    EXPECT_EQ(board()->selectedItems().size(), 3u);
    EXPECT_FALSE(screen().wordStatusBar()->txtWord->text().empty());
    const platform::Point end = cell(3, 4);
    stage->touchProcessor().up(0, end.x, end.y);
    step(3);
    EXPECT_GT(model().score(), 0);
    EXPECT_EQ(model().movesLeft(), moves - 1);
    EXPECT_EQ(model().spelledWords().size(), 1u);
    EXPECT_FALSE(board()->moving());
    EXPECT_NE(screen().scoreBar()->txtScore->text().find(std::to_string(model().score())), std::string::npos);
    EXPECT_EQ(screen().movesLeftBar()->txtMovesLeft->text(), std::to_string(moves - 1));
    EXPECT_GT(screen().starsBar()->progress->value(), 0);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            EXPECT_NE(board()->itemAt(r, c), nullptr) << r << "," << c;
}

TEST_F(GameScreenFixture, ANewPlayerGoesFromTheStartScreenStraightIntoLevelOne)
{
    open(768, 1024);
    platform::Value start = platform::Value::object();
    start.set("screenName", game::GameApp::START_SCREEN);
    core::ScreenEvent toStart(core::ScreenEvent::CHANGE_SCREEN, start);
    app->dispatchEvent(toStart);
    game::Context::userModel()->setIsNew(true);
    app->startScreen()->moveToMap();
    EXPECT_EQ(game::Context::screensManager()->currentScreenName(), std::optional<std::string>("gameScreen"));
    ASSERT_NE(board(), nullptr);
    EXPECT_EQ(model().level(), 1);
    EXPECT_EQ(game::Context::userModel()->currentLevel(), 1);
}

// A new player whose shared pictures were still missing when level 1 began gets them in the
// background once the board is open: then the assets count as loaded, "commonAssetsLoaded" goes
// out once, and the coin and lives bars built without their pictures take them. A returning
// player loads nothing here.
TEST_F(GameScreenFixture, ANewPlayersBackgroundLoadBringsTheSharedPicturesAndSaysSo)
{
    for (const bool isNew : {true, false}) {
        SCOPED_TRACE(isNew ? "new player" : "returning player");
        start(768, 1024);
        ASSERT_NO_FATAL_FAILURE(applyPackagedGameData());
        useEnglishWordList();
        app->createScreens();
        game::UserModel& user = *game::Context::userModel();
        user.setIsNew(isNew);
        const auto common = game::Context::setupMap()->commonAtlases();
        ASSERT_FALSE(game::Context::assetsManager()->hasAtlases(common));
        int said = 0;
        app->addEventListener(game::GameEvent::COMMON_ASSETS_LOADED, [&](platform::Event&) { ++said; }, this);
        auto coins = std::make_shared<game::CurrencyBar>(app->services());
        auto lives = std::make_shared<game::LivesBar>(app->services());
        ASSERT_EQ(coins->support()->texture(), nullptr);
        playLevel(1);
        for (int i = 0; i < 600 && said == 0; ++i)
            step(1.0 / 30);
        step(1);
        EXPECT_EQ(said, isNew ? 1 : 0);
        EXPECT_EQ(user.areAssetsLoaded(), isNew);
        EXPECT_EQ(game::Context::assetsManager()->hasAtlases(common), isNew);
        const auto* back = dynamic_cast<const platform::Image*>(lives->shownGroup()->getChildAt(0).get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(coins->support()->texture() != nullptr, isNew) << "the coin bar's picture";
        EXPECT_EQ(back->texture() != nullptr, isNew) << "the lives bar's picture";
        EXPECT_EQ(coins->coinsText()->text(), std::to_string(user.coins()));
        app->removeListenersOf(this);
        coins->dispose();
        lives->dispose();
        TearDown();
    }
}

namespace {

struct ModeCase {
    int level;
    const char* mode;
    const char* goalBar;
    bool timeBar;
};

const char* goalBarName(const platform::DisplayObject* bar)
{
    if (dynamic_cast<const game::CollectablesBar*>(bar))
        return "CollectablesBar";
    if (dynamic_cast<const game::TasksBar*>(bar))
        return "TasksBar";
    if (dynamic_cast<const game::LevelProgressBar*>(bar))
        return "LevelProgressBar";
    return "none";
}

} // namespace

class GameScreenModes : public GameScreenFixture, public ::testing::WithParamInterface<ModeCase> {};

// Each mode gets its own goal bar; time mode shows the clock instead of the moves.
TEST_P(GameScreenModes, TheGoalBarAndTheLimitBarFollowTheMode)
{
    const ModeCase m = GetParam();
    open(1365, 768);
    playLevel(m.level);
    ASSERT_EQ(model().mode(), game::parseLevelMode(m.mode));
    EXPECT_STREQ(goalBarName(screen().goalBar().get()), m.goalBar);
    EXPECT_EQ(screen().timeLeftBar()->visible(), m.timeBar);
    EXPECT_EQ(screen().movesLeftBar()->visible(), !m.timeBar);
    ASSERT_NE(board(), nullptr);
    // A second level on the same screen replaces the goal bar instead of stacking another.
    ASSERT_TRUE(leaveAndShowAgain());
    EXPECT_EQ(screen().getChildIndex(screen().goalBar().get()), screen().numChildren() - 1);
    EXPECT_STREQ(goalBarName(screen().goalBar().get()), m.goalBar);
}

INSTANTIATE_TEST_SUITE_P(Modes, GameScreenModes,
                         ::testing::Values(ModeCase{1, "score", "LevelProgressBar", false},
                                           ModeCase{4, "time", "LevelProgressBar", true},
                                           ModeCase{6, "collect", "CollectablesBar", false},
                                           ModeCase{7, "tasks", "TasksBar", false}),
                         [](const auto& info) { return std::string(info.param.mode); });

// The spider first plays 25 to 35 s after the first show since start-up, and at once on every
// later show.
TEST_F(GameScreenFixture, TheSpiderWaitsOnTheFirstShowAndPlaysAtOnceOnTheNext)
{
    open(768, 1024);
    playLevel(1);
    ASSERT_NE(screen().spider(), nullptr);
    EXPECT_FALSE(screen().spider()->isPlaying());
    step(24.9);
    EXPECT_FALSE(screen().spider()->isPlaying());
    bool played = false;
    for (int i = 0; i < 30 * 11 && !played; ++i) {
        step(1.0 / 30);
        played = screen().spider()->isPlaying();
    }
    EXPECT_TRUE(played);
    ASSERT_TRUE(leaveAndShowAgain());
    ASSERT_NE(screen().spider(), nullptr);
    EXPECT_TRUE(screen().spider()->isPlaying());
}

// Start-up alone gives the views what they use: a bar or alert made from the app's services before
// the game screen was ever shown finds models, texts, pictures and the router's dialog class.
TEST_F(GameScreenFixture, AViewBuiltAfterStartUpFindsItsServices)
{
    open(768, 1024);
    ASSERT_FALSE(screen().built());
    const game::BarServices s = game::BarServices::from(app->services());
    EXPECT_EQ(s.dispatcher, game::Context::dispatcher());
    EXPECT_EQ(s.gameModel, game::Context::gameModel());
    EXPECT_EQ(s.levelsModel, game::Context::levelsModel());
    EXPECT_EQ(s.juggler, &game::Context::juggler());
    EXPECT_EQ(s.text("movesLeft_label"), game::Context::getLang("movesLeft_label", {}));
    EXPECT_NE(s.texture("gameSideBar"), nullptr);
    ASSERT_NE(app->services().gameAssets, nullptr);
    EXPECT_NE(app->services().gameAssets->getTexture("gameSideBar"), nullptr) << "the board's pictures are the app's";
    EXPECT_EQ(game::Context::eventsMap()->dialogClasses().count("LevelGoalAlert"), 1u);
    // The level table's goal texts come through the language lookup, not as bare keys.
    const std::string goal = game::Context::levelsModel()->getGoalDescription(1);
    EXPECT_FALSE(goal.empty());
    EXPECT_EQ(goal.rfind("goals_", 0), std::string::npos) << goal;
    auto bar = std::make_shared<game::LevelProgressBar>(s);
    EXPECT_GT(bar->numChildren(), 0);
    bar->dispose();
}

// The settings bar is the way out of a level: on the game screen its panel offers the exit and
// keeps the language locked, and hiding the screen frees the shared panel.
TEST_F(GameScreenFixture, TheSettingsPanelOffersTheExitAndLocksTheLanguage)
{
    open(768, 1024);
    playLevel(1);
    step(4);
    // Level 1 opens with its tutorial, whose overlay takes every touch outside its bubbles.
    if (auto* tutorials = game::Context::tutorialsModel())
        tutorials->breakTutorial();
    step(0.4);
    ASSERT_NE(screen().settingsBar(), nullptr);
    EXPECT_LT(screen().getChildIndex(screen().settingsBar().get()), screen().getChildIndex(screen().game().get()));
    auto& touches = stage->touchProcessor();
    auto press = [&](const platform::DisplayObject& o) {
        const auto b = const_cast<platform::DisplayObject&>(o).getBounds(stage.get());
        touches.down(1, b.x + b.width / 2, b.y + b.height / 2);
        touches.up(1, b.x + b.width / 2, b.y + b.height / 2);
    };
    press(*screen().settingsBar()->settingsButton());
    step(0.4);
    auto panel = screen().settingsBar()->panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->visible());
    EXPECT_TRUE(panel->exitButton()->visible());
    EXPECT_FALSE(panel->backButton()->visible());
    EXPECT_FALSE(panel->logOutButton()->visible());
    EXPECT_FALSE(panel->localeButton()->isEnabled());
    int exits = 0;
    app->addEventListener(game::OpenAlertEvent::EXIT_GAME_ALERT, [&](platform::Event&) { ++exits; }, this);
    press(*panel->exitButton());
    EXPECT_EQ(exits, 1);
    app->removeListenersOf(this);
    screen().hide();
    EXPECT_EQ(app->services().settingsViews->panel(), nullptr);
    EXPECT_TRUE(panel->isDisposed());
}

// The backdrop is drawn from the game art and covers the whole stage in either orientation,
// also after a turn, without taking touches.
TEST_F(GameScreenFixture, TheBackdropCoversTheStageInBothOrientations)
{
    open(1365, 768);
    playLevel(1);
    auto covers = [&](float w, float h) {
        const platform::Rectangle b = screen().background()->getBounds(stage.get());
        EXPECT_LE(b.x, 0);
        EXPECT_LE(b.y, 0);
        EXPECT_GE(b.x + b.width, w);
        EXPECT_GE(b.y + b.height, h);
    };
    ASSERT_NE(screen().background(), nullptr);
    EXPECT_FALSE(screen().background()->touchable());
    EXPECT_GT(screen().background()->numChildren(), 5);
    covers(1365, 768);
    stage->setStageSize(768, 1365);
    core::ScreenEvent e(core::ScreenEvent::RESIZE);
    app->dispatchEvent(e);
    covers(768, 1365);
}

// A level played again asks for more than its pass mark: the next star's score, or past three
// stars a little more than the player's best. The start panel, the goal alert and the goal bar
// all name that one score.
TEST_F(GameScreenFixture, AReplayedLevelNamesOneTargetInItsPanelItsGoalAlertAndItsGoalBar)
{
    open(768, 1024);
    const game::LevelsModel& levels = *game::Context::levelsModel();
    const int level = 3; // a score level
    ASSERT_EQ(levels.getMode(level), game::LevelMode::Score);
    struct Case {
        int starsHeld, best, target;
    };
    const Case cases[] = {
        {0, 0, levels.getLevelThreshold(1, level)},
        {1, levels.getLevelThreshold(1, level), levels.getLevelThreshold(2, level)},
        {2, levels.getLevelThreshold(2, level), levels.getLevelThreshold(3, level)},
        {3, 20000, 21000},
    };
    for (const Case& c : cases) {
        platform::Value stars = platform::Value::array(), best = platform::Value::array();
        // Indexed from level 1.
        for (int i = 1; i <= level; ++i) {
            stars.push(i == level ? c.starsHeld : 3);
            best.push(i == level ? c.best : 0);
        }
        platform::Value record = platform::Value::object();
        record.set("levelStars", stars);
        record.set("highScores", best);
        game::Context::userModel()->loadUserData(record);
        const std::string target = core::StringUtil::addDigitSeparators(platform::Value(c.target));
        const std::string held = std::to_string(c.starsHeld) + " stars held";

        platform::Value data = platform::Value::object();
        data.set("initObj", level);
        game::OpenPanelEvent open(game::OpenPanelEvent::LEVEL_START_PANEL, data);
        app->dispatchEvent(open);
        auto panel = popUps().getPanel<game::LevelStartPanel>();
        ASSERT_TRUE(panel && panel->goalText()) << held;
        EXPECT_NE(panel->goalText()->text().find(target), std::string::npos) << held << ": " << panel->goalText()->text();
        panel->close();
        for (int i = 0; i < 90 && popUps().getPanel<game::LevelStartPanel>(); ++i)
            step(1.0 / 30);
        ASSERT_EQ(popUps().getPanel<game::LevelStartPanel>(), nullptr) << held;
        if (c.starsHeld < 3)
            continue;

        // Played, the level names the same score in its goal alert and on its goal bar.
        playLevel(level);
        for (int i = 0; i < 90 && !popUps().getPanel<game::LevelGoalAlert>(); ++i)
            step(1.0 / 30);
        auto alert = popUps().getPanel<game::LevelGoalAlert>();
        ASSERT_TRUE(alert && alert->txtTitle) << held;
        EXPECT_NE(alert->txtTitle->text().find(target), std::string::npos) << held << ": " << alert->txtTitle->text();
        auto* bar = dynamic_cast<game::LevelProgressBar*>(screen().goalBar().get());
        ASSERT_NE(bar, nullptr) << held;
        EXPECT_EQ(bar->txtStatus->text(), target) << held;
    }
}
