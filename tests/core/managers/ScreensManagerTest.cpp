/*
 * Checks how screens replace one another and how display objects are kept in numbered layers. A
 * push looks up a registered name, makes that screen current and puts the name on a stack, which a
 * pop steps back through. Without fading the old screen hides before the new one shows; with
 * fading the new one shows first and the old one hides when the fade ends. The test screens write
 * their calls to a log that each test supplies through a global pointer, so the checks are mostly
 * on the order of lines. Fades and delayed reveals run on a juggler that the tests advance by
 * hand.
 */
#include "core/events/ScreenEvent.h"
#include "core/managers/LayersManager.h"
#include "core/managers/ScreensManager.h"
#include "core/ui/UiSettings.h"
#include "core/service/LogUtil.h"
#include "platform/anim/Juggler.h"
#include "support/StageHands.h"
#include "platform/display/Quad.h"

#include <gtest/gtest.h>

using core::LayersManager;
using core::ScreensManager;
using platform::Value;

namespace {

// The screens write through this without checking it, so a test must set it before the first show
// or hide and clear it once its log goes away.
std::vector<std::string>* gLog = nullptr;

// Records its show and hide with what the manager said at that moment.
class LoggingScreen : public core::Screen {
public:
    // Takes the address of a manager pointer, which is read at each show. Left null, the logged
    // line carries no screen name.
    explicit LoggingScreen(std::string name, ScreensManager** manager = nullptr) : name_(std::move(name)), manager_(manager) {}
    void show(const Value& initObj) override
    {
        Screen::show(initObj);
        std::string line = "show " + name_;
        if (!initObj.isNullish())
            line += " " + initObj.toString();
        // Builds lines such as "show map 7 as mapScreen": the screen, its argument if it has one,
        // and the name the manager gives as current at that moment, or "-" if it gives none.
        if (manager_ && *manager_)
            line += " as " + (*manager_)->currentScreenName().value_or("-");
        gLog->push_back(line);
    }
    void hide() override { gLog->push_back("hide " + name_); }

private:
    std::string name_;
    ScreensManager** manager_;
};

class ClassScreen : public LoggingScreen {
public:
    ClassScreen() : LoggingScreen("fresh") {}
};

// Built after a wait, behind the wait's picture: drawn from the frame after its show, when it
// takes the picture down; leaving first takes it down too.
class BehindScreen : public core::Screen {
public:
    explicit BehindScreen(platform::Juggler& juggler) : juggler_(juggler) {}
    void show(const Value& initObj) override
    {
        // Each show adds another quad, so the quad count in the test holds for the first show
        // only.
        Screen::show(initObj);
        addChild(std::make_shared<platform::Quad>(10, 10));
        // The callback runs once, at the next juggler advance or earlier if the screen is left
        // before that.
        revealNextFrame(juggler_, [] { gLog->push_back("wait's picture down"); });
    }
    // Ends the wait early. If the screen has already been revealed, this adds nothing to the log.
    void hide() override { revealNow(); }

private:
    platform::Juggler& juggler_;
};

struct ScreensFixture : ::testing::Test {
    platform::Juggler j;
    core::UiSettings::Installed ui{core::UiSettings{.juggler = &j}};
    std::vector<std::string> log;
    std::vector<std::string> debugLines;
    std::shared_ptr<platform::Sprite> root = std::make_shared<platform::Sprite>();
    std::unique_ptr<LayersManager> layers;
    std::unique_ptr<ScreensManager> screens;
    // The screens hold the address of this pointer, so it has to stay in place for as long as they
    // may be shown.
    ScreensManager* sm = nullptr;
    std::shared_ptr<LoggingScreen> start, map, game;

    void SetUp() override
    {
        gLog = &log;
        core::LogUtil::setDebugSink([this](const std::string& l) { debugLines.push_back(l); });
        layers = std::make_unique<LayersManager>(root.get());
        screens = std::make_unique<ScreensManager>(layers.get(), LayersManager::SCREENS_LAYER);
        sm = screens.get();
        // Set before the screens are registered, because in the default visibility mode
        // registering a screen makes it invisible.
        screens->setMode(ScreensManager::DISPLAY_LIST_MODE);
        start = std::make_shared<LoggingScreen>("start", &sm);
        map = std::make_shared<LoggingScreen>("map", &sm);
        game = std::make_shared<LoggingScreen>("game", &sm);
        screens->registerScreen("startScreen", start);
        screens->registerScreen("mapScreen", map);
        screens->registerScreen("gameScreen", game);
    }
    void TearDown() override
    {
        // The manager goes before the juggler is purged and while the layers it points to still
        // exist. The debug sink is removed because it refers to this fixture.
        screens.reset();
        j.purge();
        core::LogUtil::setDebugSink(nullptr);
        gLog = nullptr;
    }
    platform::DisplayObjectContainer* screensLayer() { return layers->getLayer(LayersManager::SCREENS_LAYER); }
};

} // namespace

