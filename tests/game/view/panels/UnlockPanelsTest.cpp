// The boss and booster celebration panels over the map, opened through the request router with
// the packaged game data: their pictures, the booster's colouring, and the "returnToMap" trigger
// that lets a waiting map tutorial start.
#include "game/events/ScreenRequests.h"
#include "game/GameScreenFixture.h"
#include "game/controller/ViewsMap.h"
#include "game/events/OpenPanelEvent.h"
#include "game/events/TutorialEvent.h"
#include "game/model/HelpersModel.h"
#include "game/model/TutorialsModel.h"
#include "game/model/UserModel.h"
#include "core/events/ScreenEvent.h"
#include "game/model/DictionaryModel.h"
#include "game/model/GameModel.h"
#include "game/view/panels/BeatBossPanel.h"
#include "game/view/panels/LevelFailedPanel.h"
#include "game/view/panels/UnlockBoosterPanel.h"
#include "game/view/map/Map.h"
#include "game/view/screens/MapScreen.h"
#include "platform/app/NativeStage.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/Quad.h"
#include "core/utils/Random.h"
#include "support/GoldenPicture.h"

#include <algorithm>
#include <fstream>

using platform::Value;

// Each test starts on a fresh 768 x 1024 stage with a listener that collects the map triggers.
// Panels are asked for by event and closed through their buttons' actions or close(), so a test
// can count how often the map was told.
class UnlockPanelsTest : public GameScreenFixture {
protected:
    // The value of each "returnToMap" trigger in the order sent. Other triggers are left out.
    std::vector<Value> returns;

    void SetUp() override
    {
        GameScreenFixture::SetUp();
        // The application has to be open before the listener below can be added to it.
        open(768, 1024);
        app->on<game::TutorialEvent>(game::TutorialEvent::TRIGGER_TUTORIAL, this, [this](game::TutorialEvent& e) {
            if (e.trigger.value_or("") == "returnToMap")
                returns.push_back(e.triggerValue);
        });
    }
    // A player who has won the first sixteen levels.
    void sixteenWon()
    {
        // Sixteen entries make level 17 the player's next one. It needs the second area, which is
        // opened below.
        Value stars = Value::array();
        for (int i = 0; i < 16; ++i)
            stars.push(3);
        Value user = Value::object();
        user.set("userId", "u1");
        user.set("levelStars", stars);
        user.set("areas", Value::array({Value(1), Value(2)}));
        game::Context::userModel()->loadUserData(user);
    }
    // Wraps the panel's own data as initObj, the way the router gets it, then lets time pass. The
    // default half second is also the delay after which a booster's colouring starts.
    void request(const char* type, const Value& init, double wait = 0.5)
    {
        Value data = Value::object();
        data.set("initObj", init);
        game::OpenPanelEvent e(type, data);
        app->dispatchEvent(e);
        step(wait);
    }
    // The booster panel asked for that booster, after the wait.
    std::shared_ptr<game::UnlockBoosterPanel> boosterPanel(const char* helperId, double wait = 0.5)
    {
        Value init = Value::object();
        init.set("helperId", helperId);
        request(game::OpenPanelEvent::UNLOCK_BOOSTER_PANEL, init, wait);
        return popUps().getPanel<game::UnlockBoosterPanel>();
    }
};

TEST_F(UnlockPanelsTest, ClosingTheBossPanelStartsTheMapTutorialOfTheNextLevel)
{
    sixteenWon();
    // The rest depends on this: the trigger carries the player's next level, not the level of the
    // boss.
    ASSERT_EQ(game::Context::userModel()->nextLevel(), 17);
    Value init = Value::object();
    init.set("level", 16);
    request(game::OpenPanelEvent::DEFEAT_BOSS_PANEL, init);
    // This handle keeps the panel usable after it has closed, since close() is called on it once
    // more at the end.
    auto panel = popUps().getPanel<game::BeatBossPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->body()->text().find("16"), std::string::npos);
    // Calls the button's action directly, so neither the button's place nor the state of touches
    // matters. The trigger is expected before any further frame runs.
    panel->closeButton()->action({});
    EXPECT_EQ(returns, (std::vector<Value>{Value(17)}));
    EXPECT_TRUE(game::Context::tutorialsModel()->isTutorialDisplayed("level17_0_map"));
    // Closed again or shared after closing: one trigger per close.
    panel->close();
    EXPECT_EQ(returns.size(), 1u);
}

