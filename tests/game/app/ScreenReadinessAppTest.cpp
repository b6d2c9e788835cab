// The conditions a script's "until" lines wait on, read from the running app through its real
// start-up: a screen is ready only once it can be played, a dialog only once it is done opening.
#include "game/JourneyFixture.h"

#include "game/controller/ScreenReadiness.h"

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
    if (locales()->openTransition && !locales()->openTransition->isComplete())
        EXPECT_FALSE(ScreenReadiness::condition("panel LocalesPanel").value()) << "still opening";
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

    // What the app does not know is none, so a script stops there rather than wait for ever.
    for (const char* unknown : {"", "screen", "panel NoSuchPanel", "no panel NoSuchPanel", "sunrise", "panel "})
        EXPECT_FALSE(ScreenReadiness::condition(unknown).has_value()) << unknown;
}

} // namespace
