// A new player's first level with its tutorial, through the app's real start-up: the packaged
// configuration pointed at a dev server on a free port, the guest login, the start screen's Play,
// the language panel, level 1 and each of its tutorial steps; then the program itself, headless,
// taking a picture of every step in portrait and landscape.
#include "game/SocialAppFixture.h"
#include "game/ProgramRunFixture.h"

#include "core/managers/PopUpManager.h"
#include "core/utils/AlignUtil.h"
#include "core/service/RemoteService.h"
#include "game/controller/CallsMap.h"
#include "game/controller/MobileLoadController.h"
#include "game/model/GameModel.h"
#include "game/model/TutorialsModel.h"
#include "game/model/UserModel.h"
#include "game/view/game/Board.h"
#include "game/view/game/Game.h"
#include "game/model/HelpersModel.h"
#include "game/view/bars/HelpersBar.h"
#include "game/view/map/Map.h"
#include "game/view/map/MapLock.h"
#include "game/view/panels/LevelStartPanel.h"
#include "game/view/panels/LocalesPanel.h"
#include "game/view/panels/UnlockZonePanel.h"
#include "game/view/screens/MapScreen.h"
#include "game/view/panels/TutorialPanel.h"
#include "game/view/screens/GameScreen.h"
#include "game/view/screens/StartScreen.h"
#include "platform/net/HttpClient.h"
#include "support/DevServerProcess.h"

using TutorialAppRun = ProgramRunFixture;

class TutorialAppTest : public LoadChainAppTest {
protected:
    void press(const platform::DisplayObject& o)
    {
        const auto b = const_cast<platform::DisplayObject&>(o).getBounds(stage.get());
        stage->touchProcessor().down(1, b.x + b.width / 2, b.y + b.height / 2);
        stage->touchProcessor().up(1, b.x + b.width / 2, b.y + b.height / 2);
    }
    static std::string shown()
    {
        const auto& t = game::Context::tutorialsModel()->currentTutorial();
        return t ? t->id.value_or("") : "";
    }
    // A guest of the dev server who has won the first levels and has the areas open, on the map.
    void returningGuest(testsupport::DevServerProcess& server, game::MobileLoadController& loader, int won,
                        std::vector<int> areas)
    {
        useServer(server);
        if (HasFatalFailure())
            return;
        loader.initLoadingChain();
        auto start = [] { return game::Context::root()->startScreen(); };
        ASSERT_TRUE(run(startScreenReady));
        game::UserModel& user = *game::Context::userModel();
        platform::Value record = user.user()->toObject();
        platform::Value stars = platform::Value::array();
        for (int i = 0; i < won; ++i)
            stars.push(2);
        platform::Value open = platform::Value::array();
        for (int a : areas)
            open.push(a);
        record.set("levelStars", stars);
        record.set("areas", open);
        user.loadUserData(record);
        user.setIsNew(false);
        step(1);
        press(*start()->playButton());
        ASSERT_TRUE(run([] { return game::Context::root()->mapScreen() && game::Context::root()->mapScreen()->map() &&
                                    game::Context::root()->mapScreen()->map()->visible(); }, 600));
        step(1);
        // A registered guest is welcomed once; the player closes that first.
        for (const auto& panel : std::vector(popUps().panels()))
            panel->close();
        step(1);
    }
    static game::MapLevel& mapLevel(int n) { return *game::Context::root()->mapScreen()->map()->mapLevels().at(n); }
};

