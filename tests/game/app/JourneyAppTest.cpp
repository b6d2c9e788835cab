// A new player's first levels and a returning player's restarts, through the app's real start-up.
#include "game/JourneyFixture.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/TextField.h"

namespace {

using JourneyAppTest = JourneyFixture;

// The game's faces, so labels make pictures even on the null drawing.
struct GameFaces {
    bool own = !platform::FontRegistry::get("Merge Pro");
    GameFaces()
    {
        const std::string fonts = std::string(WORDGAME_BINARY_DIR) + "/assets/fonts/";
        if (own) {
            platform::FontRegistry::registerTtf("Merge Pro", fonts + "MergePro.ttf", fonts + "MergePro-Bold.ttf");
            platform::FontRegistry::registerTtf("Merge Pro Bold", fonts + "MergePro-Bold.ttf");
        }
    }
    ~GameFaces()
    {
        if (own) {
            platform::FontRegistry::unregister("Merge Pro");
            platform::FontRegistry::unregister("Merge Pro Bold");
        }
    }
};

TEST_F(JourneyAppTest, ANewPlayerWinsLevelOneAndStartsLevelTwoFromTheMap)
{
    testsupport::DevServerProcess server;
    game::MobileLoadController loader;
    newPlayerOnLevelTwo(server, loader);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(game::Context::gameModel()->level(), 2);
    EXPECT_EQ(game::Context::livesModel()->fullLives(), game::Context::livesModel()->lifeSlots() - 1)
        << "level 2 took a life";
}

// Turning level 2's start panel down leaves the player on the map, where a step points at level 2.
TEST_F(JourneyAppTest, ANewPlayerWhoTurnsDownLevelTwoIsPointedAtItOnTheMap)
{
    GameFaces faces;
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    game::MobileLoadController loader;
    winLevelOne(server, loader);
    if (HasFatalFailure())
        return;
    auto result = panel<game::LevelFailedPanel>();
    ASSERT_NE(result, nullptr);
    step(0.5);
    press(*result->mainButton());
    auto startPanel = [this] { return panel<game::LevelStartPanel>(); };
    ASSERT_TRUE(run([&] { return startPanel() && startPanel()->levelNo() == 2; }, 300));
    // The frame that opened the panel drew none of it and made the pictures of all its labels,
    // at its place once open: the frames of its slide up from below the screen have only raster
    // to do, and no label is ever in view without its picture.
    EXPECT_TRUE(startPanel()->drawnFromNextFrame());
    std::vector<platform::TextField*> labels;
    std::function<void(platform::DisplayObject&)> collect = [&](platform::DisplayObject& o) {
        if (auto* tf = dynamic_cast<platform::TextField*>(&o); tf && !tf->text().empty() && o.visible())
            labels.push_back(tf);
        if (auto* c = o.asContainer())
            for (const auto& child : c->children())
                collect(*child);
    };
    collect(*startPanel());
    ASSERT_FALSE(labels.empty());
    auto top = [&](platform::TextField& tf) { return tf.getBounds(stage.get()).y; };
    std::set<platform::TextField*> seen;
    long farBelow = 0;
    auto check = [&] {
        for (auto* tf : labels) {
            EXPECT_TRUE(tf->hasPicture()) << "\"" << tf->text() << "\" has no picture";
            if (top(*tf) < height)
                seen.insert(tf);
            else if (top(*tf) > height + 20 && !seen.count(tf))
                ++farBelow;
        }
    };
    for (int i = 0; i < 12; ++i) {
        check();
        frame();
        EXPECT_FALSE(startPanel()->drawnFromNextFrame());
    }
    check();
    EXPECT_GT(farBelow, 0) << "the panel comes up from below the screen";
    EXPECT_EQ(seen.size(), labels.size()) << "every label came into view";
    step(1);
    press(*startPanel()->closeButtonView());

    // Back on the map, the step's hole is over level 2's button; the tap through it opens level 2.
    ASSERT_TRUE(run([&] { return shownTutorial() == "level2_0_map"; }, 60));
    EXPECT_EQ(game::Context::screensManager()->currentScreenName().value_or(""), game::GameApp::MAP_SCREEN);
    step(0.5);
    const auto& button = game::Context::root()->mapScreen()->map()->mapLevels().at(2)->level();
    const auto b = button->getBounds(stage.get());
    const platform::Point centre{b.x + b.width / 2, b.y + b.height / 2};
    EXPECT_TRUE(game::Context::tutorialsModel()->allowsTouch(centre));
    EXPECT_FALSE(game::Context::tutorialsModel()->allowsTouch({centre.x + b.width * 1.5f, centre.y}));
    press(*button);
    EXPECT_EQ(shownTutorial(), "");
    ASSERT_TRUE(run([&] { return startPanel() && startPanel()->levelNo() == 2; }, 300));
}

// A new player's first screens after a tap or a load: the frames that build the settings panel
// and the language panel (their buttons open them straight from the touch) and the one that
// builds the game screen behind the loading picture draw none of it and make ahead what its
// first draw makes (labels' pictures, the greyed boosters' copies); the next frame, the first to
// draw it over the whole screen, builds and makes nothing.
TEST_F(JourneyAppTest, TheFrameAfterABuildDrawsItWithoutMakingATexture)
{
    auto* backend = dynamic_cast<platform::NullRenderer*>(platform::Renderer::current().get());
    if (!backend)
        GTEST_SKIP() << "counts the textures of the null backend";
    GameFaces faces;
    testsupport::DevServerProcess server;
    game::MobileLoadController loader;
    game::StartScreen* start = startUp(server, loader);
    ASSERT_NE(start, nullptr);
    step(1);
    // A touch is handled at a frame's start, before its juggler moves on: that frame draws none
    // of the panel it opens, and the next, the first to draw it, makes no texture.
    auto drawnFromTheFrameAfterTheTouch = [&](const core::Panel& opened) {
        frame();
        EXPECT_TRUE(opened.drawnFromNextFrame()) << "the frame that handled the touch drew some of it";
        const int textures = backend->liveTextures();
        frame();
        EXPECT_FALSE(opened.drawnFromNextFrame());
        EXPECT_EQ(backend->liveTextures(), textures) << "the panel's first drawn frame made a texture";
    };
    ASSERT_NE(start->settingsBar(), nullptr);
    const game::SettingsBar& bar = *start->settingsBar();
    press(*bar.settingsButton());
    const auto settings = bar.panel();
    ASSERT_NE(settings, nullptr) << "the button opens it at once";
    {
        SCOPED_TRACE("the settings panel");
        drawnFromTheFrameAfterTheTouch(*settings);
    }
    ASSERT_TRUE(run([&] { return settings->openTransition && settings->openTransition->isComplete(); }, 100));
    press(*bar.settingsButton());
    ASSERT_TRUE(run([&] { return !settings->visible(); }, 100)) << "the button closes it";

    step(0.5);
    press(*start->playButton());
    auto locales = [this] { return panel<game::LocalesPanel>(); };
    ASSERT_NE(locales(), nullptr) << "the button opens it at once";
    {
        SCOPED_TRACE("the language panel");
        drawnFromTheFrameAfterTheTouch(*locales());
    }
    ASSERT_TRUE(run([&] { return locales()->ready && !locales()->isClosing(); }, 100));
    step(0.5);
    press(*locales()->selectButton());

    auto screen = [] { return game::Context::root()->gameScreen(); };
    ASSERT_TRUE(run([&] { return screen()->built(); }, 600));
    EXPECT_TRUE(screen()->revealing());
    EXPECT_TRUE(game::Context::root()->loadingIndicator()->shown()) << "the loading picture stays up as it builds";
    ASSERT_NE(board(), nullptr);
    const auto* boosters = screen()->helpersBar().get();
    ASSERT_NE(boosters, nullptr);
    const int children = screen()->numChildren();
    const int textures = backend->liveTextures();
    frame();
    EXPECT_FALSE(screen()->revealing());
    EXPECT_FALSE(game::Context::root()->loadingIndicator()->shown());
    EXPECT_EQ(backend->liveTextures(), textures) << "the screen's first drawn frame made a texture";
    EXPECT_EQ(screen()->numChildren(), children);
    EXPECT_EQ(screen()->helpersBar().get(), boosters);
}

// What a restart must show of the player: the same guest, the levels' stars, the coins.
struct Kept {
    std::string userId;
    std::vector<int> stars;
    int coins = 0;
    int nextLevel = 0;

