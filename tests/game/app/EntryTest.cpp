/*
 * Checks the layer between the platform and the game: GameBase fits the stage to the screen,
 * handles background, network and error callbacks and shows the splash, while Context installs its
 * settings and services into static hooks and takes them out again. The fixture puts a GameBase
 * over the shell's stage, juggler and app, with counters in place of the real effects. Tests that
 * end a run reset base first, then dispose and drop the app, and only then look at the hooks. A
 * new start() must follow in those tests, since the fixture's teardown comes after them.
 */
#include "game/ShellFixture.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/ScreensManager.h"
#include "core/managers/SoundsManager.h"
#include "core/events/ServiceErrorEvent.h"
#include "core/service/LogUtil.h"
#include "core/service/RemoteService.h"
#include "core/service/ServerQueue.h"
#include "core/ui/Button.h"
#include "core/ui/CustomCursor.h"
#include "core/ui/LinearProgress.h"
#include "core/ui/ToolTip.h"
#include "core/ui/TouchSheet.h"
#include "core/ui/TweenedTextField.h"
#include "core/ui/UiSettings.h"
#include "core/managers/LayersManager.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "game/GameBase.h"
#include "game/controller/LoadController.h"
#include "game/controller/SoundsMap.h"
#include "game/model/TutorialsModel.h"
#include "game/model/UserModel.h"
#include "game/view/alerts/NoLivesAlert.h"
#include "game/view/map/Map.h"
#include "game/view/game/Gem.h"
#include "game/view/panels/LocalesPanel.h"
#include "game/view/panels/SettingsPanel.h"
#include "platform/device/SwitchableDeviceStatus.h"
#include "platform/net/HttpClient.h"
#include "support/DevServerProcess.h"

#include <stdexcept>

using game::Context;
using game::GameBase;

namespace {

// One screen in pixels with the expected result: the orientation, the viewport, which is the whole
// screen, and the stage in design units.
struct FitRow {
    int w, h;
    bool landscape;
    int viewW, viewH, stageW, stageH;
};

} // namespace

TEST(GameBaseFit, DesignSizeKeepsTheShortSideAt768)
{
    const FitRow rows[] = {
        {600, 800, false, 600, 800, 768, 1024},   // 768 * 800 / 600
        {960, 640, true, 960, 640, 1152, 768},    // 768 * 960 / 640
        {768, 768, true, 768, 768, 768, 768},     // square counts as landscape
        {1080, 2340, false, 1080, 2340, 768, 1664}, // 1664.0 exactly
        {2340, 1080, true, 2340, 1080, 1664, 768},
        {750, 1334, false, 750, 1334, 768, 1366}, // 1366.0016 cut down
        {1366, 1024, true, 1366, 1024, 1024, 768}, // 1024.5 cut down
    };
    for (const auto& r : rows) {
        // The shorter side becomes 768 and the other is scaled by the same factor and cut to a
        // whole number. For 2340 by 1080 the height is the short side, so the width is 768 * 2340
        // / 1080 = 1664. A width equal to the height counts as landscape.
        const GameBase::Fit f = GameBase::fitScreen(r.w, r.h);
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
        EXPECT_EQ(f.landscape, r.landscape);
        EXPECT_EQ(f.viewWidth, r.viewW);
        EXPECT_EQ(f.viewHeight, r.viewH);
        EXPECT_EQ(f.stageWidth, r.stageW);
        EXPECT_EQ(f.stageHeight, r.stageH);
    }
}

class EntryTest : public ShellFixture {
protected:
    int closes = 0;
    platform::SwitchableDeviceStatus device{true};
    // Held by pointer so that a test can end it before the app, as a real shutdown does.
    std::unique_ptr<GameBase> base;

    void SetUp() override
    {
        ShellFixture::SetUp();
        GameBase::Host host;
        // The host keeps plain pointers to the stage, the juggler and the device, so these have to
        // outlive base.
        host.stage = stage.get();
        host.juggler = &juggler;
        host.device = &device;
        // The packaged folder wherever the program is run from (the default is relative).
        host.assets.root = assetsRoot;
        host.closeApp = [this] { ++closes; };
        base = std::make_unique<GameBase>(host);
        base->setRoot(app);
    }
    void TearDown() override
    {
        // Goes first, while the stage, the juggler and the app it works with still exist.
        base.reset();
        ShellFixture::TearDown();
    }
    // Moves only the juggler's clock, which the exit timer runs on.
    void advance(double seconds) { juggler.advanceTime(seconds); }
};