TEST_F(UnlockPanelsTest, SharingTheBoosterClosesThePanelAndTheIconTurnsFromGreyToColour)
{
    auto panel = boosterPanel("smash");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->boosterIcon(), nullptr);
    EXPECT_NE(panel->body()->text().find(game::Context::getLang("helper_smash")), std::string::npos);
    EXPECT_TRUE(panel->fading()) << "the colouring starts 500 ms after the panel is built";
    std::vector<double> seen;
    // Each call makes one step of the colouring by hand, with no time passing. The limit of 20
    // ends the loop if the colouring never finishes.
    for (int i = 0; i < 20 && panel->fading(); ++i) {
        panel->stepSaturation();
        seen.push_back(panel->saturation());
    }
    // The saturation starts at -1 and rises by 0.07. After 14 steps it is -0.02, still below zero,
    // so a fifteenth is needed, which overshoots to 0.05.
    ASSERT_EQ(seen.size(), 15u);
    EXPECT_NEAR(seen[0], -0.93, 1e-9);
    EXPECT_NEAR(seen[1], -0.86, 1e-9);
    EXPECT_NEAR(seen.back(), 0.05, 1e-9);
    // The icon gets exactly 0, its plain colours, although the panel's own value ended at 0.05.
    EXPECT_EQ(panel->boosterIcon()->colorEffect().saturation, 0);
    panel->shareButton()->action({});
    step(0.5);
    EXPECT_EQ(popUps().getPanel<game::UnlockBoosterPanel>(), nullptr);
    EXPECT_EQ(returns.size(), 1u);
}

TEST_F(UnlockPanelsTest, ABoosterWithoutALargePictureShowsItsTextsWithoutAnIcon)
{
    // An id with no large picture. The panel has to open all the same, and its closing still sends
    // the trigger.
    auto panel = boosterPanel("nothing");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->boosterIcon(), nullptr);
    EXPECT_FALSE(panel->fading());
    panel->close();
    EXPECT_EQ(returns.size(), 1u);
}

TEST_F(UnlockPanelsTest, APanelClosedEarlyNeverStartsItsColouring)
{
    // Two tenths of a second is before the colouring starts at 500 ms.
    auto panel = boosterPanel("shuffle", 0.2);
    ASSERT_NE(panel, nullptr);
    panel->close();
    // Passes the moment at which the colouring would have started, 0.7 seconds in all. The
    // saturation still at its starting value of -1 shows that no step was made.
    step(0.5);
    EXPECT_FALSE(panel->fading());
    EXPECT_EQ(panel->saturation(), -1);
}