TEST_F(TutorialAppTest, ANewPlayersFirstLevelTeachesTracingAWordTheStarsAndTheGoal)
{
    testsupport::DevServerProcess server;
    ASSERT_NO_FATAL_FAILURE(useServer(server));
    game::MobileLoadController loader;
    loader.initLoadingChain();
    auto start = [] { return game::Context::root()->startScreen(); };
    ASSERT_TRUE(run([&] { return start() && start()->playButton() && game::Context::userModel()->user(); }));
    ASSERT_TRUE(game::Context::userModel()->isNew());
    step(1);
    press(*start()->playButton());
    auto locales = [this] { return popUps().getPanel<game::LocalesPanel>(); };
    ASSERT_TRUE(run([&] { return locales() && locales()->ready; }, 100));
    step(0.5);
    press(*locales()->selectButton());

    // Level 1 starts; once its start sequence unlocks the board the first step shows.
    ASSERT_TRUE(run([&] { return shown() == "level1_1_spellHoriz"; }, 600));
    auto* panel = dynamic_cast<game::TutorialPanel*>(game::Context::tutorialsModel()->tutorialPanel());
    ASSERT_NE(panel, nullptr);
    step(0.5);
    {
        // The mascot stands on the panel's top edge; the text starts below her.
        ASSERT_TRUE(panel->mascot() && panel->text());
        const platform::Rectangle mascot = panel->mascot()->getBounds(stage.get());
        const platform::Rectangle text = panel->text()->getBounds(stage.get());
        const platform::Rectangle bubble = panel->textPanel()->getBounds(stage.get());
        ASSERT_LT(mascot.y, bubble.y + 1) << "the mascot is expected on top of this step's panel";
        EXPECT_GE(text.y + 0.5f, mascot.y + mascot.height) << "the text runs under the mascot";
    }
    game::Board* board = game::Context::root()->gameScreen()->game()->board().get();
    ASSERT_NE(board, nullptr);
    auto cell = [&](int r, int c) { return board->localToGlobal({c * 78.0f + 39, r * 78.0f + 39}); };
    // A touch outside the holes does not start a chain; CAT traced through them scores.
    const platform::Point off = cell(0, 0);
    EXPECT_EQ(stage->hitTest(off), panel->disabler().get());
    const int moves = game::Context::gameModel()->movesLeft();
    auto& touches = stage->touchProcessor();
    platform::Point p = cell(3, 2);
    touches.down(1, p.x, p.y);
    for (int c = 2; c <= 4; ++c) {
        p = cell(3, c);
        touches.move(1, p.x, p.y);
        step(0.1);
    }
    touches.up(1, p.x, p.y);
    ASSERT_TRUE(run([&] { return shown() != "level1_1_spellHoriz"; }, 90)) << "the word closes the step";
    EXPECT_TRUE(run([&] { return game::Context::gameModel()->movesLeft() == moves - 1; }, 120));
    EXPECT_GT(game::Context::gameModel()->score(), 0);

    // The board settles: the stars, then (chained) the goal; a touch anywhere closes each.
    ASSERT_TRUE(run([&] { return shown() == "level1_2_stars"; }, 300));
    step(0.5);
    {
        // Its text keeps inside the bubble's padding and off the close icon in the corner.
        auto* stars = dynamic_cast<game::TutorialPanel*>(game::Context::tutorialsModel()->tutorialPanel());
        ASSERT_TRUE(stars && stars->text() && stars->closeIcon());
        const platform::Rectangle bubble = stars->textPanel()->getBounds(stage.get());
        const platform::Rectangle text = stars->text()->getBounds(stage.get());
        const platform::Rectangle icon = stars->closeIcon()->getBounds(stage.get());
        const float pad = 10;
        EXPECT_GE(text.x, bubble.x + pad) << "the text leaves the bubble on the left";
        EXPECT_LE(text.x + text.width, icon.x) << "the text runs under the close icon";
        EXPECT_GE(text.y, bubble.y + pad);
        EXPECT_LE(text.y + text.height, bubble.y + bubble.height - pad);
    }
    touches.down(3, 10, 500);
    touches.up(3, 10, 500);
    EXPECT_EQ(shown(), "");
    ASSERT_TRUE(run([&] { return shown() == "level1_3_goal"; }, 30));
    step(0.5);
    touches.down(4, 10, 500);
    touches.up(4, 10, 500);
    EXPECT_EQ(shown(), "");
    step(1);
    EXPECT_EQ(game::Context::tutorialsModel()->tutorialPanel(), nullptr);
}

TEST_F(TutorialAppTest, ClosingTheZonePanelPointsAtTheNewZoneAndItsFirstLevelTeachesItsBooster)
{
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    game::MobileLoadController loader;
    returningGuest(server, loader, 10, {1});
    if (HasFatalFailure())
        return;
    // The padlock of the second zone, tapped on the map.
    game::MapLock* lock = nullptr;
    for (const auto& l : game::Context::root()->mapScreen()->map()->mapLocks())
        if (l && l->active())
            lock = l.get();
    ASSERT_NE(lock, nullptr);
    press(*lock->lock());
    auto zone = [this] { return popUps().getPanel<game::UnlockZonePanel>(); };
    ASSERT_TRUE(run([&] { return zone() != nullptr; }, 120));
    EXPECT_EQ(game::Context::userModel()->nextLevel(), 11);
    step(1);
    press(*zone()->closeButton());
    ASSERT_TRUE(run([&] { return shown() == "level11_0_zone"; }, 30));
    step(1);
    const auto b = mapLevel(11).level()->getBounds(stage.get());
    EXPECT_TRUE(game::Context::tutorialsModel()->allowsTouch({b.x + b.width / 2, b.y + b.height / 2}));
    press(*mapLevel(11).level());
    EXPECT_EQ(shown(), "");
    // The level's start panel, and over it the booster that level 10 unlocked, free.
    ASSERT_TRUE(run([&] { return shown() == "level11_1_addVowel"; }, 120));
    EXPECT_EQ(game::Context::helpersModel()->getHelper("addVowel")->cost, 0);
    auto startPanel = popUps().getPanel<game::LevelStartPanel>();
    ASSERT_NE(startPanel, nullptr);
    EXPECT_EQ(startPanel->levelNo(), 11);
}