TEST_F(EntryTest, BackgroundMutesAndClosesAfter600SecondsReturnClearsTheTimer)
{
    auto* sounds = Context::soundsManager();
    base->onDeactivate();
    EXPECT_TRUE(sounds->isMute());
    EXPECT_TRUE(base->hasExitTimer());
    // One second short of the limit, so the timer is still waiting when the app comes back. The
    // ten seconds after the return would carry a leftover timer past 600.
    advance(599);
    base->onActivate();
    EXPECT_FALSE(sounds->isMute());
    EXPECT_FALSE(base->hasExitTimer());
    advance(10);
    EXPECT_EQ(closes, 0) << "coming back after 599 s keeps the app";

    base->onDeactivate();
    advance(300);
    // At 300 s the count begins again. After 599 s more, 899 s have passed since the first
    // deactivation, so a first timer still running would have closed the app. Another 1.5 s brings
    // the second one to 600.5 s and it fires once.
    base->onDeactivate(); // counted again from the second one
    advance(599);
    EXPECT_EQ(closes, 0);
    advance(1.5);
    EXPECT_EQ(closes, 1) << "exactly one timer, from the second deactivation";
    EXPECT_FALSE(base->hasExitTimer());
}

TEST_F(EntryTest, ResizeFitsTheStageAndAnnouncesIt)
{
    int resizes = 0;
    Context::dispatcher()->addEventListener(core::ScreenEvent::RESIZE, [&](platform::Event&) { ++resizes; }, this);
    // The short side, 640, becomes 768, so the width is 768 * 960 / 640 = 1152. The viewport stays
    // in screen pixels, while the stage and the align helper must both have the design size.
    base->onResize(960, 640);
    EXPECT_EQ(stage->stageWidth(), 1152);
    EXPECT_EQ(stage->stageHeight(), 768);
    EXPECT_EQ(core::AlignUtil::STAGE_WIDTH(), 1152);
    EXPECT_EQ(core::AlignUtil::STAGE_HEIGHT(), 768);
    EXPECT_EQ(base->viewPort().width, 960);
    EXPECT_EQ(base->viewPort().height, 640);
    EXPECT_EQ(resizes, 1);
    // The listener captures a local counter by reference, so it has to go before the test returns.
    Context::dispatcher()->removeListenersOf(this);
}

TEST_F(EntryTest, RegainedNetworkSendsTheStoredQueueOfAnIdentifiedPlayerOnly)
{
    auto* queue = Context::serverQueue();
    auto* user = Context::userModel();
    bool online = false;
    reachable = [&] { return online; };
    game::Context::gameSettings()->mobileSimulator = false; // the device's reachability counts
    // Reads the mark on the first queued call that shows it was sent and awaits its answer. It is
    // meaningful only while the queue holds a call.
    auto pending = [&] { return queue->calls().get(0).get("pendingAnswer").toBoolean(); };

    user->setFacebookId(Context::UNIDENTIFIED_ACCOUNT);
    queue->enqueueCall("UserService", "saveScore", platform::Value::array());
    ASSERT_TRUE(queue->hasCallsInQueue());
    online = true;
    // Two separate things are switched: online is what the app reads when it asks, and the device
    // announces the change. It goes off first so that the return is a real change.
    device.setReachable(false);
    device.setReachable(true);
    EXPECT_FALSE(pending()) << "an unidentified player's queue waits";

    // Another identity: the former one's call stays in its own record, not in this queue.
    user->setFacebookId("1001");
    EXPECT_FALSE(queue->hasCallsInQueue());
    game::Context::serviceSettings()->username = "1001";
    // The call is queued without a network, so it stays unsent and the later mark can only come
    // from the regained connection.
    online = false;
    queue->enqueueCall("UserService", "saveScore", platform::Value::array({1}));
    online = true;
    // The app would already find the network reachable here, so this shows that an announced loss
    // does not trigger the sending by itself.
    device.setReachable(false);
    EXPECT_FALSE(pending()) << "losing the network sends nothing";
    device.setReachable(true);
    EXPECT_TRUE(pending()) << "the stored queue went out";
}