// The two panels drawn by the software renderer over the map's ground, the level-start panels
// and the map with the tutorials over them, each against its golden picture (halved) in
// tests/game/view/panels/golden; a closed panel leaves the ground alone.
TEST(UnlockPanelsPicture, BothPanelsInBothOrientations)
{
    // Held in a local so that the fixed seed lasts for the whole test. The pictures depend on
    // every run drawing the same random numbers.
    const core::Random::Seeded seed(7);
    const std::string assets = std::string(WORDGAME_BINARY_DIR) + "/assets";
    // Registered before any text is laid out, since other glyphs would change every picture.
    platform::FontRegistry::registerTtf("Merge Pro", assets + "/fonts/MergePro.ttf", assets + "/fonts/MergePro-Bold.ttf");
    platform::FontRegistry::registerTtf("Merge Pro Bold", assets + "/fonts/MergePro-Bold.ttf");
    // Each orientation builds its own stage and application and takes them down at the end, so the
    // second starts with nothing left from the first.
    for (const auto& [w, h] : {std::pair{768, 1024}, std::pair{1024, 768}}) {
        platform::LaunchOptions opts;
        opts.headless = true;
        opts.windowWidth = w;
        opts.windowHeight = h;
        platform::NativeStage native(opts);
        native.stage().setStageSize(w, h);
        game::Context::Machine m;
        m.assets.root = assets;
        m.nativeStage = &native;
        m.stage = &native.stage();
        m.makeStorage = [] { return std::make_unique<core::StorageManager>(); };
        // Nothing loads by itself. The atlases are queued by hand below, so the test knows when
        // they are in.
        m.startLoading = false;
        auto app = std::make_shared<game::GameApp>(m);
        native.stage().addChild(app);
        ASSERT_NO_FATAL_FAILURE(applyPackagedGameData());
        auto* manager = game::Context::assetsManager();
        manager->enqueueAtlases(game::Context::setupMap()->commonAtlases());
        bool done = false;
        // Once the progress has reached 1 the flag stays set, whatever later calls report.
        manager->loadQueue([&done](double p) { done = done || p >= 1; });
        for (int i = 0; i < 60 && !done; ++i)
            native.runFrame(1.0 / 30);
        // Has to follow the loading, as it works on the atlases just loaded, and the screens are
        // created after it.
        game::Context::setupMap()->onCommonAtlasLoaded();
        app->createScreens();
        // Covers the whole stage with one flat colour, which groundAlone then looks for in every
        // pixel.
        auto ground = std::make_shared<platform::Quad>(static_cast<float>(w), static_cast<float>(h), 0x6CC25A);
        game::Context::layersManager()->addChild(ground, core::LayersManager::SCREENS_LAYER);
        const std::string tag = w > h ? "landscape" : "portrait";
        // Runs a fixed number of frames and compares the halved picture with the file for this
        // name and orientation. The number is part of the picture: 45 frames are 1.5 seconds, and
        // another count could catch an animation at another moment.
        auto shoot = [&](const std::string& name, int frames) {
            for (int i = 0; i < frames; ++i)
                native.runFrame(1.0 / 30);
            SCOPED_TRACE(name);
            testsupport::expectSamePicture(testsupport::stagePicture(native).halved(),
                                           std::string(WORDGAME_SOURCE_DIR) + "/tests/game/view/panels/golden/" + name +
                                               "_" + tag + ".png");
        };
        auto groundAlone = [&](const std::string& after, int frames) {
            for (int i = 0; i < frames; ++i)
                native.runFrame(1.0 / 30);
            const testsupport::Picture p = testsupport::stagePicture(native);
            // The top byte is masked off, so just the colour is compared and not the alpha.
            const size_t others = std::count_if(p.pixels.begin(), p.pixels.end(),
                                                [](uint32_t px) { return (px & 0xFFFFFF) != 0x6CC25A; });
            EXPECT_EQ(others, 0u) << "pixels other than the ground after " << after;
        };
        for (const char* type : {game::OpenPanelEvent::DEFEAT_BOSS_PANEL, game::OpenPanelEvent::UNLOCK_BOOSTER_PANEL}) {
            // One set of data serves both requests, with the level for the boss panel and the
            // helper's id for the booster panel.
            Value init = Value::object();
            init.set("level", 16);
            init.set("helperId", "smash");
            Value data = Value::object();
            data.set("initObj", init);
            game::OpenPanelEvent e(type, data);
            app->dispatchEvent(e);
            shoot(type, 45);
            // Fifteen frames, half a second, follow for the closing to finish before the ground is
            // checked.
            game::Context::popUpManager()->closeAllPanels();
            groundAlone(type, 15);
        }
        // Level-start panels with their booster tutorial over them (32 is a time level).
        for (const auto& [levelNo, stepId] : {std::pair{8, "level8_1_moves"}, std::pair{32, "level32_1_time"}}) {
            game::OpenPanelEvent start(game::OpenPanelEvent::LEVEL_START_PANEL, Value::object());
            start.initObj = Value(levelNo);
            app->dispatchEvent(start);
            shoot("levelStart" + std::to_string(levelNo), 45);
            EXPECT_TRUE(game::Context::tutorialsModel()->isTutorialDisplayed(stepId));
            // The tutorial is taken down as well as the panel, because groundAlone accepts no
            // leftover pixel of either.
            game::Context::tutorialsModel()->breakTutorial();
            game::Context::popUpManager()->closeAllPanels();
            groundAlone(stepId, 15);
        }
        // Level 14 with the swap booster's tutorial over the in-game booster bar.
        manager->enqueueAtlases(game::Context::setupMap()->gameAtlases());
        manager->enqueueAtlases(game::Context::setupMap()->characterAtlases());
        // Still true from the first loading. Without the reset the wait below would end before its
        // first frame.
        done = false;
        manager->loadQueue([&done](double p) { done = done || p >= 1; });
        for (int i = 0; i < 60 && !done; ++i)
            native.runFrame(1.0 / 30);
        // The word list in whole first, so the level starts on the same frame on every run.
        useEnglishWordList();
        for (int i = 0; i < 300 && game::Context::dictionaryModel()->loading(); ++i)
            native.runFrame(1.0 / 30);
        core::ScreenEvent e = game::changeScreen(game::GameApp::GAME_SCREEN, game::PlayLevelRequest{14});
        app->dispatchEvent(e);
        shoot("level14", 150);
        EXPECT_TRUE(game::Context::tutorialsModel()->isTutorialDisplayed("level14_1_switch"));
        // Its next step: the path arrow over the two tiles to swap.
        game::TutorialEvent next(game::TutorialEvent::CLOSE_TUTORIAL);
        // Closing the first step brings up the next one of its chain, with no trigger of its own
        // sent from here.
        app->dispatchEvent(next);
        shoot("level14_swap", 30);
        EXPECT_TRUE(game::Context::tutorialsModel()->isTutorialDisplayed("level14_2_use"));
        game::Context::tutorialsModel()->breakTutorial();
        // Level 14 left: back on the map.
        game::Context::gameModel()->endGame(game::GameModel::END_EXIT);
        shoot("level14_left", 60);
        game::Context::popUpManager()->closeAllPanels();
        // The map's steps: level 2 after level 1, then the first level of the second zone.
        for (const auto& [won, next] : {std::pair{1, 2}, std::pair{10, 11}}) {
            // With one level won the map leads to level 2, with ten to level 11. The progress is
            // loaded before the map is asked for, so the map shows it.
            Value stars = Value::array();
            for (int i = 0; i < won; ++i)
                stars.push(2);
            Value record = Value::object();
            record.set("levelStars", stars);
            record.set("areas", Value::array({Value(1), Value(2)}));
            game::Context::userModel()->loadUserData(record);
            Value toMap = Value::object();
            toMap.set("screenName", game::GameApp::MAP_SCREEN);
            core::ScreenEvent m(core::ScreenEvent::CHANGE_SCREEN, toMap);
            app->dispatchEvent(m);
            // Waits up to 300 frames, 10 seconds, until the map exists and is visible, before
            // frames are counted for a picture.
            for (int i = 0; i < 300 && !(app->mapScreen() && app->mapScreen()->map() && app->mapScreen()->map()->visible()); ++i)
                native.runFrame(1.0 / 30);
            Value trigger = Value::object();
            trigger.set("trigger", "returnToMap");
            trigger.set("triggerValue", next);
            game::TutorialEvent back(game::TutorialEvent::TRIGGER_TUTORIAL, trigger);
            // Taken before the trigger is sent, so the pair of pictures tells the map's own look
            // from what the tutorial adds.
            shoot("mapPlain" + std::to_string(next), 15);
            app->dispatchEvent(back);
            shoot("map" + std::to_string(next), 45);
            EXPECT_TRUE(game::Context::tutorialsModel()->isPlaying()) << next;
            game::Context::tutorialsModel()->breakTutorial();
        }
        // From the map into level 44, with the shuffle's tutorial.
        Value stars = Value::array();
        // Forty-three won levels make 44 the next one.
        for (int i = 0; i < 43; ++i)
            stars.push(2);
        Value record = Value::object();
        record.set("levelStars", stars);
        game::Context::userModel()->loadUserData(record);
        core::ScreenEvent e44 = game::changeScreen(game::GameApp::GAME_SCREEN, game::PlayLevelRequest{44});
        app->dispatchEvent(e44);
        // The map let the game's atlases go: they load again first.
        for (int i = 0; i < 900 && !game::Context::tutorialsModel()->isPlaying(); ++i)
            native.runFrame(1.0 / 30);
        // Counted from the moment the tutorial plays and not from the request, so the time the
        // atlases take to load does not shift the picture.
        shoot("level44", 30);
        EXPECT_TRUE(game::Context::tutorialsModel()->isTutorialDisplayed("level44_1_shuffle"));
        game::Context::tutorialsModel()->breakTutorial();
        // The order matters: the application is disposed while its stage still exists, taken off
        // the stage and released. The queued disposals and the remaining animations are then
        // cleared before the native stage goes at the end of the pass.
        app->dispose();
        native.stage().removeChildren();
        app.reset();
        platform::DisplayObject::flushDisposals();
        native.juggler().purge();
    }
}