TEST_F(TutorialAppTest, LevelFortyFourTeachesTheShuffleFreeAndGivesItsPriceBack)
{
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    game::MobileLoadController loader;
    returningGuest(server, loader, 43, {1, 2, 3, 4});
    if (HasFatalFailure())
        return;
    const int price = game::Context::helpersModel()->getHelper("shuffle")->cost;
    ASSERT_GT(price, 0);
    press(*mapLevel(44).level());
    auto startPanel = [this] { return popUps().getPanel<game::LevelStartPanel>(); };
    ASSERT_TRUE(run([&] { return startPanel() && startPanel()->levelNo() == 44; }, 120));
    step(1);
    press(*startPanel()->playButton());
    ASSERT_TRUE(run([&] { return shown() == "level44_1_shuffle"; }, 900));
    EXPECT_EQ(game::Context::helpersModel()->getHelper("shuffle")->cost, 0);
    step(1);
    const auto& shuffle = game::Context::root()->gameScreen()->helpersBar()->button("shuffle");
    ASSERT_NE(shuffle, nullptr);
    const auto b = shuffle->getBounds(stage.get());
    EXPECT_TRUE(game::Context::tutorialsModel()->allowsTouch({b.x + b.width / 2, b.y + b.height / 2}));
    const int coins = game::Context::userModel()->coins();
    press(*shuffle);
    ASSERT_TRUE(run([&] { return shown() == "level44_2_explanation"; }, 120));
    EXPECT_EQ(game::Context::userModel()->coins(), coins) << "the shuffle of the tutorial is free";
    step(1);
    stage->touchProcessor().down(2, 10, 500);
    stage->touchProcessor().up(2, 10, 500);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(game::Context::helpersModel()->getHelper("shuffle")->cost, price);
}

// On a tall phone the game screen moves its boosters down to the bottom edge; the booster step
// of level 14 cuts its hole there, and a tap near the hole's edge uses the free swap.
TEST_F(TutorialAppTest, OnATallPhoneTheSwapStepsHoleLiesOverTheSwapBooster)
{
    // A 540 x 960 window: the stage is 768 wide and 1365 high.
    stage->setStageSize(768, 1365);
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    game::MobileLoadController loader;
    returningGuest(server, loader, 13, {1, 2});
    if (HasFatalFailure())
        return;
    press(*mapLevel(14).level());
    auto startPanel = [this] { return popUps().getPanel<game::LevelStartPanel>(); };
    ASSERT_TRUE(run([&] { return startPanel() && startPanel()->levelNo() == 14 && startPanel()->ready; }, 120));
    step(1);
    press(*startPanel()->playButton());
    ASSERT_TRUE(run([&] { return shown() == "level14_1_switch"; }, 900));
    step(1);
    const auto& swap = game::Context::root()->gameScreen()->helpersBar()->button("switch");
    ASSERT_NE(swap, nullptr);
    const platform::Rectangle b = swap->getBounds(stage.get());
    ASSERT_GT(b.y, 1024) << "the boosters stand at the bottom of the tall stage";
    auto* overlay = dynamic_cast<game::TutorialPanel*>(game::Context::tutorialsModel()->tutorialPanel());
    ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(overlay->holes().size(), 1u);
    const game::TutorialBubble hole = overlay->holes().front();
    const float cx = overlay->content()->x() + static_cast<float>(hole.x + hole.width / 2);
    const float cy = overlay->content()->y() + static_cast<float>(hole.y + hole.height / 2);
    EXPECT_NEAR(cx, b.x + b.width / 2, 2);
    EXPECT_NEAR(cy, b.y + b.height / 2, 2);
    // Near the hole's right edge, where a hole left at its portrait design place misses.
    const float x = cx + static_cast<float>(hole.width) * 0.4f;
    stage->touchProcessor().down(1, x, cy);
    stage->touchProcessor().up(1, x, cy);
    ASSERT_TRUE(run([&] { return shown() == "level14_2_use"; }, 120)) << "the swap was used through its hole";
}

// The program itself: each step in both orientations, against its golden picture.
TEST_F(TutorialAppRun, HeadlessPicturesOfEachStepInBothOrientations)
{
    // Stage coordinates of the 540 x 960 window's 768-wide stage: Play, Select, then CAT on row 3;
    // each step waits for what it taps, however long the machine or the server takes.
    play(assets("packaged"), "tutorial",
         "until screen startScreen\ntap 220 1195\nuntil panel LocalesPanel\ntap 374 892\n"
         "until tutorial level1_1_spellHoriz\n" +
             shot("tutorial_step1_portrait") + "resize 960 540\nwait 1200\n" + shot("tutorial_step1_landscape") +
             "resize 540 960\nwait 1200\n"
             "down 301 722\nwait 100\nmove 384 722\nwait 100\nmove 466 722\nwait 100\nup 466 722\n"
             "until tutorial level1_2_stars\nresize 960 540\nwait 1200\n" +
             shot("tutorial_step2_landscape") + "resize 540 960\nwait 1200\n" + shot("tutorial_step2_portrait") +
             "tap 384 1300\nuntil tutorial level1_3_goal\n" + shot("tutorial_step3_portrait") +
             "resize 960 540\nwait 1200\n" + shot("tutorial_step3_landscape") + "quit\n");
    expectGoldenPictures({"tutorial_step1_portrait", "tutorial_step1_landscape", "tutorial_step2_landscape",
                          "tutorial_step2_portrait", "tutorial_step3_portrait", "tutorial_step3_landscape"});
}
