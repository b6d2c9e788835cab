#pragma once
// Whole journeys of a player through the app's real start-up: the packaged configuration pointed
// at a dev server on a free port, the guest login, the start screen and on. The scripted player
// reads the board's letters from its tiles (never from pixels) and traces the words it chooses.
// WORDGAME_JOURNEY_SHOTS=DIR draws the app on a headless window and saves a picture of each step
// there; WORDGAME_JOURNEY_LANDSCAPE=1 plays on a landscape stage, WORDGAME_JOURNEY_SIZE=720x1560 on
// the stage of a window of that shape; WORDGAME_JOURNEY_TEXTS=de shows
// the texts in that language (the words played stay the chosen language's). Every frame's own
// work (the touches handled since the last one, replies handed out, clock, enter-frame, the draw
// list on the null backend) is timed in the thread's processor time, so a busy machine does not
// count; WORDGAME_JOURNEY_DRAW=software (and the pictures) draws every frame with the game's own
// CPU renderer instead, as a window without a graphics card does. The slowest frame of each step
// is printed at the end of each journey with its parts (the picture decode inside the clock's
// share named), and the frames in which the word list grew apart; WORDGAME_JOURNEY_FRAMES=MS also
// prints every frame over MS ms as it runs, with its number and parts.
#include "game/SocialAppFixture.h"
#include "platform/anim/ThreadClock.h"

#include "core/managers/PopUpManager.h"
#include "core/managers/ScreensManager.h"
#include "game/model/DictionaryModel.h"
#include "game/model/GameModel.h"
#include "game/model/TutorialsModel.h"
#include "game/model/UserModel.h"
#include "game/view/game/Board.h"
#include "game/view/game/Game.h"
#include "game/view/game/Letter.h"
#include "game/view/map/Map.h"
#include "game/view/map/MapLevel.h"
#include "game/view/alerts/ExitGameAlert.h"
#include "game/view/bars/SettingsBar.h"
#include "game/view/panels/DailyBonusPanel.h"
#include "game/view/panels/LevelFailedPanel.h"
#include "game/view/panels/LevelStartPanel.h"
#include "game/view/panels/LocalesPanel.h"
#include "game/view/panels/SettingsPanel.h"
#include "game/view/panels/TutorialPanel.h"
#include "game/view/screens/GameScreen.h"
#include "game/view/screens/MapScreen.h"
#include "common/HeadlessGame.h"
#include "levelbot/WordFinder.h"
#include "platform/app/NativeStage.h"
#include "platform/device/SimulatedSocialBridge.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/NullRenderer.h"
#include "platform/value/Json.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <typeinfo>

// The in-memory storage of one run handed to the next, as the file is on a device.
class KeptStorage : public core::StorageManager {
public:
    explicit KeptStorage(platform::Value tree) { tree_ = std::move(tree); }
};

class JourneyFixture : public LoadChainAppTest {
protected:
    using Path = levelbot::Path;
    // Chooses a word on the board among the paths the filter lets through.
    using Chooser = std::function<Path(const game::Board&, const levelbot::PathFilter&)>;

    std::vector<std::string> screenChanges;
    // The tutorial steps answered while playing, and the words traced and taken.
    std::vector<std::string> answeredTutorials;
    int wordsTaken = 0;
    std::unique_ptr<platform::NativeStage> native;
    std::filesystem::path shotsDir;
    int shotNo = 0;
    // The frame meter: the slowest frame of each step with its parts, the slowest after the
    // start-up, and the frames that loaded the word list (counted apart).
    struct FrameParts {
        double total = 0, touches = 0, poll = 0, juggler = 0, decode = 0, enter = 0, draw = 0, disposals = 0;
    };
    // The touches handled since the last frame: a window's loop handles them at the next frame's
    // start, so their time counts in that frame.
    double touchesMs = 0;
    std::string phase = "start-up";
    std::map<std::string, FrameParts> slowestOf;
    double slowestPlayMs = 0;
    FrameParts slowestWordList;
    int wordListFrames = 0;
    long frameCount = 0;
    // The window's shape, and the stage it makes (768 on the short side).
    int windowWidth = 768, windowHeight = 1024;
    int width = 768, height = 1024;
    platform::NullRenderer nullRenderer{768, 1024};
    std::string textsLocale;
    // The desktop's social stand-in, for a journey that logs in (useSocialStandIn).
    std::unique_ptr<platform::SimulatedSocialBridge> social;