TEST(LayersManager, FiveLayersInOrderAndTheirErrors)
{
    EXPECT_THROW(LayersManager(nullptr), std::invalid_argument);
    auto root = std::make_shared<platform::Sprite>();
    LayersManager lm(root.get());
    ASSERT_EQ(root->numChildren(), 5);
    for (int i = 0; i < 5; ++i) {
        // Layer number, position under the root and getLayerIndex must all agree, with layer 0 at
        // the bottom.
        EXPECT_EQ(root->getChildAt(i).get(), lm.getLayer(i));
        EXPECT_EQ(lm.getLayerIndex(lm.getLayer(i)), i);
    }
    // A layer number that does not exist throws nothing. Each query has its own answer for it, and
    // getChildIndex gives -2, which sets a missing layer apart from a child that is not in the
    // layer, where it gives -1.
    EXPECT_EQ(lm.getLayer(5), nullptr);
    EXPECT_EQ(lm.getLayerIndex(root.get()), -1);
    EXPECT_EQ(lm.numChildren(9), -1);
    EXPECT_EQ(lm.getChildIndex(root.get(), 9), -2);
    EXPECT_FALSE(lm.contains(root.get(), 9));
    EXPECT_EQ(lm.getChildAt(0, 9), nullptr);
    // Making the layers again replaces the five old ones: the root ends with 3 children, not 8.
    lm.initLayers(3);
    EXPECT_EQ(root->numChildren(), 3);
}

TEST(LayersManager, ChildrenMoveBetweenAndWithinLayers)
{
    auto root = std::make_shared<platform::Sprite>();
    LayersManager lm(root.get());
    auto a = std::make_shared<platform::Quad>(1, 1), b = std::make_shared<platform::Quad>(1, 1),
         c = std::make_shared<platform::Quad>(1, 1);
    lm.addChild(a, LayersManager::PANELS_LAYER);
    lm.addChild(a, LayersManager::TOP_LAYER); // taken out of the panels layer
    EXPECT_EQ(lm.numChildren(LayersManager::PANELS_LAYER), 0);
    EXPECT_EQ(lm.getChildLayer(a.get()), LayersManager::TOP_LAYER);
    lm.addChild(b, LayersManager::TOP_LAYER);
    lm.addChild(c, LayersManager::TOP_LAYER);
    lm.addChild(a, LayersManager::TOP_LAYER); // already there: to the top
    // Adding a again moves it without a duplicate: a, b, c becomes b, c, a, so its index is 2.
    EXPECT_EQ(lm.getChildIndex(a.get(), LayersManager::TOP_LAYER), 2);

    // At either end of the layer these moves change nothing, and the order stays b, c, a.
    lm.sendBackwards(b.get(), LayersManager::TOP_LAYER); // lowest already
    lm.bringForwards(a.get(), LayersManager::TOP_LAYER); // topmost already
    EXPECT_EQ(lm.getChildAt(0, LayersManager::TOP_LAYER), b);
    EXPECT_EQ(lm.getChildAt(2, LayersManager::TOP_LAYER), a);
    // One step down gives b, a, c. Sending c to the back then gives c, b, a, and bringing it to
    // the front gives b, a, c again.
    lm.sendBackwards(a.get(), LayersManager::TOP_LAYER);
    EXPECT_EQ(lm.getChildIndex(a.get(), LayersManager::TOP_LAYER), 1);
    lm.sendToBack(c.get(), LayersManager::TOP_LAYER);
    EXPECT_EQ(lm.getChildAt(0, LayersManager::TOP_LAYER), c);
    lm.bringToFront(c.get(), LayersManager::TOP_LAYER);
    EXPECT_EQ(lm.getChildAt(2, LayersManager::TOP_LAYER), c);
    EXPECT_EQ(lm.getChildIndex(c.get(), LayersManager::PANELS_LAYER), -1);

    // The default layer serves negative indices.
    lm.setDefaultLayer(LayersManager::BARS_LAYER);
    lm.addChild(b);
    EXPECT_EQ(lm.getChildLayer(b.get()), LayersManager::BARS_LAYER);
    auto inner = std::make_shared<platform::Quad>(1, 1);
    auto holder = std::make_shared<platform::Sprite>();
    holder->addChild(inner);
    lm.addChild(holder);
    EXPECT_TRUE(lm.contains(inner.get()));
    // The quad is not a direct child of the layer. Its layer is found through the sprite that
    // holds it.
    EXPECT_EQ(lm.getChildLayer(inner.get()), LayersManager::BARS_LAYER);

    lm.removeChild(b.get(), LayersManager::TOP_LAYER); // not held there
    EXPECT_EQ(b->parent(), lm.getLayer(LayersManager::BARS_LAYER));
    // The default layer holds only two children, so index 7 is out of range and the call does
    // nothing.
    lm.removeChildAt(7);
    // With no layer given this empties the default one. The children are taken out but not
    // disposed, so their owners can use them again.
    lm.removeAllChildren();
    EXPECT_EQ(lm.numChildren(), 0);
    EXPECT_FALSE(b->isDisposed());
}

