#include "game/ShellFixture.h"

#include "core/managers/AnimationsManager.h"
#include "core/managers/LayersManager.h"
#include "core/managers/SoundsManager.h"
#include "core/managers/StorageManager.h"
#include "game/controller/DebugData.h"
#include "game/controller/LoadController.h"
#include "game/controller/LoadServices.h"
#include "game/controller/ScreenReadiness.h"
#include "game/controller/ViewsMap.h"
#include "game/model/DictionaryModel.h"
#include "game/view/effects/ExternalAnimation.h"
#include "game/view/alerts/ServerErrorAlert.h"
#include "support/TestDir.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <stdexcept>

using game::Context;
using game::LoadController;
using game::SetupMap;
using platform::Value;

namespace {
// Counts the writes that reach the file.
class CountingStorage : public core::StorageManager {
public:
    int flushes = 0;
    void flushData() override
    {
        if (!isFlushingSuspended())
            ++flushes;
    }
};
} // namespace

TEST(LoadControllerFlushing, ResumedAfterTheBulkWorkEvenWhenItThrows)
{
    CountingStorage storage;
    EXPECT_THROW(LoadController::withFlushingSuspended(storage,
                                                       [&] {
                                                           storage.flushData();
                                                           EXPECT_TRUE(storage.isFlushingSuspended());
                                                           throw std::runtime_error("bad section");
                                                       }),
                 std::runtime_error);
    EXPECT_FALSE(storage.isFlushingSuspended());
    const int afterResume = storage.flushes;
    storage.flushData();
    EXPECT_EQ(storage.flushes, afterResume + 1);
}

class OnlinePingTest : public ShellFixture {};

TEST_F(OnlinePingTest, OnlyAPositivePeriodStartsThePing)
{
    LoadController& loader = *Context::loadController();
    const std::vector<std::pair<const char*, Value>> refused = {
        {"missing", Value()},
        {"zero", Value(0)},
        {"negative", Value(-5)},
        {"text", Value("300")},
        {"not a number", Value(std::numeric_limits<double>::quiet_NaN())},
    };
    int sent = 0;
    for (const auto& [name, period] : refused) {
        Value config = Value::object();
        if (!period.isUndefined())
            config.set("ONLINE_USER_PING", period);
        EXPECT_FALSE(loader.startOnlinePing(config, [&] { ++sent; })) << name;
        EXPECT_FALSE(loader.isPinging()) << name;
    }
    step(2);
    EXPECT_EQ(sent, 0);
    Value config = Value::object();
    config.set("ONLINE_USER_PING", 2);
    EXPECT_TRUE(loader.startOnlinePing(config, [&] { ++sent; }));
    step(4.1);
    EXPECT_EQ(sent, 2);
}

TEST_F(OnlinePingTest, AtlasAndFilePathsOfTheBuild)
{
    const SetupMap& setup = *Context::setupMap();
    const auto common = setup.commonAtlases();
    ASSERT_EQ(common.size(), 1u);
    EXPECT_EQ(common[0].name, "common");
    EXPECT_EQ(common[0].texture, "/assets/graphics/mobile/common.atf");
    EXPECT_EQ(common[0].xml, "/assets/graphics/mobile/common.xml");
    EXPECT_EQ(setup.prepareAtlases({"common"}, "jpg")[0].texture, "/assets/graphics/mobile/common.jpg");
    EXPECT_EQ(setup.prepareImages({"map1-3"}, "atf")[0], "/assets/graphics/mobile/map1-3.atf");
    EXPECT_EQ(setup.prepareImages({"map1-3"})[0], "/assets/graphics/mobile/map1-3.jpg");
    EXPECT_TRUE(setup.prepareAtlases({}).empty());
    EXPECT_EQ(SetupMap::getDictionaryFile("nb"), "/assets/nb_dict.bin");
    EXPECT_EQ(SetupMap::dataFile(), "/assets/mobileData.bin");
    EXPECT_EQ(setup.characterAtlases()[0].name, "fairyAnim");
    EXPECT_EQ(setup.getMapSections(0), 15);
    EXPECT_EQ(setup.getMapOrientation(0), "leftToRight");
    EXPECT_EQ(setup.getGameBackground(999), "");
}