    // Made before the app starts: the app gets the stand-in, which holds no login for a guest.
    void useSocialStandIn()
    {
        social = std::make_unique<platform::SimulatedSocialBridge>(game::BuildKeys::DEV_TEST_FBID,
                                                                   game::BuildKeys::DEV_TEST_TOKEN, juggler);
        machineSetup = [this](game::Context::Machine& m) {
            m.social = social.get();
            m.networkSwitch = true;
            m.restoreSocialSession = [this](const std::string& id, bool kept) { social->restoreSession(id, kept); };
        };
    }

    JourneyFixture()
    {
        if (const char* l = std::getenv("WORDGAME_JOURNEY_LANDSCAPE"); l && std::string(l) == "1")
            std::swap(windowWidth, windowHeight);
        if (const char* s = std::getenv("WORDGAME_JOURNEY_SIZE"); s && *s) {
            int w = 0, h = 0;
            if (std::sscanf(s, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
                windowWidth = w;
                windowHeight = h;
            }
        }
        platform::NativeStage::designSize(windowWidth, windowHeight, width, height);
        nullRenderer = platform::NullRenderer(width, height);
        if (const char* t = std::getenv("WORDGAME_JOURNEY_TEXTS"); t && *t)
            textsLocale = t;
        const char* dir = std::getenv("WORDGAME_JOURNEY_SHOTS");
        const char* draw = std::getenv("WORDGAME_JOURNEY_DRAW");
        if (dir && *dir) {
            shotsDir = dir;
            std::filesystem::create_directories(shotsDir);
        }
        if (!shotsDir.empty() || (draw && std::string(draw) == "software")) {
            platform::LaunchOptions o;
            o.headless = true;
            o.windowWidth = windowWidth;
            o.windowHeight = windowHeight;
            native = std::make_unique<platform::NativeStage>(o);
            const std::string fonts = std::string(WORDGAME_BINARY_DIR) + "/assets/fonts/";
            platform::FontRegistry::registerTtf("Merge Pro", fonts + "MergePro.ttf", fonts + "MergePro-Bold.ttf");
            platform::FontRegistry::registerTtf("Merge Pro Bold", fonts + "MergePro-Bold.ttf");
            makeStage = [this](int, int) { return native->stagePtr(); };
        }
    }

    void SetUp() override
    {
        if (width != 768 || height != 1024) {
            ASSERT_EQ(readSettings(""), "");
            start(width, height);
        } else {
            LoadChainAppTest::SetUp();
        }
    }

    void TearDown() override
    {
        if (app)
            app->removeListenersOf(this);
        std::string steps;
        for (const auto& [name, f] : slowestOf)
            steps += " " + name + " " + std::to_string(static_cast<int>(f.total + 0.5));
        std::printf("[ journey  ] %ld frames; the slowest after the start-up %.1f ms; per step (ms):%s\n",
                    frameCount, slowestPlayMs, steps.c_str());
        auto parts = [](const FrameParts& f) {
            char line[240];
            std::snprintf(line, sizeof line,
                          "%.1f ms: touches %.1f, replies %.1f, juggler %.1f (picture decode %.1f), enter-frame %.1f, "
                          "draw %.1f, disposals %.1f",
                          f.total, f.touches, f.poll, f.juggler, f.decode, f.enter, f.draw, f.disposals);
            return std::string(line);
        };
        for (const auto& [name, f] : slowestOf)
            std::printf("[ journey  ]   %-32s %s\n", name.c_str(), parts(f).c_str());
        if (wordListFrames)
            std::printf("[ journey  ]   word list (%d frames)%*s %s\n", wordListFrames, 14, "", parts(slowestWordList).c_str());
        RecordProperty("slowestFrameMs", std::to_string(slowestPlayMs));
        LoadChainAppTest::TearDown();
        if (native) {
            platform::FontRegistry::unregister("Merge Pro");
            platform::FontRegistry::unregister("Merge Pro Bold");
        }
    }

    // One frame as the game's loop runs it, timed.
    void frame()
    {
        platform::HttpClient::shared().wait(2);
        tools::keepTextsLanguage(textsLocale);
        const size_t wordBytes = dictionary().wordsMemoryBytes();
        using Clock = platform::ThreadClock;
        auto since = [](Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); };
        FrameParts f;
        auto t = Clock::now();
        const auto t0 = t;
        platform::HttpClient::shared().poll();
        f.poll = since(t);
        t = Clock::now();
        juggler.advanceTime(1.0 / 30);
        f.juggler = since(t);
        if (auto* assets = game::Context::assetsManager())
            f.decode = assets->decodeMsInFrame(juggler.advanceCount());
        t = Clock::now();
        stage->advanceTime(1.0 / 30);
        f.enter = since(t);
        t = Clock::now();
        if (native)
            native->drawFrame();
        else
            nullRenderer.execute(stage->buildDrawList(stage->viewMatrix(nullRenderer), width, height), nullptr, 0);
        f.draw = since(t);
        t = Clock::now();
        platform::DisplayObject::flushDisposals();
        f.disposals = since(t);
        f.touches = touchesMs;
        touchesMs = 0;
        f.total = since(t0) + f.touches;
        ++frameCount;
        if (dictionary().wordsMemoryBytes() != wordBytes) {
            ++wordListFrames;
            if (f.total > slowestWordList.total)
                slowestWordList = f;
            return;
        }
        if (const char* dump = std::getenv("WORDGAME_JOURNEY_FRAMES"); dump && f.total > std::atof(dump))
            std::printf("[ frame %ld ] %-28s %.1f: juggler %.1f (decode %.1f) enter %.1f draw %.1f touches %.1f\n", frameCount,
                        phase.c_str(), f.total, f.juggler, f.decode, f.enter, f.draw, f.touches);
        FrameParts& worst = slowestOf[phase];
        if (f.total > worst.total)
            worst = f;
        if (phase != "start-up")
            slowestPlayMs = std::max(slowestPlayMs, f.total);
    }
    void step(double seconds)
    {
        const int n = static_cast<int>(seconds * 30 + 0.5);
        for (int i = 0; i < n; ++i)
            frame();
    }
    template <typename Pred>
    bool run(Pred done, int frames = 3000)
    {
        for (int i = 0; i < frames && !done(); ++i)
            frame();
        return done();
    }