TEST_F(EntryTest, UncaughtErrorsArePostedOnlyOnceTheLogEndpointIsKnown)
{
    // The record is built from the exception's real type, so the name is the concrete
    // std::out_of_range and not its base class. A thrown value that is no exception, like 42
    // below, gives undefined, which is different from a record with empty fields.
    const platform::Value record = GameBase::errorRecord(std::make_exception_ptr(std::out_of_range("index 9")));
    EXPECT_EQ(record.get("type").toString(), "Uncaught Error");
    EXPECT_EQ(record.get("name").toString(), "std::out_of_range");
    EXPECT_EQ(record.get("error").toString(), "index 9");
    EXPECT_TRUE(record.get("stack").isNull());
    EXPECT_TRUE(GameBase::errorRecord(std::make_exception_ptr(42)).isUndefined()) << "not an error: no record";
    // Without an endpoint the error is swallowed; nothing throws.
    EXPECT_NO_THROW(base->errorsHandler(std::make_exception_ptr(std::runtime_error("boom"))));
}

TEST_F(EntryTest, ContextLeavesNoDispatcherBehind)
{
    EXPECT_EQ(core::RemoteService::GLOBAL_ERROR_DISPATCHER(), Context::dispatcher());
    // A button kept past the locator: its press must not reach the sound player that went.
    auto kept = std::make_shared<core::Button>(platform::Texture::fromPixels(10, 10, std::vector<uint32_t>(100, ~0u)));
    // Checked beforehand so that the null expected later is known to be a change made by the
    // teardown.
    ASSERT_NE(core::Button::DEFAULT_SOUNDS_MANAGER(), nullptr);
    // The order matters: base works with the app and goes first, the app is disposed of and taken
    // off the stage, and dropping the fixture's pointer then ends the run together with its
    // Context.
    base.reset();
    app->dispose();
    stage->removeChildren();
    app.reset();
    EXPECT_EQ(core::RemoteService::GLOBAL_ERROR_DISPATCHER(), nullptr);
    EXPECT_EQ(core::Button::DEFAULT_SOUNDS_MANAGER(), nullptr);
    EXPECT_EQ(core::ToolTip::DEFAULT_PARENT(), nullptr);
    EXPECT_EQ(core::CustomCursor::CURSORS_LAYER(), nullptr);
    EXPECT_FALSE(core::UiSettings::current().setSystemPointerVisible);
    EXPECT_FALSE(core::ToolTip::DEFAULT_SCALE9_TEXTURE()) << "the tooltip back is the locator's atlas texture";
    stage->addChild(kept);
    // The button is 10 by 10, so a press at 5, 5 hits it and goes through the sound path with no
    // manager installed.
    stage->touchProcessor().down(1, 5, 5);
    stage->touchProcessor().up(1, 5, 5);
    stage->removeChildren();
    // Starts a fresh run, so that the fixture's teardown has an app to take down.
    start(768, 1024);
}