// The real post-level chain: closing the result panel of a won boss level opens the boss panel,
// whose close starts the next level's map tutorial.
TEST_F(UnlockPanelsTest, TheResultPanelOfAWonBossLevelLeadsToTheBossPanelAndTheMapTutorial)
{
    sixteenWon();
    Value result = Value::object();
    result.set("levelNo", 16);
    result.set("score", 900);
    result.set("stars", 3);
    result.set("ending", game::GameModel::END_SUCCESS);
    result.set("scoreDone", true);
    request(game::OpenPanelEvent::LEVEL_COMPLETE_PANEL, result, 1);
    // The panel for a completed level is found under this class too. The ending in the result
    // tells a win from a failure.
    auto resultPanel = popUps().getPanel<game::LevelFailedPanel>();
    ASSERT_NE(resultPanel, nullptr);
    resultPanel->closeButtonOf()->action({});
    // Time for the result panel to close and for the boss panel to open after it.
    step(1);
    auto boss = popUps().getPanel<game::BeatBossPanel>();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->initObj.get("level").toInt32(), 16);
    boss->closeButton()->action({});
    // A single entry, so closing the result panel did not send a trigger of its own. The map is
    // told once, after the last panel of the chain.
    EXPECT_EQ(returns, (std::vector<Value>{Value(17)}));
    EXPECT_TRUE(game::Context::tutorialsModel()->isTutorialDisplayed("level17_0_map"));
}