    static Kept of(const game::UserModel& user)
    {
        Kept k{user.userId().value_or(""), {}, user.coins(), user.nextLevel()};
        for (int level = 1; level < user.nextLevel(); ++level)
            k.stars.push_back(user.getLevelStars(level));
        return k;
    }
};

void expectKept(const Kept& want, const game::UserModel& user, core::StorageManager& storage)
{
    EXPECT_FALSE(user.isNew());
    EXPECT_EQ(user.userId().value_or(""), want.userId);
    EXPECT_EQ(Kept::of(user).stars, want.stars);
    EXPECT_EQ(user.nextLevel(), want.nextLevel);
    EXPECT_EQ(user.coins(), want.coins);
    // Nothing the start-up wrote lost what was kept.
    const platform::Value kept = storage.getUserData().get("userData");
    for (size_t i = 0; i < want.stars.size(); ++i)
        EXPECT_EQ(kept.get("levelStars").get(i).toInt32(), want.stars[i]) << "level " << i + 1;
    EXPECT_EQ(kept.get("coins").toInt32(), want.coins);
}

TEST_F(JourneyAppTest, ARestartKeepsTheStarsAndCoinsWithTheServerUpNewerAndDown)
{
    auto server = std::make_unique<testsupport::DevServerProcess>();
    ASSERT_TRUE(server->running());
    Kept first;
    {
        game::MobileLoadController loader;
        winLevelOne(*server, loader);
        if (HasFatalFailure())
            return;
        drainCalls();
        first = Kept::of(*game::Context::userModel());
        ASSERT_FALSE(first.userId.empty());
    }
    const platform::Value firstTree = storage->data().clone();

    // The server up: the same player on the start screen.
    {
        SCOPED_TRACE("server up");
        game::MobileLoadController loader;
        restart(firstTree, server->base(), loader);
        if (HasFatalFailure())
            return;
        shot("restart-online");
        expectKept(first, *game::Context::userModel(), *storage);
    }

    // The same player goes on on another device (a copy of the storage) and wins level 2.
    Kept second;
    {
        SCOPED_TRACE("another device");
        auto start = game::Context::root()->startScreen();
        ASSERT_TRUE(start && start->playButton());
        press(*start->playButton());
        ASSERT_TRUE(run([] { return shownMap() != nullptr; }, 300)) << currentScreen();
        closeDailyBonus();
        if (HasFatalFailure())
            return;
        step(1);
        shot("returning-map");
        playCurrentLevel(2);
        if (HasFatalFailure())
            return;
        game::GameModel& model = *game::Context::gameModel();
        playMoves([](const game::Board& b, const levelbot::PathFilter& f) { return levelbot::bestWord(b, 6, f); },
                  [] { return true; });
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(run([&] { return model.complete(); }, 900)) << "score " << model.score();
        // Level 2's steps over the board were answered, so every traced word was taken.
        // Level 1's first star comes a few words in, and its step shows then (a first word that passed
        // every threshold at once never showed it).
        EXPECT_EQ(answeredTutorials,
                  (std::vector<std::string>{"level1_4_firstStar", "level2_1_moves", "level2_2_longWords"}));
        EXPECT_GT(wordsTaken, 0);
        ASSERT_NE(resultPanel(), nullptr);
        shot("level2-won");
        drainCalls();
        second = Kept::of(*game::Context::userModel());
        ASSERT_EQ(second.nextLevel, 3);
        EXPECT_GE(second.stars.at(1), 1);
        ASSERT_GT(second.coins, first.coins);
    }
    const platform::Value secondTree = storage->data().clone();

    // Back on the first device with its older copy: the server's newer copy wins.
    {
        SCOPED_TRACE("server's copy newer");
        game::MobileLoadController loader;
        restart(firstTree, server->base(), loader);
        if (HasFatalFailure())
            return;
        expectKept(second, *game::Context::userModel(), *storage);
    }

    // The server down (started, then killed: its port closed): the kept copy alone, and the map
    // from the start screen's Play.
    {
        SCOPED_TRACE("server down");
        const std::string downBase = server->base();
        server.reset();
        game::MobileLoadController loader;
        restart(secondTree, downBase, loader);
        if (HasFatalFailure())
            return;
        shot("restart-offline");
        expectKept(second, *game::Context::userModel(), *storage);
        if (!shownMap()) {
            auto start = game::Context::root()->startScreen();
            ASSERT_TRUE(start && start->playButton()) << currentScreen();
            press(*start->playButton());
        }
        ASSERT_TRUE(run([] { return shownMap() != nullptr; }, 300)) << currentScreen();
        step(1);
        shot("offline-map");
        game::MapLevel* current = shownMap()->map()->currentLevel();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->number(), 3);
    }
}

} // namespace

namespace {

// Left alone, the start screen has its buttons' pressed copies made in its idle frames, so the
// frame of the press on Play makes no texture.
TEST_F(JourneyAppTest, AnIdleStartScreenHasItsButtonsCopiesMadeSoAPressMakesNoTexture)
{
    auto* backend = dynamic_cast<platform::NullRenderer*>(platform::Renderer::current().get());
    if (!backend)
        GTEST_SKIP() << "counts the textures of the null backend";
    testsupport::DevServerProcess server;
    game::MobileLoadController loader;
    game::StartScreen* start = startUp(server, loader);
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(run([&] { return stage->effectCopies().pending() == 0; }, 60));
    frame();
    const int textures = backend->liveTextures();
    const auto b = start->playButton()->getBounds(stage.get());
    touching([&] { stage->touchProcessor().down(1, b.x + b.width / 2, b.y + b.height / 2); });
    frame();
    EXPECT_GT(start->playButton()->container()->colorEffect().brightness, 0) << "pressed";
    EXPECT_EQ(backend->liveTextures(), textures) << "the press made a texture";
}

} // namespace