    // A picture of the step, when pictures are asked for; names the step for the frame meter.
    void shot(const std::string& name)
    {
        phase = name;
        if (shotsDir.empty())
            return;
        native->runFrame(0);
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string journey = std::string(test->test_suite_name()) + "." + test->name();
        for (char& c : journey)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        char number[16];
        std::snprintf(number, sizeof number, "-%02d-", ++shotNo);
        EXPECT_TRUE(native->saveScreenshot((shotsDir / (journey + number + name + ".png")).string()));
    }

    // Runs a touch, its time counted into the next frame.
    template <typename Touch>
    void touching(Touch touch)
    {
        const auto t = platform::ThreadClock::now();
        touch();
        touchesMs += std::chrono::duration<double, std::milli>(platform::ThreadClock::now() - t).count();
    }
    void press(const platform::DisplayObject& o)
    {
        const auto b = const_cast<platform::DisplayObject&>(o).getBounds(stage.get());
        touching([&] {
            stage->touchProcessor().down(1, b.x + b.width / 2, b.y + b.height / 2);
            stage->touchProcessor().up(1, b.x + b.width / 2, b.y + b.height / 2);
        });
    }
    void tapAway(int id)
    {
        touching([&] {
            stage->touchProcessor().down(id, 10, 500);
            stage->touchProcessor().up(id, 10, 500);
        });
    }
    static std::string shownTutorial()
    {
        const auto& t = game::Context::tutorialsModel()->currentTutorial();
        return t ? t->id.value_or("") : "";
    }
    static game::Board* board()
    {
        auto screen = game::Context::root()->gameScreen();
        return screen && screen->game() ? screen->game()->board().get() : nullptr;
    }
    static std::string currentScreen()
    {
        return game::Context::screensManager()->currentScreenName().value_or("");
    }
    // The map screen when it is the one shown and built.
    static game::MapScreen* shownMap()
    {
        auto map = game::Context::root()->mapScreen();
        return currentScreen() == game::GameApp::MAP_SCREEN && map && map->built() ? map.get() : nullptr;
    }
    // How the last trace went, move by move: the chain's length and whether the board was open.
    std::string lastTrace;
    void trace(const Path& cells)
    {
        const game::BoardTile* first = board()->itemAt(cells[0].first, cells[0].second);
        lastTrace = std::string(first && game::Board::isTweening(first) ? "first-tweening " : "") +
                    (game::Context::tutorialsModel()->allowsTouch(levelbot::cellPoint(*board(), cells[0].first, cells[0].second))
                         ? ""
                         : "first-held ");
        // Each move's handling (the first with the touch down, the last lift after the trace)
        // counts into the frame after it.
        using Clock = platform::ThreadClock;
        auto moved = Clock::now();
        auto handled = [&] { touchesMs += std::chrono::duration<double, std::milli>(Clock::now() - moved).count(); };
        levelbot::trace(*board(), stage->touchProcessor(), cells, [&] {
            handled();
            lastTrace += std::to_string(board()->selectedItems().size()) + (board()->locked() ? "L" : "") +
                         (board()->moving() ? "M" : "") + (game::Context::tutorialsModel()->tutorialPanel() ? "T" : "") + " ";
            step(0.1);
            moved = Clock::now();
        });
        handled();
    }
    // What a touch on each cell of the path meets first (the tile, or what covers it).
    std::string touchedAt(const Path& cells)
    {
        std::string out;
        for (const auto& [r, c] : cells) {
            platform::DisplayObject* hit = stage->hitTest(levelbot::cellPoint(*board(), r, c));
            int depth = 0;
            for (auto* o = hit; o && depth < 4; o = o->parent(), ++depth)
                out += std::string(typeid(*o).name()) + "<";
            out += hit ? " " : "nothing ";
            if (!game::Context::tutorialsModel()->allowsTouch(levelbot::cellPoint(*board(), r, c)))
                out += "held-by-tutorial ";
            if (const game::BoardTile* tile = board()->itemAt(r, c))
                out += std::string(game::Board::isTweening(tile) ? "tweening " : "") + (tile->isDisposed() ? "disposed " : "");
        }
        return out;
    }
    // The letters of a path on the board now.
    static std::string spelled(const Path& cells)
    {
        std::string out;
        for (const auto& [r, c] : cells)
            if (auto* l = game::letterIn(board()->itemAt(r, c)))
                out += l->charRef();
        return out;
    }
    // The board open to touches again, or the level over.
    bool settled()
    {
        auto* model = game::Context::gameModel();
        game::Board* b = board();
        return !model->started() || model->complete() || (b && !b->locked() && !b->moving());
    }
    template <typename P>
    std::shared_ptr<P> panel()
    {
        return popUps().getPanel<P>();
    }