TEST(ScreensManagerErrors, NeedsAParent)
{
    // The casts choose between the two constructors, which a bare nullptr would leave ambiguous.
    EXPECT_THROW(ScreensManager(static_cast<LayersManager*>(nullptr)), std::invalid_argument);
    EXPECT_THROW(ScreensManager(static_cast<platform::DisplayObjectContainer*>(nullptr)), std::invalid_argument);
}

TEST_F(ScreensFixture, WithoutFadingHideComesBeforeShow)
{
    screens->push("startScreen");
    screens->push("mapScreen", 7);
    // The name has already changed when the new screen shows, so a screen can ask the manager for
    // its own name inside show().
    EXPECT_EQ(log, (std::vector<std::string>{"show start as startScreen", "hide start", "show map 7 as mapScreen"}));
    EXPECT_EQ(screensLayer()->numChildren(), 1);
    EXPECT_EQ(screensLayer()->getChildAt(0), map);
    EXPECT_EQ(start->parent(), nullptr);
    // A registered screen is only taken off the layer. It has to stay usable, as it may be pushed
    // again.
    EXPECT_FALSE(start->isDisposed());
    EXPECT_EQ(screens->currentScreenName(), "mapScreen");
}

TEST_F(ScreensFixture, PushingTheCurrentScreenShowsItAgain)
{
    screens->push("mapScreen", 1);
    screens->push("mapScreen", 2);
    EXPECT_EQ(log, (std::vector<std::string>{"show map 1 as mapScreen", "hide map", "show map 2 as mapScreen"}));
    // Each push adds an entry, even for the screen already current, so the first pop from here
    // would lead to the same name.
    EXPECT_EQ(screens->stack(), (std::vector<std::string>{"mapScreen", "mapScreen"}));
    EXPECT_EQ(map->initObject(), Value(2));
}

TEST_F(ScreensFixture, UnregisteredNamesAndPops)
{
    screens->push("startScreen");
    // An unknown name never leaves the player on no screen: the current one stays shown.
    screens->push("nowhere");
    EXPECT_EQ(screens->currentScreen(), start);
    EXPECT_EQ(screens->currentScreenName(), std::optional<std::string>("startScreen"));
    EXPECT_EQ(screens->stack(), (std::vector<std::string>{"startScreen"}));
    // The last line is still the first show: a refused push neither hides the current screen nor
    // shows it again.
    EXPECT_EQ(log.back(), "show start as startScreen");
    EXPECT_EQ(debugLines, (std::vector<std::string>{"No such screen 'nowhere'; staying on the current one"}));

    screens->push("mapScreen");
    // The stack goes from two names to one, and the screen beneath is shown again through the
    // normal path.
    screens->pop(); // back to the start screen
    EXPECT_EQ(screens->currentScreen(), start);
    EXPECT_EQ(log.back(), "show start as startScreen");
    screens->pop(); // empties the stack, the screen stays
    EXPECT_TRUE(screens->stack().empty());
    EXPECT_EQ(screens->currentScreen(), start);
    // With the stack already empty, a pop only writes a debug line.
    screens->pop();
    EXPECT_EQ(debugLines.back(), "Trying to pop empty ScreensManager.");
}