class SetupMapSettings : public ShellFixture {
protected:
    // Starts the app anew with the keys of the settings file, as main hands them in.
    std::string restartWith(const std::string& file)
    {
        keys = game::BuildKeys::load(file);
        TearDown();
        start(768, 1024);
        std::string refused;
        for (const std::string& line : keys.errors)
            refused += line + "\n";
        return refused;
    }
};

TEST_F(SetupMapSettings, KeysComeFromTheFileThenTheEnvironmentWithDevelopmentDefaults)
{
    const testsupport::TestDir dir;
    const std::string file = dir.file("settings_test.json");
    {
        std::ofstream out(file);
        out << R"({"secretKey": "00112233445566778899aabbccddeeff", "testFbId": "777"})";
    }
    ::setenv("WORDGAME_TEST_FBID", "888", 1);
    EXPECT_EQ(restartWith(file), "");
    ::unsetenv("WORDGAME_TEST_FBID");
    EXPECT_EQ(Context::setupMap()->keys.secretKey, "00112233445566778899aabbccddeeff");
    EXPECT_EQ(game::DebugData::FBID(), "888");
    EXPECT_EQ(Context::setupMap()->keys.facebookAppId.size(), 15u);
    EXPECT_EQ(game::DebugData::TOKEN().size(), 34u);

    {
        std::ofstream out(file);
        out << "{not json 00112233";
    }
    const std::string error = restartWith(file);
    EXPECT_NE(error, "");
    EXPECT_EQ(error.find("00112233"), std::string::npos) << "an error never quotes the file's values";
    EXPECT_EQ(Context::setupMap()->keys.secretKey, "5f2b8c0e9a1d4e7b3c6f8a0d2e4b6c8a") << "the dev server's key";
    // The next app starts with its own keys: nothing of this one's stays behind.
    keys = {};
    TearDown();
    EXPECT_EQ(game::DebugData::FBID(), game::BuildKeys::DEV_TEST_FBID);
}

class DictionaryWiringTest : public ShellFixture {};

TEST_F(DictionaryWiringTest, AWordListThatCannotBeLoadedRaisesTheFatalDictionaryError)
{
    loadAtlases(Context::setupMap()->commonAtlases());
    useAssets(assetsRoot + "/missing");
    dictionary().loadData("ro");
    step(0.5);
    auto alert = popUps().getPanel<game::ServerErrorAlert>();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isFatal());
    EXPECT_EQ(alert->initObj.get("error").toString(), "alert_serverError_dictionary");
}

// The locator owns the app's word lists and hands that one to the loading chain and the views; an
// app that ends while its list is coming in leaves nothing to the next one, whose list starts
// empty and comes in on its own.
TEST_F(DictionaryWiringTest, EachAppHasItsOwnWordListsHandedToTheChainAndTheViews)
{
    game::DictionaryModel* first = Context::dictionaryModel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(game::ViewsMap::view().models.dictionary, first);
    game::LoadServices chain = game::LoadServices::fromContext();
    ASSERT_TRUE(chain.loadDictionary);
    chain.loadDictionary("ro");
    EXPECT_EQ(first->currentLanguage(), "ro");
    step(2.0 / 30);
    ASSERT_TRUE(first->loading()) << "the Romanian list comes in over more frames than that";

    // The app goes with its list half in; its frames stay on the juggler the next app shares.
    app->dispose();
    stage->removeChildren();
    app.reset();
    platform::DisplayObject::flushDisposals();
    start(768, 1024);
    game::DictionaryModel& next = dictionary();
    EXPECT_EQ(next.currentLanguage(), "");
    EXPECT_FALSE(next.loading());
    EXPECT_FALSE(next.isWordExists("CASĂ"));
    step(1);
    EXPECT_EQ(next.currentLanguage(), "") << "the last app's frames found nobody";
    game::LoadServices::fromContext().loadDictionary("en");
    for (int i = 0; i < 300 && next.loading(); ++i)
        step(1.0 / 30);
    ASSERT_FALSE(next.loading());
    EXPECT_TRUE(next.isWordExists("HOUSE"));
    EXPECT_FALSE(next.isWordExists("CASĂ"));
}

