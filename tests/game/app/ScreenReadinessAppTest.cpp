// The conditions a script's "until" lines wait on, read from the running app through its real
// start-up: a screen is ready only once it can be played, a dialog only once it is done opening.
#include "game/JourneyFixture.h"

#include "core/service/ServerQueue.h"
#include "game/controller/ScreenReadiness.h"
#include "game/view/panels/TutorialPanel.h"

namespace {

using ScreenReadinessAppTest = JourneyFixture;

TEST_F(ScreenReadinessAppTest, ScreensAndDialogsAreReadyWhenTheyCanBeTouched)
{
    using game::ScreenReadiness;
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    game::MobileLoadController loader;
    useServer(server);
    loader.initLoadingChain();
    // The start screen is shown long before its buttons, which wait for the server's answer.
    ASSERT_TRUE(run([] { return currentScreen() == game::GameApp::START_SCREEN; }));
    EXPECT_FALSE(ScreenReadiness::condition("screen startScreen").value());
    ASSERT_TRUE(run([] { return ScreenReadiness::condition("screen startScreen").value(); }));
    EXPECT_NE(game::Context::root()->startScreen()->playButton(), nullptr);
    EXPECT_FALSE(ScreenReadiness::condition("screen gameScreen").value());
    EXPECT_TRUE(ScreenReadiness::condition("no panel LocalesPanel").value());

    // The language panel: open only once its opening is over.
    press(*game::Context::root()->startScreen()->playButton());
    auto locales = [this] { return panel<game::LocalesPanel>(); };
    ASSERT_TRUE(run([&] { return locales() != nullptr; }, 100));
    EXPECT_FALSE(ScreenReadiness::condition("no panel LocalesPanel").value());
    if (locales()->openTransition && !locales()->openTransition->isComplete()) {
        EXPECT_FALSE(ScreenReadiness::condition("panel LocalesPanel").value()) << "still opening";
    }
    ASSERT_TRUE(run([] { return ScreenReadiness::condition("panel LocalesPanel").value(); }, 100));
    EXPECT_TRUE(locales()->ready);
    EXPECT_FALSE(ScreenReadiness::condition("panel LevelStartPanel").value());

    // Level 1: the game screen once its board takes a word.
    press(*locales()->selectButton());
    ASSERT_TRUE(run([] { return ScreenReadiness::condition("screen gameScreen").value(); }, 900));
    ASSERT_NE(board(), nullptr);
    EXPECT_TRUE(game::Context::gameModel()->started());
    EXPECT_FALSE(board()->locked());
    EXPECT_TRUE(ScreenReadiness::condition("no panel LocalesPanel").value());
    EXPECT_FALSE(ScreenReadiness::condition("screen startScreen").value());

    // Its first tutorial step: shown only once done appearing, and only under its own id.
    ASSERT_TRUE(run([] { return game::Context::tutorialsModel()->isTutorialDisplayed("level1_1_spellHoriz"); }, 600));
    const auto* step = game::Context::tutorialsModel()->tutorialPanel();
    ASSERT_NE(step, nullptr);
    if (step->openTransition && !step->openTransition->isComplete()) {
        EXPECT_FALSE(ScreenReadiness::condition("tutorial level1_1_spellHoriz").value()) << "still appearing";
    }
    ASSERT_TRUE(run([] { return ScreenReadiness::condition("tutorial level1_1_spellHoriz").value(); }, 100));
    EXPECT_FALSE(ScreenReadiness::condition("tutorial level1_2_stars").value());

    // The queue: not empty from a call's enqueueing until the server has answered it.
    auto& queue = *game::Context::serverQueue();
    ASSERT_TRUE(run([] { return ScreenReadiness::condition("queue empty").value(); }, 300));
    queue.enqueueCall("UserService", "removeCoins", platform::Value::array({platform::Value(0)}));
    EXPECT_FALSE(ScreenReadiness::condition("queue empty").value());
    ASSERT_TRUE(run([&] { return queue.isBatchInFlight(); }, 30));
    EXPECT_FALSE(ScreenReadiness::condition("queue empty").value()) << "sent, not answered";
    ASSERT_TRUE(run([] { return ScreenReadiness::condition("queue empty").value(); }, 300));
    EXPECT_FALSE(queue.hasCallsInQueue());

    // What the app does not know is none, so a script stops there rather than wait for ever.
    for (const char* unknown : {"", "screen", "panel NoSuchPanel", "no panel NoSuchPanel", "sunrise", "panel ",
                                "tutorial level1_9_noSuchStep", "queue", "queue full"})
        EXPECT_FALSE(ScreenReadiness::condition(unknown).has_value()) << unknown;
}

} // namespace