    // Answers the tutorial step on screen as the player it teaches would: a step that asks for a
    // word has its cells traced, one that points somewhere is tapped there, one that only tells is
    // tapped away. Returns the id of the step answered ("" when none was shown).
    std::string answerTutorial()
    {
        const std::string id = shownTutorial();
        auto* panel = dynamic_cast<game::TutorialPanel*>(game::Context::tutorialsModel()->tutorialPanel());
        if (id.empty() || !panel)
            return "";
        const bool forced =
            game::Context::tutorialsModel()->currentTutorial()->type.value_or("") == game::TutorialsModel::FORCED_CLICK_TUTORIAL;
        // The cells of the step's board bubbles, in the order the step lists them.
        Path cells;
        for (const game::TutorialBubble& m : board() ? panel->marks() : std::vector<game::TutorialBubble>{}) {
            if (!m.boardBubble) {
                cells.clear();
                break;
            }
            for (int r = 0; r < static_cast<int>(m.height); ++r)
                for (int c = 0; c < static_cast<int>(m.width); ++c)
                    cells.emplace_back(static_cast<int>(m.y) + r, static_cast<int>(m.x) + c);
        }
        // The picture as the player sees the step: faded in.
        step(0.5);
        shot("tutorial-" + id);
        if (forced && cells.size() >= 3) {
            trace(cells);
        } else if (!panel->holes().empty()) {
            const game::TutorialBubble& hole = panel->holes().front();
            const platform::Point at = panel->content()->localToGlobal(
                {static_cast<float>(hole.x + hole.width / 2), static_cast<float>(hole.y + hole.height / 2)});
            EXPECT_TRUE(game::Context::tutorialsModel()->allowsTouch(at) || !forced) << id;
            touching([&] {
                stage->touchProcessor().down(7, at.x, at.y);
                stage->touchProcessor().up(7, at.x, at.y);
            });
        } else {
            EXPECT_FALSE(forced) << id << " asks for a touch it shows nowhere";
            tapAway(7);
        }
        EXPECT_TRUE(run([&] { return shownTutorial() != id; }, 120)) << "the step " << id << " stayed";
        return id;
    }