// Each app reads the game's files from the folder its machine names, its sound player too, and
// a folder one app used is not the next one's: two apps one after the other, on two folders.
class MachineWiringTest : public ShellFixture {};

TEST_F(MachineWiringTest, EachAppReadsTheFolderItsMachineNames)
{
    const testsupport::TestDir dir;
    const std::string packaged = assetsRoot;
    std::filesystem::create_directories(dir.path() / "sounds/Sounds");
    std::ofstream(dir.path() / "config.json") << R"({"apiPath": "http://own"})";
    std::ofstream(dir.path() / "sounds/Sounds/index.json") << R"({"sounds": {}})";
    auto config = [this] {
        std::string text = "none";
        Context::assetsManager()->loadData("/assets/config.json", [&](core::AssetsManager::Loader& l) { text = l.text(); });
        step(0.1);
        return text;
    };
    for (const std::string& root : {dir.path().string(), packaged, dir.path().string()}) {
        SCOPED_TRACE(root);
        ShellFixture::TearDown();
        machineSetup = [root](Context::Machine& m) { m.assets.root = root; };
        start(768, 1024);
        EXPECT_EQ(Context::assetsManager()->settings().root, root);
        const bool own = root != packaged;
        EXPECT_EQ(config().find("http://own") != std::string::npos, own);
        loadAtlases(Context::setupMap()->commonAtlases());
        EXPECT_EQ(Context::assetsManager()->hasAtlases(Context::setupMap()->commonAtlases()), !own);
        // The packaged sound package has sounds, the test's folder an empty one.
        bool loaded = false;
        Context::soundsManager()->loadSoundsPackage("/assets/sounds/Sounds", [&] { loaded = true; });
        EXPECT_TRUE(loaded);
        EXPECT_EQ(Context::soundsManager()->getSound("buttonSound") != nullptr, !own);
    }
}

// The app's sound player reads its files through the app's assets manager: the folder the manager
// reads is the player's too, whichever it is.
TEST_F(MachineWiringTest, TheSoundPlayerReadsTheFolderOfTheAppsAssetsManager)
{
    const testsupport::TestDir dir;
    std::filesystem::create_directories(dir.path() / "sounds/Sounds");
    std::ofstream(dir.path() / "sounds/Sounds/index.json") << R"({"sounds": {}})";
    const std::string packaged = assetsRoot;
    for (const std::string& root : {dir.path().string(), packaged}) {
        SCOPED_TRACE(root);
        useAssets(root); // the running app's manager reads another folder
        bool loaded = false;
        Context::soundsManager()->loadSoundsPackage("/assets/sounds/Sounds", [&] { loaded = true; });
        EXPECT_TRUE(loaded);
        EXPECT_EQ(Context::soundsManager()->getSound("buttonSound") != nullptr, root == packaged);
    }
}

// The views lay out on the stage of their own app, as the native root sizes it: two apps one after
// the other on stages of different shapes each see their own, a resize shows at once, and with no
// app left the stage is the one of no app.
TEST_F(MachineWiringTest, EachAppLaysOutOnItsOwnStage)
{
    for (const auto& [w, h] : {std::pair{768, 1365}, std::pair{1365, 768}, std::pair{800, 800}}) {
        ShellFixture::TearDown();
        start(w, h);
        EXPECT_EQ(core::AlignUtil::screenSize(), platform::Point(static_cast<float>(w), static_cast<float>(h)));
        stage->setStageSize(h, w);
        EXPECT_EQ(core::AlignUtil::STAGE_WIDTH(), h) << "turned";
        EXPECT_EQ(core::AlignUtil::STAGE_HEIGHT(), w);
    }
    ShellFixture::TearDown();
    EXPECT_EQ(core::AlignUtil::screenSize(), platform::Point(760, 700));
}