TEST_F(EntryTest, TheLocatorsSettingsGoWithItAndTheNextStartsFromTheGamesOwn)
{
    std::vector<std::string> errors;
    // Each listener notes which run it belongs to. The label is captured by value because the
    // parameter ends with this call, while the list is shared by reference.
    auto listen = [&](const std::string& run) {
        Context::dispatcher()->addEventListener(core::ServiceErrorEvent::SERVICE_CALL_ERROR,
                                                [&errors, run](platform::Event&) { errors.push_back(run); }, this);
    };
    // Goes through the static service hook and not through Context, so it reaches whichever
    // dispatcher is installed at the moment, or none.
    auto raise = [] { core::RemoteService::raiseServiceError(core::ServiceErrorEvent::SERVICE_CALL_ERROR, {}); };
    listen("first");
    raise();
    // The first run changes its settings, as the game data and the player's run may.
    Context::gameSettings()->tutorialsEnabled = false;
    Context::gameSettings()->mapLocks = false;
    Context::layoutSettings()->designSize = platform::Point{10, 20};
    // Different from both the game's own value, 0, and what the test later expects, so a setting
    // carried over into the next run would show.
    Context::serviceSettings()->maxRetries = 7;
    // Kept for its address only; after the teardown it is compared but not dereferenced.
    const core::ServiceSettings* firstService = Context::serviceSettings();

    base.reset();
    app->dispose();
    stage->removeChildren();
    app.reset();
    EXPECT_EQ(Context::serviceSettings(), nullptr);
    EXPECT_FALSE(core::ServiceSettings::Installed::installed());
    EXPECT_FALSE(core::LayoutSettings::Installed::installed());
    EXPECT_FALSE(game::GameSettings::Installed::installed());
    // Nothing reaches the dispatcher that went; every reader is back on the defaults.
    raise();
    EXPECT_EQ(errors, std::vector<std::string>{"first"});
    // With nothing installed, current() still returns an object to read from, and it must not be
    // the one that went.
    EXPECT_NE(&core::ServiceSettings::current(), firstService);
    EXPECT_FALSE(core::RemoteService::GUEST_GETTER());
    EXPECT_EQ(core::RemoteService::buildHeader().get("isGuest"), platform::Value(false));
    // Compared with a freshly made settings object rather than a literal, so changing a default
    // does not break the test.
    EXPECT_EQ(core::ServerQueue::MAX_RETRY_NO(), core::ServiceSettings{}.maxRetries);
    EXPECT_FALSE(core::LayoutManager::DEFAULT_LAYOUT_SIZE());
    EXPECT_EQ(core::LayoutManager::getDefaultLayoutSize(false), platform::Point(0, 0));
    EXPECT_EQ(core::AlignUtil::ROUND_COORDINATES(), core::LayoutSettings{}.alignRounds);
    EXPECT_EQ(game::TutorialsModel::TUTORIALS_ENABLED(), game::GameSettings{}.tutorialsEnabled);
    EXPECT_TRUE(game::LocalesPanel::SUPPORTED_LOCALES().empty());
    EXPECT_FALSE(game::NoLivesAlert::shouldShowPromotion()) << "the hook reached the locator's models";
    EXPECT_EQ(game::SoundsMap::MUSIC_VOLUME(), game::GameSettings{}.musicVolume);

    // The next locator starts from the game's values, not from what the first one was left with.
    start(768, 1024);
    listen("second");
    raise();
    // Exactly one new entry: the second run hears its own error, and no listener of the first
    // answers again.
    EXPECT_EQ(errors, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(game::TutorialsModel::TUTORIALS_ENABLED());
    EXPECT_TRUE(game::Map::ENABLE_LOCKS());
    EXPECT_EQ(core::LayoutManager::getDefaultLayoutSize(false), platform::Point(768, 1024));
    // The game sets 0 at start-up, so neither the 7 of the first run nor the bare default is
    // acceptable.
    EXPECT_EQ(core::ServerQueue::MAX_RETRY_NO(), 0);
    EXPECT_TRUE(game::NoLivesAlert::shouldShowPromotion());
    Context::dispatcher()->removeListenersOf(this);
}

TEST_F(EntryTest, StartUpTuningsAreInForce)
{
    core::LayersManager* layers = Context::layersManager();
    EXPECT_EQ(core::RemoteService::GLOBAL_ERROR_DISPATCHER(), Context::dispatcher());
    EXPECT_TRUE(core::RemoteService::GUEST_GETTER());
    EXPECT_EQ(core::ServerQueue::MAX_RETRY_NO(), 0);
    EXPECT_FALSE(core::ServerQueue::SHOW_CALL_FAILED_ERROR());
    // The dialogs' dimming and sounds, the button sound, the counters' and bars' pace, the music
    // volume, the settings panel's switches, the languages, the map's drag, the hover tooltips,
    // the loading policy, the currency of prizes and the rating bonus and the first run's account
    // are tested by what they do, in StartUpTuningsTest.
    ASSERT_TRUE(core::LayoutManager::DEFAULT_LAYOUT_SIZE());
    // The default size is stored in its landscape form, 1024 by 768; asking
    // getDefaultLayoutSize(false) for the same setting gives 768 by 1024.
    EXPECT_EQ(core::LayoutManager::DEFAULT_LAYOUT_SIZE().value().x, 1024);
    EXPECT_EQ(core::LayoutManager::DEFAULT_LAYOUT_SIZE().value().y, 768);
    EXPECT_EQ(core::CustomCursor::CURSORS_LAYER(), layers->getLayer(core::LayersManager::TOP_LAYER));
    EXPECT_TRUE(core::AlignUtil::ROUND_COORDINATES());
    EXPECT_EQ(game::Gem::GEM_SLOT_SIZE.x, 78);
    EXPECT_EQ(game::Gem::GEM_SLOT_SIZE.y, 78);
    EXPECT_EQ(game::UserModel::MERGE_GUEST_CURRENCY(), "coins");
}

// Adds a real local server and an HTTP client to the fixture, for the one path where an error
// leaves the app.
class EntryLogTest : public EntryTest {
protected:
    testsupport::DevServerProcess server;
    platform::HttpClient client;

    void SetUp() override
    {
        // Shared before the app starts and withdrawn only after it has ended, so the app finds the
        // same client for its whole life and no pointer to this member remains afterwards.
        platform::HttpClient::setShared(&client);
        EntryTest::SetUp();
    }
    void TearDown() override
    {
        EntryTest::TearDown();
        platform::HttpClient::setShared(nullptr);
    }
};

TEST_F(EntryLogTest, AnEscapedErrorIsPostedWithTheCurrentPlayerOnceTheEndpointIsKnown)
{
    base->errorsHandler(std::make_exception_ptr(std::runtime_error("before the login reply")));
    // An active count of zero straight after the call shows that no request was even begun.
    EXPECT_EQ(client.activeCount(), 0u) << "swallowed while the endpoint is unknown";

    Context::serviceSettings()->remoteLoggingEndpoint = server.base() + "/log";
    Context::userModel()->setFacebookId("4242");
    base->errorsHandler(std::make_exception_ptr(std::logic_error("bad state")));
    // Requests move only while the client is pumped, so the server's list is complete once none is
    // active.
    testsupport::pumpUntil(client, [&] { return client.activeCount() == 0; });
    auto posts = server.posts("/log");
    // A single post also proves that the earlier error was discarded and not saved up until the
    // endpoint became known.
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]["userId"], "4242");
    // The "log" field is itself JSON text inside the JSON body, so it has to be parsed a second
    // time.
    const auto logged = nlohmann::json::parse(posts[0]["log"].get<std::string>());
    EXPECT_EQ(logged["type"], "Uncaught Error");
    EXPECT_EQ(logged["name"], "std::logic_error");
    EXPECT_EQ(logged["error"], "bad state");
    EXPECT_TRUE(logged["stack"].is_null());
}