    // Traces the chooser's word each move while the level runs, the board takes touches and
    // `going` holds; a tutorial step shown between the moves is answered first. Every traced word
    // must be taken.
    void playMoves(const Chooser& choose, const std::function<bool()>& going)
    {
        game::GameModel& model = *game::Context::gameModel();
        // A level that counts moves has none to trace once they are used up; it ends by itself.
        const bool countsMoves = model.movesLeft() > 0;
        for (int move = 0; move < 60 && model.started() && !model.complete() && going(); ++move) {
            ASSERT_TRUE(run([&] { return settled() || !going(); }, 600));
            // A step triggered by the settled board shows a moment later.
            run([] { return !shownTutorial().empty(); }, 9);
            if (const std::string step = answerTutorial(); !step.empty()) {
                answeredTutorials.push_back(step);
                continue;
            }
            if (!model.started() || model.complete() || !going() || (countsMoves && model.movesLeft() <= 0))
                break;
            const Path word = choose(*board(), [](const Path&) { return true; });
            ASSERT_FALSE(word.empty()) << "no word on the board at move " << move;
            // A tile still moving or shrinking takes no touch (by design): the player waits until
            // the word's tiles stand still.
            ASSERT_TRUE(run([&] {
                return std::none_of(word.begin(), word.end(), [](const auto& cell) {
                    const game::BoardTile* tile = board()->itemAt(cell.first, cell.second);
                    return tile && game::Board::isTweening(tile);
                });
            }, 90));
            const int movesLeft = model.movesLeft();
            const int score = model.score();
            trace(word);
            // A word taken scores (and may give its move back).
            auto taken = [&] { return model.movesLeft() != movesLeft || model.score() != score; };
            ASSERT_TRUE(run([&] { return taken() || model.complete() || !going(); }, 200))
                << "the traced word " << spelled(word) << " was not taken at move " << move << ", touched "
                << touchedAt(word) << "tutorial '" << shownTutorial() << "' board locked " << board()->locked() << " moving "
                << board()->moving() << " normal touches " << (board()->mode() == game::TouchMode::Normal) << " spelled now " << spelled(word) << " trace " << lastTrace << " playing " << model.playing() << " moves " << model.movesLeft()
                << " score " << model.score();
            ++wordsTaken;
        }
    }

    // Start-up to the start screen with a new guest.
    game::StartScreen* startUp(testsupport::DevServerProcess& server, game::MobileLoadController& loader)
    {
        useServer(server);
        game::Context::dispatcher()->on<core::ScreenEvent>(
            core::ScreenEvent::CHANGE_SCREEN, this,
            [this](core::ScreenEvent& e) { screenChanges.push_back(e.screenName.value_or("")); });
        loader.initLoadingChain();
        EXPECT_TRUE(run([] { return startScreenReady(); }));
        return game::Context::root()->startScreen().get();
    }

    // A new app (not started) on the storage the maker gives.
    void renewApp(std::function<std::unique_ptr<core::StorageManager>()> makeStorage)
    {
        app->removeListenersOf(this);
        LoadChainAppTest::TearDown();
        screenChanges.clear();
        machineSetup = [makeStorage](game::Context::Machine& m) { m.makeStorage = makeStorage; };
        phase = "start-up";
        start(width, height);
        storage = dynamic_cast<core::StorageManager*>(game::Context::storageManager());
    }

    // A restart on a copy of the storage tree against a server base (up or down), up to the
    // first screen with the player loaded.
    void restart(const platform::Value& tree, const std::string& base, game::MobileLoadController& loader)
    {
        restartWith([tree] { return std::make_unique<KeptStorage>(tree.clone()); }, base, loader);
    }
    void restartWith(std::function<std::unique_ptr<core::StorageManager>()> makeStorage, const std::string& base,
                     game::MobileLoadController& loader)
    {
        renewApp(std::move(makeStorage));
        ASSERT_NE(storage, nullptr);
        assets = assetsFor(base);
        useAssets(assets.string());
        ASSERT_EQ(readSettings(""), "");
        loader.initLoadingChain();
        auto user = [] { return game::Context::userModel()->user(); };
        auto start = [] { return game::Context::root()->startScreen(); };
        ASSERT_TRUE(run([&] { return user() && ((start() && start()->playButton()) || shownMap()); }));
        step(3);
    }