// The animation files over the display are each app's own: one still playing when its app ends
// goes with that app (its callback never runs), the next app's top layer and readiness show none
// of it, and the next app plays its own to the end.
TEST_F(MachineWiringTest, AnAnimationFileGoesWithItsAppAndTheNextAppPlaysItsOwn)
{
    const auto shown = [] { return game::ScreenReadiness::condition("animation poisonExplosion").value_or(false); };
    const auto topLayer = [] { return Context::layersManager()->getLayer(core::LayersManager::TOP_LAYER); };
    int firstEnded = 0, secondEnded = 0;
    std::weak_ptr<game::ExternalAnimation> first;
    for (int* ended : {&firstEnded, &secondEnded}) {
        SCOPED_TRACE(ended == &firstEnded ? "first app" : "second app");
        EXPECT_FALSE(shown());
        EXPECT_EQ(topLayer()->numChildren(), 0);
        loadAtlases(Context::setupMap()->gameAtlases());
        Context::animationsManager()->addTextureAtlases(std::vector<std::string>{"game"}); // as the game screen does
        const auto* views = Context::get<game::ViewsMap::Shared>();
        ASSERT_NE(views, nullptr);
        ASSERT_NE(views->animationFiles, nullptr);
        std::weak_ptr<game::ExternalAnimation> blast =
            views->animationFiles->create(juggler, "poisonExplosion", {0, 0}, true, [ended] { ++*ended; });
        for (int i = 0; i < 60 && !shown(); ++i)
            step(1.0 / 30);
        ASSERT_TRUE(shown()) << "the file loaded and plays";
        EXPECT_EQ(topLayer()->numChildren(), 1);
        if (ended == &firstEnded) {
            first = blast;
            ShellFixture::TearDown();
            EXPECT_TRUE(first.expired()) << "ended with its app";
            EXPECT_EQ(firstEnded, 0);
            start(768, 1024);
        }
    }
    for (int i = 0; i < 300 && secondEnded == 0; ++i)
        step(1.0 / 30);
    EXPECT_EQ(secondEnded, 1);
    EXPECT_EQ(firstEnded, 0);
    EXPECT_FALSE(shown());
    EXPECT_EQ(topLayer()->numChildren(), 0);
}

// The board's pictures and sounds are each app's: a tile's lookups kept past its app find nothing
// (never the freed managers of that app), and the next app's board gets lookups of its own.
TEST_F(MachineWiringTest, EachAppsBoardTakesItsPicturesFromItsOwnManagers)
{
    loadAtlases(Context::setupMap()->gameAtlases());
    const game::spGameAssets kept = game::ViewsMap::view().gameAssets; // as every view is handed
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getTexture("gems/glow"), Context::assetsManager()->getTexture("gems/glow"));
    ASSERT_NE(kept->getTexture("gems/glow"), nullptr);
    ShellFixture::TearDown();
    EXPECT_EQ(kept->getTexture("gems/glow"), nullptr) << "the ended app's lookups find nothing";
    kept->playSound("select");
    EXPECT_EQ(kept->createArmature("hammerAnim"), nullptr);

    start(768, 1024);
    const game::spGameAssets next = game::ViewsMap::view().gameAssets;
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, kept);
    EXPECT_EQ(next->getTexture("gems/glow"), nullptr) << "not loaded in this app yet";
    loadAtlases(Context::setupMap()->gameAtlases());
    EXPECT_NE(next->getTexture("gems/glow"), nullptr);
    EXPECT_EQ(kept->getTexture("gems/glow"), nullptr);
}