// The packaged boosters and tutorials line up: a booster is announced after the level before its
// tutorial, usable and offered on the tutorial's level, whose steps free it and give its price back.
TEST_F(UnlockPanelsTest, EveryBoosterIsAnnouncedThenTaughtOnTheFirstLevelItCanBeUsed)
{
    game::HelpersModel* helpers = game::Context::helpersModel();
    game::TutorialsModel* tutorials = game::Context::tutorialsModel();
    // Looks through the boosters offered before a level and those offered during it, each list cut
    // down to what the level's mode allows. Being in either is enough.
    auto offered = [helpers](const std::string& id, int level) {
        for (const auto& list : {helpers->preLevelHelpers(), helpers->inGameHelpers()})
            for (const auto& h : helpers->filterByMode(list, level))
                if (h && h->id() == id)
                    return true;
        return false;
    };
    auto stepOf = [tutorials](const std::string& id) -> std::shared_ptr<game::TutorialVO> {
        for (const auto& t : tutorials->tutorials())
            if (t && t->id.value_or("") == id)
                return t;
        return nullptr;
    };
    // An empty table would let the loop below pass without checking anything.
    ASSERT_FALSE(game::TutorialsModel::boosterTutorials().empty());
    for (const auto& b : game::TutorialsModel::boosterTutorials()) {
        SCOPED_TRACE(b.booster);
        const auto h = helpers->getHelper(b.booster);
        ASSERT_NE(h, nullptr);
        // minLevel is the last level without the booster: a tutorial on level 14 needs 13.
        EXPECT_EQ(h->minLevel, b.level - 1) << "usable from the tutorial's level on";
        EXPECT_TRUE(offered(b.booster, b.level)) << "offered in the tutorial level's mode";
        // The result panel of the level before announces it.
        game::LevelResult won;
        // A win on the level just before the tutorial's, made by hand. The facts are worked out
        // from it without opening a panel.
        won.levelNo = b.level - 1;
        won.ending = game::GameModel::END_SUCCESS;
        const auto facts = game::LevelFailedPanel::currentFacts(game::ViewsMap::view(), won);
        EXPECT_NE(std::find(facts.unlockedBoosters.begin(), facts.unlockedBoosters.end(), b.booster),
                  facts.unlockedBoosters.end());
        const auto free = stepOf(b.freeStep);
        ASSERT_NE(free, nullptr);
        // The step that makes the booster free has to be triggered by the tutorial's own level, or
        // the player would be taught on one level and given it on another.
        EXPECT_EQ(free->triggerValue.toInt32(), b.level);
        EXPECT_NE(stepOf(b.restoreStep), nullptr);
    }
}