    // Waits for a level's result panel (after its finale) and returns it.
    std::shared_ptr<game::LevelFailedPanel> resultPanel()
    {
        auto result = [this] { return panel<game::LevelFailedPanel>(); };
        EXPECT_TRUE(run([&] { return result() != nullptr; }, 900));
        step(0.5);
        return result();
    }

    // On the map: the marker's level opened (unless its start panel already stands), then played.
    void playCurrentLevel(int level)
    {
        ASSERT_NE(shownMap(), nullptr) << currentScreen();
        if (!panel<game::LevelStartPanel>()) {
            game::MapLevel* current = shownMap()->map()->currentLevel();
            ASSERT_NE(current, nullptr);
            ASSERT_EQ(current->number(), level);
            press(*current->level());
        }
        playFromStartPanel(level);
    }

    // From a level's start panel on the map: Play, up to the level running on the game screen.
    void playFromStartPanel(int level)
    {
        auto startPanel = [this] { return panel<game::LevelStartPanel>(); };
        ASSERT_TRUE(run([&] { return startPanel() && startPanel()->levelNo() == level; }, 300));
        step(1);
        shot("level" + std::to_string(level) + "-start-panel");
        press(*startPanel()->playButton());
        game::GameModel& model = *game::Context::gameModel();
        ASSERT_TRUE(run([&] { return model.started() && model.level() == level && board() && settled(); }, 600));
        EXPECT_EQ(currentScreen(), game::GameApp::GAME_SCREEN);
        step(1);
        shot("level" + std::to_string(level) + "-board");
    }

    // A new player from the start screen through the language and level 1's tutorial to level 1
    // won and its result panel.
    void winLevelOne(testsupport::DevServerProcess& server, game::MobileLoadController& loader)
    {
        game::StartScreen* start = startUp(server, loader);
        ASSERT_NE(start, nullptr);
        game::UserModel& user = *game::Context::userModel();
        ASSERT_TRUE(user.isNew());
        const int coinsBefore = user.coins();
        step(1);
        shot("start-screen");
        press(*start->playButton());

        // The language panel; the chosen language's word list is the one the board checks.
        auto locales = [this] { return panel<game::LocalesPanel>(); };
        ASSERT_TRUE(run([&] { return locales() && locales()->ready; }, 100));
        step(0.5);
        shot("language-panel");
        // Texts shown in another language: the words played are still the English ones.
        for (size_t i = 0; !textsLocale.empty() && i < locales()->items().size(); ++i)
            if (locales()->items()[i]->code() == "en" && locales()->radioGroup())
                locales()->radioGroup()->setSelectedIndex(static_cast<int>(i));
        press(*locales()->selectButton());

        // Level 1 with its first tutorial: CAT through the hole.
        ASSERT_TRUE(run([&] { return shownTutorial() == "level1_1_spellHoriz"; }, 600));
        EXPECT_EQ(dictionary().currentLanguage(), "en");
        step(0.5);
        ASSERT_NE(board(), nullptr);
        const int movesBefore = game::Context::gameModel()->movesLeft();
        ASSERT_EQ(answerTutorial(), "level1_1_spellHoriz");
        EXPECT_TRUE(run([&] { return game::Context::gameModel()->movesLeft() == movesBefore - 1; }, 120))
            << "the word the step asks for is taken";
        ASSERT_TRUE(run([&] { return shownTutorial() == "level1_2_stars"; }, 400));
        step(0.5);
        ASSERT_EQ(answerTutorial(), "level1_2_stars");
        ASSERT_TRUE(run([&] { return shownTutorial() == "level1_3_goal"; }, 30));
        step(0.5);
        ASSERT_EQ(answerTutorial(), "level1_3_goal");
        step(1);
        ASSERT_EQ(shownTutorial(), "");

        // The rest of the level: the best traceable word each move, until the goal is met.
        shot("level1-play");
        game::GameModel& model = *game::Context::gameModel();
        playMoves([](const game::Board& b, const levelbot::PathFilter& f) { return levelbot::bestWord(b, 6, f); },
                  [] { return true; });
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(model.complete()) << "score " << model.score();

        // The finale, then the result panel of a win, over the map.
        auto result = resultPanel();
        ASSERT_NE(result, nullptr);
        step(2.5); // the goals' stamps land, as the player sees the panel
        shot("level1-won");
        EXPECT_TRUE(result->isWin());
        EXPECT_EQ(result->titleText()->text(), game::Context::getLang("panel_levelComplete_level", {1}));
        EXPECT_EQ(currentScreen(), game::GameApp::MAP_SCREEN);
        const int stars = model.lastResult().stars;
        EXPECT_GE(stars, 1);
        // What is kept: the stars of level 1, the next level open, the prize paid.
        EXPECT_EQ(user.getLevelStars(1), stars);
        EXPECT_EQ(user.lastCompletedLevel(), 1);
        EXPECT_EQ(user.nextLevel(), 2);
        EXPECT_EQ(user.coins(), coinsBefore + model.lastResult().prize);
        const platform::Value kept = storage->getUserData().get("userData");
        ASSERT_TRUE(kept.isObject()) << platform::toJson(storage->getUserData()).substr(0, 300);
        EXPECT_EQ(kept.get("levelStars").get(size_t(0)).toInt32(), stars);
        EXPECT_EQ(kept.get("coins").toInt32(), user.coins());
    }