TEST_F(ScreensFixture, WithFadingShowComesFirstAndHideWhenTheFadeEnds)
{
    screens->push("startScreen");
    log.clear();
    screens->push("gameScreen", Value(), true);
    EXPECT_EQ(log, (std::vector<std::string>{"show game as gameScreen"}));
    EXPECT_EQ(game->alpha(), 0);
    EXPECT_EQ(screensLayer()->numChildren(), 2);
    // The fade takes 0.3 s, so at 0.15 s both screens are half transparent. A further 0.16 s makes
    // 0.31 s, just past the end, which is when the old screen hides and leaves the layer.
    j.advanceTime(0.15);
    EXPECT_NEAR(game->alpha(), 0.5, 1e-3);
    EXPECT_NEAR(start->alpha(), 0.5, 1e-3);
    j.advanceTime(0.16);
    EXPECT_EQ(log, (std::vector<std::string>{"show game as gameScreen", "hide start"}));
    EXPECT_EQ(game->alpha(), 1);
    EXPECT_EQ(start->parent(), nullptr);

    // Faded out and shown again: fully opaque, with or without fading.
    screens->push("startScreen");
    // The earlier fade left this screen transparent, so showing it without a fade has to restore
    // its opacity.
    EXPECT_EQ(start->alpha(), 1);
    screens->push("gameScreen", Value(), true);
    j.advanceTime(1);
    screens->push("startScreen", Value(), true);
    j.advanceTime(1);
    EXPECT_EQ(start->alpha(), 1);
}

TEST_F(ScreensFixture, AScreenStillFadingOutIsHiddenBeforeItShowsAgain)
{
    screens->push("startScreen");
    screens->push("mapScreen", Value(), true);
    log.clear();
    // Comes in the middle of a fade, with both screens on the layer. The pending hide of the start
    // screen must be carried out first, or it would be shown without having been hidden.
    screens->push("startScreen");
    EXPECT_EQ(log, (std::vector<std::string>{"hide map", "hide start", "show start as startScreen"}));
    EXPECT_EQ(start->parent(), screensLayer());
    EXPECT_EQ(start->alpha(), 1);
    j.advanceTime(1);
    // The time of the dropped fade has passed, and its ending must not take the screen off the
    // layer again.
    EXPECT_EQ(start->parent(), screensLayer());
}

TEST_F(ScreensFixture, AScreenBuiltBehindAWaitIsDrawnFromTheNextFrame)
{
    auto quadsDrawn = [&] { return testsupport::quadsDrawn(*root); };
    auto behind = std::make_shared<BehindScreen>(j);
    screens->registerScreen("behind", behind);
    screens->push("behind");
    EXPECT_TRUE(behind->revealing());
    // The screen has been shown but is held back from drawing, and the wait's picture is still up.
    EXPECT_EQ(quadsDrawn(), 0u);
    EXPECT_TRUE(log.empty());
    j.advanceTime(1.0 / 30);
    EXPECT_FALSE(behind->revealing());
    EXPECT_EQ(quadsDrawn(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"wait's picture down"}));
    j.advanceTime(1.0 / 30);
    // A later frame must not run the callback again.
    EXPECT_EQ(log.size(), 1u);

    // Left in the frame that built it: the picture goes down once, as it leaves.
    log.clear();
    // The screen is still current, so this push hides it and shows it again, which starts a new
    // wait. The next push ends that wait before any frame passes.
    screens->push("behind");
    screens->push("startScreen");
    EXPECT_EQ(log, (std::vector<std::string>{"wait's picture down", "show start as startScreen"}));
    EXPECT_FALSE(behind->revealing());
    j.advanceTime(1.0 / 30);
    // The reveal that was brought forward must not run again at the frame it was first meant for.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(ScreensFixture, CloseAsksToPop)
{
    int pops = 0;
    // Closing a screen only sends this request, and it does not bubble, so a listener has to be on
    // the screen itself.
    start->addEventListener(core::ScreenEvent::POP_SCREEN, [&](platform::Event& e) {
        EXPECT_FALSE(e.bubbles());
        ++pops;
    });
    start->close();
    EXPECT_EQ(pops, 1);
}