TEST(GameBaseBeforeContext, LifecycleTouchesOnlyTheTimerAndResizeSendsNothing)
{
    // The test needs a state without any Context, so it uses no fixture and fails at once if an
    // earlier test left one behind.
    ASSERT_FALSE(Context::hasInstance());
    platform::Juggler juggler;
    auto stage = std::make_shared<platform::Stage>(768, 1024);
    int closes = 0;
    GameBase::Host host;
    host.stage = stage.get();
    host.juggler = &juggler;
    host.closeApp = [&] { ++closes; };
    GameBase base(host);
    base.onResize(600, 800);
    EXPECT_EQ(stage->stageWidth(), 768);
    EXPECT_EQ(stage->stageHeight(), 1024);
    base.onDeactivate();
    // There is no queue to send without a Context, so the call has to return without reaching for
    // one.
    base.onNetworkChanged(true);
    // Reaching 600 s exactly is enough for the timer to fire, even when the time passes in a
    // single advance.
    juggler.advanceTime(600);
    EXPECT_EQ(closes, 1);
    base.onActivate();
    EXPECT_FALSE(base.hasExitTimer());
}

TEST_F(EntryTest, TheSplashFollowsResizesUntilStartAppAndNeverReturns)
{
    base->onResize(960, 640);
    const auto splash = base->preloading();
    ASSERT_TRUE(splash) << "the packaged splash picture is shown";
    EXPECT_EQ(splash->parent(), stage.get());
    // The free width is halved and cut to a whole number, which keeps the picture on full design
    // units. The stage is 1152 wide for a 960 by 640 screen.
    EXPECT_EQ(splash->x(), static_cast<int>((1152 - splash->width()) / 2));
    base->onResize(600, 800);
    // A 600 by 800 screen gives a stage 1024 high, so the position has to be worked out again from
    // the new height.
    EXPECT_EQ(splash->y(), static_cast<int>((1024 - splash->height()) / 2)) << "re-centred";
    base->onStart();
    EXPECT_FALSE(base->preloading());
    // The splash must have left the stage too; letting go of the pointer alone would leave the
    // picture over the game.
    EXPECT_EQ(splash->parent(), nullptr);
    // Resizing is what placed the splash before, so it is tried once more after the start to show
    // that it does not create a new one.
    base->onResize(960, 640);
    EXPECT_FALSE(base->preloading()) << "nothing brings it back";
}