    // Level 1 won, then its result's main button: the map with the marker on level 2 and level
    // 2's start panel over it, played.
    void onToLevelTwo()
    {
        auto result = panel<game::LevelFailedPanel>();
        ASSERT_NE(result, nullptr);
        press(*result->mainButton());
        auto startPanel = [this] { return panel<game::LevelStartPanel>(); };
        ASSERT_TRUE(run([&] { return startPanel() && startPanel()->levelNo() == 2; }, 300));
        game::MapScreen* map = shownMap();
        ASSERT_NE(map, nullptr) << currentScreen();
        ASSERT_NE(map->map()->currentLevel(), nullptr);
        EXPECT_EQ(map->map()->currentLevel()->number(), 2);
        EXPECT_TRUE(map->map()->currentLevel()->myself() != nullptr) << "the player's marker on level 2";
        playFromStartPanel(2);
    }

    // A new player from the first start to level 2 running (journey 1's road).
    void newPlayerOnLevelTwo(testsupport::DevServerProcess& server, game::MobileLoadController& loader)
    {
        ASSERT_TRUE(server.running());
        winLevelOne(server, loader);
        if (HasFatalFailure())
            return;
        onToLevelTwo();
    }

    // The map opens the daily bonus by itself at its first showing of a run; it is closed unspun.
    void closeDailyBonus()
    {
        auto bonus = [this] { return panel<game::DailyBonusPanel>(); };
        run([&] { return bonus() != nullptr; }, 90);
        if (!bonus())
            return;
        ASSERT_TRUE(run([&] { return bonus()->closeButton() != nullptr; }, 300));
        step(1);
        shot("daily-bonus");
        press(*bonus()->closeButton());
        ASSERT_TRUE(run([&] { return bonus() == nullptr; }, 300));
        step(0.5);
    }

    // Leaves the running level through the settings and the exit alert; the level is lost.
    void exitLevel()
    {
        auto screen = game::Context::root()->gameScreen();
        ASSERT_TRUE(screen && screen->settingsBar());
        press(*screen->settingsBar()->settingsButton());
        auto settings = [this] { return panel<game::SettingsPanel>(); };
        ASSERT_TRUE(run([&] { return settings() && settings()->exitButton(); }, 100));
        step(0.5);
        press(*settings()->exitButton());
        auto exit = [this] { return panel<game::ExitGameAlert>(); };
        ASSERT_TRUE(run([&] { return exit() != nullptr; }, 100));
        step(0.5);
        shot("exit-alert");
        press(*exit()->exitButton());
    }

    // Whatever the server still has to hear leaves before the process goes.
    void drainCalls()
    {
        EXPECT_TRUE(run([this] { return storage->getUserData().get("callsQueue").length() == 0; }, 300))
            << platform::toJson(storage->getUserData().get("callsQueue")).substr(0, 400);
    }
};