TEST(ScreensManagerModes, VisibilityModeOnlyToggles)
{
    std::vector<std::string> log;
    // There is no fixture here, so the test points the global at its own log and has to clear it
    // before that log goes out of scope.
    gLog = &log;
    auto parent = std::make_shared<platform::Sprite>();
    ScreensManager sm(parent.get());
    EXPECT_EQ(sm.mode(), ScreensManager::VISIBILITY_MODE);
    auto a = std::make_shared<LoggingScreen>("a"), b = std::make_shared<LoggingScreen>("b");
    parent->addChild(a);
    parent->addChild(b);
    sm.registerScreen("a", a);
    sm.registerScreen("b", b);
    EXPECT_FALSE(a->visible());
    std::vector<std::string> events;
    // The events reach the parent from its child screens, and the screen they carry tells which
    // one is meant.
    parent->on<core::ScreenEvent>(core::ScreenEvent::ON_SHOW, nullptr,
                                  [&](core::ScreenEvent& e) { events.push_back("onShow " + std::string(e.screen == a.get() ? "a" : "b")); });
    parent->on<core::ScreenEvent>(core::ScreenEvent::ON_HIDE, nullptr,
                                  [&](core::ScreenEvent& e) { events.push_back("onHide " + std::string(e.screen == a.get() ? "a" : "b")); });
    sm.push("a");
    sm.push("b");
    EXPECT_FALSE(a->visible());
    EXPECT_TRUE(b->visible());
    // Both screens stay in the parent throughout. Only their visibility changes.
    EXPECT_EQ(parent->numChildren(), 2);
    // The first push has nothing to hide. The second reports the old screen's hide before the new
    // screen's show.
    EXPECT_EQ(events, (std::vector<std::string>{"onShow a", "onHide a", "onShow b"}));
    gLog = nullptr;
}

TEST(ScreensManagerModes, ClassesMakeAFreshScreenEachTime)
{
    std::vector<std::string> log;
    gLog = &log;
    auto parent = std::make_shared<platform::Sprite>();
    ScreensManager sm(parent.get());
    // Registering a class switches the manager to the display list mode without a call to setMode,
    // as the check below shows.
    sm.registerScreenClass<ClassScreen>("fresh");
    EXPECT_EQ(sm.mode(), ScreensManager::DISPLAY_LIST_MODE);
    EXPECT_TRUE(sm.hasScreen("fresh"));
    EXPECT_FALSE(sm.hasScreen("other"));
    sm.push("fresh");
    // Holding the first screen keeps it alive, so the second cannot be given the same address and
    // the comparison means what it says.
    auto first = sm.currentScreen();
    sm.push("fresh");
    EXPECT_NE(sm.currentScreen(), first);
    EXPECT_EQ(sm.currentScreenName(), "fresh");
    EXPECT_EQ(parent->numChildren(), 1);
    gLog = nullptr;
}

namespace {
// Lets a test look at the manager from inside hide(). With no function set, hiding does nothing.
class ProbeScreen : public core::Screen {
public:
    std::function<void()> onHide;
    void hide() override
    {
        if (onHide)
            onHide();
    }
};
} // namespace

TEST(ScreensManagerModes, TheOutgoingScreenIsStillCurrentWhileItHides)
{
    platform::Juggler j;
    core::UiSettings::Installed ui(core::UiSettings{.juggler = &j});
    auto parent = std::make_shared<platform::Sprite>();
    ScreensManager sm(parent.get());
    sm.setMode(ScreensManager::DISPLAY_LIST_MODE);
    auto a = std::make_shared<ProbeScreen>(), b = std::make_shared<ProbeScreen>();
    sm.registerScreen("a", a);
    sm.registerScreen("b", b);
    std::optional<std::string> seen;
    // Without a fade the hide runs before the change of screen, so the name read here is that of
    // the screen leaving.
    a->onHide = [&] { seen = sm.currentScreenName(); };
    sm.push("a");
    sm.push("b");
    EXPECT_EQ(seen, "a");
    // Faded, the hide comes later and the incoming screen is current by then.
    sm.push("a", Value(), true);
    b->onHide = [&] { seen = sm.currentScreenName(); };
    // One second is well past the 0.3 s fade, so the delayed hide has run by the next check.
    j.advanceTime(1);
    EXPECT_EQ(seen, "a");
}
