/*
 * Checks the life of a panel from creation to removal: its events, its transitions, its sounds and
 * the one dimming quad that modal panels share. Time moves only by hand: a step advances the
 * clock, brings the juggler up to it and then collects the sounds started meanwhile. Events and
 * sounds end up in one log in the order they happened, and most tests compare that log or count
 * lines in it. The manager keeps a list of panels and a count of locks, and the two can differ for
 * a while, since a closing panel gives up its lock at once but stays listed until its transition
 * ends. Placement is worked out from a separate stage object, whose size some tests change.
 */
#include "core/events/PanelEvent.h"
#include "core/events/ScreenEvent.h"
#include "core/managers/LayersManager.h"
#include "core/managers/PopUpManager.h"
#include "core/ui/LayoutSettings.h"
#include "core/ui/UiSettings.h"
#include "core/ui/Button.h"
#include "core/managers/SoundsManager.h"
#include "platform/audio/FakeAudioBackend.h"
#include "core/utils/AlignUtil.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/ManualClock.h"
#include "support/StageHands.h"
#include "platform/display/DisplayEvents.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <utility>

using core::AlignUtil;
using core::LayersManager;
using core::Panel;
using core::PanelEvent;
using core::PanelTransition;
using core::PopUpManager;
using platform::Value;

namespace {

std::vector<std::string>* gLog = nullptr;

// A panel of a given size whose content is ready at once.
class BoxPanel : public Panel {
public:
    // The size is read when the children are built, so a subclass has to set it in its
    // constructor, as BigPanel does.
    float w = 200, h = 100;
    void createChildren() override
    {
        // The box goes in before the base class carries on, so the panel already has its size by
        // then.
        addChild(std::make_shared<platform::Quad>(w, h));
        Panel::createChildren();
    }
};

// Fits the 768 x 1024 stage at full size but is too tall for a stage 768 high, which the resize
// test relies on.
class BigPanel : public BoxPanel {
public:
    BigPanel() { w = 700, h = 900; }
};

// Closes itself while it builds, before its content is ready.
class QuitterPanel : public Panel {
    void createChildren() override { dispose(); }
};

// Members are built in the order they stand and depend on it: the audio needs the clock, and the
// layout needs the stage. The managers are held by pointer so that SetUp and TearDown can choose
// when they start and end.
struct PopUpFixture : ::testing::Test {
    platform::Juggler j;
    std::vector<std::string> log;
    platform::spSprite root = std::make_shared<platform::Sprite>();
    std::unique_ptr<LayersManager> layers;
    std::unique_ptr<PopUpManager> popUps;
    std::optional<core::UiSettings::Installed> ui;
    platform::ManualClock clock;
    platform::FakeAudioBackend audio{clock};
    std::unique_ptr<core::SoundsManager> sounds;
    // Index of the first entry in the audio log that has not been looked at yet, so each sound is
    // copied once.
    size_t heard = 0;
    // The stage the panels are placed on (a tablet's, portrait).
    platform::spStage shape = std::make_shared<platform::Stage>(768, 1024);
    core::LayoutSettings::Installed layout{core::LayoutSettings::current().on(*shape)};

    void SetUp() override
    {
        gLog = &log;
        layers = std::make_unique<LayersManager>(root.get());
        ui.emplace(core::UiSettings{.juggler = &j, .panelOpenSound = "openPanel", .panelCloseSound = "closePanel"});
        popUps = std::make_unique<PopUpManager>(layers.get());
        // Brings the juggler to the clock's starting time, so that a later step counts only its
        // own seconds.
        j.sync(clock);
        // The bubbling events reach the root after the manager, which listens on the panel, has
        // acted on them; a removed panel is off the tree when it says so.
        for (const char* type : {PanelEvent::ON_CREATE, PanelEvent::ON_CONTENT_READY, PanelEvent::ON_CLOSE})
            root->addEventListener(type, [this](platform::Event& e) { note(e.type()); });
        sounds = std::make_unique<core::SoundsManager>(audio, j);
        for (const char* id : {"openPanel", "closePanel"})
            ASSERT_TRUE(sounds->loadSound(id, platform::FakeAudioBackend::makeSound(id, 100)));
        popUps->setSoundsManager(sounds.get());
    }
    void TearDown() override
    {
        // The order matters. Purging first stops tweens and delayed calls from reaching objects
        // that are about to go. The popup manager goes before the layers and the sounds, since it
        // was given plain pointers to both.
        j.purge();
        popUps.reset();
        layers.reset();
        platform::DisplayObject::flushDisposals();
        sounds.reset();
        ui.reset();
        gLog = nullptr;
    }
    void step(double seconds)
    {
        // The clock has to move first, because the juggler takes its time from it.
        clock.advance(seconds);
        j.sync(clock);
        listen();
    }
    // Plays the sound player started since the last look, in the log where they happened.
    void listen()
    {
        // Only entries starting with "play " count, and the name runs from position 5 to the next
        // space. In "play openPanel 0" that space is at 14, so 14 - 5 = 9 characters are taken and
        // "sound openPanel" is logged.
        for (; heard < audio.log().size(); ++heard)
            if (audio.log()[heard].rfind("play ", 0) == 0)
                log.push_back("sound " + audio.log()[heard].substr(5, audio.log()[heard].find(' ', 5) - 5));
    }
    // Use this rather than the bare log when checking, since sounds started since the last look
    // are added only here, in a step or when an event is noted.
    const std::vector<std::string>& heardLog()
    {
        listen();
        return log;
    }
    void note(const std::string& line)
    {
        // Sounds that started before this event are written first, which keeps the two kinds of
        // line in their true order.
        listen();
        log.push_back(line);
    }
    // Listens on the panel itself for what happens after its creation. Call it once per panel,
    // since a second call would log each event twice.
    void follow(Panel& p)
    {
        for (const char* type : {PanelEvent::ON_OPEN_TRANSITION_COMPLETE, PanelEvent::ON_CLOSE_TRANSITION_START,
                                 PanelEvent::ON_REMOVE})
            p.addEventListener(type, [this](platform::Event& e) { note(e.type()); });
    }
    platform::DisplayObjectContainer* panelsLayer() { return layers->getLayer(LayersManager::PANELS_LAYER); }
    int indexOf(const platform::DisplayObject* o) { return panelsLayer()->getChildIndex(o); }
};

using Log = std::vector<std::string>;

} // namespace

TEST(PopUpManagerSetup, RefusesAMissingParent)
{
    try {
        // The cast picks the constructor, as a bare nullptr would fit both pointer types.
        PopUpManager m(static_cast<LayersManager*>(nullptr));
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid layers manager parent");
    }
    EXPECT_THROW(PopUpManager(static_cast<platform::DisplayObjectContainer*>(nullptr)), std::invalid_argument);
}

TEST_F(PopUpFixture, ModalSlideFromOpeningToRemoval)
{
    auto p = popUps->createPanel<BoxPanel>(PopUpManager::PANEL_SLIDE_BOTTOM);
    ASSERT_NE(p, nullptr);
    // The opening sound starts between the two events, before the content is reported ready.
    EXPECT_EQ(heardLog(), (Log{PanelEvent::ON_CREATE, "sound openPanel", PanelEvent::ON_CONTENT_READY}));
    EXPECT_TRUE(p->ready);
    EXPECT_EQ(popUps->panelsNo(), 1);
    EXPECT_EQ(popUps->lockingPanels, 1);
    // The dimming quad lies directly beneath the panel, with nothing between them.
    EXPECT_EQ(indexOf(p.get()), indexOf(popUps->backgroundScreen().get()) + 1);
    EXPECT_FLOAT_EQ(p->y(), 1024 + 100); // starts below the stage, transparent
    EXPECT_FLOAT_EQ(p->alpha(), 0);
    follow(*p);
    // Collecting before clearing marks the sounds so far as heard, so they cannot turn up in the
    // next comparison.
    listen();
        log.clear();

    // Long enough for the opening to finish. The panel of 200 x 100 then stands centred at (284,
    // 462) on the 768 x 1024 stage.
    step(0.3);
    EXPECT_EQ(heardLog(), (Log{PanelEvent::ON_OPEN_TRANSITION_COMPLETE}));
    EXPECT_FLOAT_EQ(p->x(), (768 - 200) / 2.0f);
    EXPECT_FLOAT_EQ(p->y(), (1024 - 100) / 2.0f);
    EXPECT_FLOAT_EQ(p->alpha(), 1);
    listen();
        log.clear();

    int callbacks = 0;
    // Everything up to ON_CLOSE happens inside this call. The panel's removal, its disposal and
    // the callback wait for the closing transition to end.
    p->close([&] { ++callbacks; });
    EXPECT_EQ(heardLog(), (Log{PanelEvent::ON_CLOSE_TRANSITION_START, "sound closePanel", PanelEvent::ON_CLOSE}));
    EXPECT_EQ(popUps->lockingPanels, 0); // released as the closing begins
    EXPECT_EQ(popUps->backgroundScreen()->parent(), nullptr);
    EXPECT_EQ(popUps->panelsNo(), 1);
    listen();
        log.clear();
    step(0.3);
    EXPECT_EQ(heardLog(), (Log{PanelEvent::ON_REMOVE}));
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(popUps->panelsNo(), 0);
    EXPECT_TRUE(p->isDisposed());
    EXPECT_EQ(p->parent(), nullptr);
}

// The frame that opens a panel (most often the one that builds it) draws neither the panel nor
// the dim it brings, and the dim takes the touches all the same; the next frame draws both. A
// dim already shown under another panel stays drawn.
TEST_F(PopUpFixture, TheFrameThatOpensAPanelDrawsNeitherItNorItsDim)
{
    // The quads drawn: the dim and each panel's box.
    auto drawn = [&] { return testsupport::quadsDrawn(*root); };
    auto lower = popUps->createPanel<BoxPanel>(PopUpManager::PANEL_FADE);
    EXPECT_TRUE(lower->drawnFromNextFrame());
    EXPECT_EQ(drawn(), 0u);
    // The point lies outside the centred box, so only the dim can be hit there, although it is not
    // drawn yet.
    EXPECT_EQ(root->hitTest({5, 5}), popUps->backgroundScreen().get()) << "the dim takes the touches";
    // Only the drawing waits a frame. The events and the sound come during creation.
    EXPECT_EQ(heardLog(), (Log{PanelEvent::ON_CREATE, "sound openPanel", PanelEvent::ON_CONTENT_READY}));
    step(1.0 / 30);
    EXPECT_FALSE(lower->drawnFromNextFrame());
    EXPECT_EQ(drawn(), 2u) << "the dim and the panel";
    // The dim has its full strength in its first drawn frame, while the panel is still fading in.
    EXPECT_FLOAT_EQ(popUps->backgroundScreen()->alpha(), PopUpManager::BACKGROUND_SCREEN_ALPHA());
    step(0.3);

    auto upper = popUps->createPanel<BoxPanel>();
    // The dim now belongs under the upper panel, yet it stays drawn because it was already
    // showing.
    EXPECT_EQ(drawn(), 2u) << "the dim and the lower panel, not the new one";
    step(1.0 / 30);
    EXPECT_EQ(drawn(), 3u);
}

// On a stage, the frame a panel opens in draws neither it nor its dim wherever in that frame it
// opens: from a tap handled before the juggler moves on (a button that opens it at once), from a
// timer within the juggler's advance, from a reply handled after it, or from an enter-frame
// listener. The next frame draws both. A stage nobody advances leaves the end to the juggler.
TEST_F(PopUpFixture, APanelOnAStageIsDrawnFromTheFrameAfterWhereverInItsFrameItOpens)
{
    enum class Opens { ByATap, ByATimer, AfterTheAdvance, InTheEnterFrame };
    constexpr double dt = 1.0 / 30;
    shape->addChild(root);
    std::shared_ptr<BoxPanel> panel;
    auto open = [&] { panel = popUps->createPanel<BoxPanel>(); };
    auto opener = core::Button::createButton(testsupport::plainTexture(50, 20), [&](const std::vector<Value>&) { open(); });
    root->addChild(opener);
    bool openOnEnterFrame = false;
    // The flag is cleared before the panel opens, so one request opens one panel even if the event
    // comes again.
    root->addEventListener(platform::DisplayEvents::ENTER_FRAME, [&](platform::Event&) {
        if (std::exchange(openOnEnterFrame, false))
            open();
    });
    // A frame as the game's loop runs it: the touches, the juggler, the replies, the enter-frame,
    // the draw. Returns the quads drawn.
    auto frame = [&](std::optional<Opens> opens) {
        if (opens == Opens::ByATap)
            testsupport::tapOn(*shape, *opener);
        // Half a frame falls inside the coming step of 1/30 s, so the panel opens in the middle of
        // the juggler's advance.
        if (opens == Opens::ByATimer)
            j.delayCall(nullptr, dt / 2, open);
        step(dt);
        if (opens == Opens::AfterTheAdvance)
            open();
        openOnEnterFrame = opens == Opens::InTheEnterFrame;
        shape->advanceTime(dt);
        // A quad is drawn as two triangles, which is six indices: 18 indices mean 3 quads.
        return shape->buildDrawList(platform::Matrix(), 768, 1024).indices.size() / 6;
    };
    const size_t before = frame(std::nullopt);
    ASSERT_EQ(before, 1u) << "the opener";
    const std::pair<Opens, const char*> cases[] = {{Opens::ByATap, "by a tap"},
                                                   {Opens::ByATimer, "by a timer"},
                                                   {Opens::AfterTheAdvance, "after the advance"},
                                                   {Opens::InTheEnterFrame, "in the enter-frame"}};
    // Each case must draw 1 quad in the opening frame, 3 in the next (opener, dim and panel) and 1
    // again after the close. No transition is used, so the close takes effect before the following
    // frame.
    for (const auto& [opens, where] : cases) {
        SCOPED_TRACE(where);
        // Dropping the last panel makes the null check below prove that this case opened one of
        // its own.
        panel.reset();
        EXPECT_EQ(frame(opens), before) << "the frame that opens it";
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->drawnFromNextFrame());
        EXPECT_EQ(frame(std::nullopt), before + 2) << "the dim and the panel";
        EXPECT_FALSE(panel->drawnFromNextFrame());
        EXPECT_FLOAT_EQ(popUps->backgroundScreen()->alpha(), PopUpManager::BACKGROUND_SCREEN_ALPHA());
        panel->close();
        EXPECT_EQ(frame(std::nullopt), before);
    }

    // Opened outside a frame, with only the juggler stepped afterwards and the stage left alone.
    // Two steps are allowed for the hold to end.
    open();
    for (int frames = 0; frames < 2 && panel->drawnFromNextFrame(); ++frames)
        step(dt);
    EXPECT_FALSE(panel->drawnFromNextFrame()) << "the juggler alone ends it";
    panel->close();
    // The listener refers to local variables of this test, so it is taken off before they go out
    // of scope.
    root->removeEventListeners(platform::DisplayEvents::ENTER_FRAME);
    shape->removeChildren();
}

TEST_F(PopUpFixture, TheQuadStepsBackUnderTheLowerModalPanel)
{
    // One quad serves both panels and sits under the topmost modal one. The order is a, quad, b
    // while both are open, and quad, a once b has closed.
    auto a = popUps->createPanel<BoxPanel>();
    auto b = popUps->createPanel<BoxPanel>();
    auto quad = popUps->backgroundScreen();
    EXPECT_EQ(popUps->lockingPanels, 2);
    EXPECT_EQ(indexOf(b.get()), indexOf(quad.get()) + 1);
    EXPECT_LT(indexOf(a.get()), indexOf(quad.get()));
    b->close();
    EXPECT_EQ(popUps->lockingPanels, 1);
    EXPECT_EQ(indexOf(a.get()), indexOf(quad.get()) + 1);
    a->close();
    EXPECT_EQ(popUps->lockingPanels, 0);
    EXPECT_EQ(quad->parent(), nullptr);
    EXPECT_EQ(popUps->panelsNo(), 0); // without transitions both went at once
    popUps->removeBackgroundScreen(); // at 0 it stays at 0
    EXPECT_EQ(popUps->lockingPanels, 0);
}

TEST_F(PopUpFixture, ASecondCloseWhileClosingOrAfterDisposalDoesNothing)
{
    // The lower panel makes a double release visible: the count must go from 2 to 1, where
    // releasing the same lock twice would give 0.
    auto under = popUps->createPanel<BoxPanel>();
    auto p = popUps->createPanel<BoxPanel>(PopUpManager::PANEL_FADE);
    ASSERT_EQ(popUps->lockingPanels, 2);
    follow(*p);
    int first = 0, second = 0;
    p->close([&] { ++first; });
    // The first close decides. Later calls start nothing, and the callback passed with them is
    // dropped.
    p->close([&] { ++second; });
    popUps->closePanel(p.get());
    EXPECT_EQ(popUps->lockingPanels, 1); // the lower panel keeps its dimming
    EXPECT_EQ(popUps->backgroundScreen()->parent(), panelsLayer());
    step(0.3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(std::count(heardLog().begin(), heardLog().end(), PanelEvent::ON_REMOVE), 1);
    // The same calls are made again on the disposed panel. They must add no second ON_REMOVE and
    // must leave the lower panel's lock and its place in the list alone.
    p->close();
    popUps->closePanel(p.get());
    popUps->removePanel(p.get());
    EXPECT_EQ(std::count(heardLog().begin(), heardLog().end(), PanelEvent::ON_REMOVE), 1);
    EXPECT_EQ(popUps->lockingPanels, 1);
    EXPECT_EQ(popUps->panelsNo(), 1);
    EXPECT_EQ(popUps->getPanel<BoxPanel>(), under);
}

TEST_F(PopUpFixture, APanelDisposedWhileBuildingIsNeverListed)
{
    auto p = popUps->createPanel<QuitterPanel>();
    // The caller still gets the object, so a result that is not null does not prove the panel is
    // open: isDisposed tells.
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isDisposed());
    EXPECT_EQ(popUps->panelsNo(), 0);
    EXPECT_EQ(popUps->getPanel<QuitterPanel>(), nullptr);
    EXPECT_EQ(panelsLayer()->numChildren(), 0);
    EXPECT_EQ(popUps->lockingPanels, 0);
}

TEST_F(PopUpFixture, SlidesStartOutsideTheStageAsItIsWhenThePanelOpens)
{
    // The stage turned to landscape after the manager was set up.
    shape->setStageSize(1024, 768);
    // Start positions are read before any step, while the slides are still at their first frame.
    // With the stage now 1024 x 768, the bottom slide starts at 768 + 100 = 868. The left and top
    // ones start a full stage width or height back, at -1024 and -768.
    auto bottom = popUps->createPanel<BoxPanel>(PopUpManager::PANEL_SLIDE_BOTTOM);
    EXPECT_FLOAT_EQ(bottom->y(), 768 + 100);
    auto right = popUps->createPanel<BoxPanel>(PopUpManager::PANEL_SLIDE_RIGHT);
    EXPECT_FLOAT_EQ(right->x(), 1024 + 100);
    auto left = popUps->createPanel<BoxPanel>(PopUpManager::PANEL_SLIDE_LEFT);
    EXPECT_FLOAT_EQ(left->x(), -1024);
    auto top = popUps->createPanel<BoxPanel>(PopUpManager::PANEL_SLIDE_TOP);
    EXPECT_FLOAT_EQ(top->y(), -768);
    step(0.3);
    EXPECT_FLOAT_EQ(top->y(), (768 - 100) / 2.0f);
}

TEST_F(PopUpFixture, ClosingDuringTheOpeningSlidePlaysItBackFromWhereItIs)
{
    auto p = popUps->createPanel<BoxPanel>(PopUpManager::PANEL_SLIDE_BOTTOM);
    follow(*p);
    // The slide runs from y 1124 to 462, so part of the way through it must be strictly between
    // the two.
    step(0.15);
    const float midway = p->y();
    EXPECT_GT(midway, 462);
    EXPECT_LT(midway, 1124);
    listen();
        log.clear();
    p->close();
    // The way back is about as long as the 0.15 s already played: still moving after 0.1 s, gone
    // by 0.2 s.
    step(0.1);
    EXPECT_GT(p->y(), midway);
    EXPECT_FALSE(p->isDisposed());
    step(0.1);
    EXPECT_TRUE(p->isDisposed());
    // An opening that was cut short must not report itself complete.
    EXPECT_EQ(std::count(heardLog().begin(), heardLog().end(), PanelEvent::ON_OPEN_TRANSITION_COMPLETE), 0);
}

TEST_F(PopUpFixture, AHiddenPanelStaysListedAndOpensAgain)
{
    auto scaleFromZero = PanelTransition::pairOf(core::DisplayValues{{"scaleX", 0}, {"scaleY", 0}},
                                                 core::DisplayValues{{"scaleX", 0}, {"scaleY", 0}});
    // The last argument keeps the panel closed after it is built, so it is neither visible nor
    // heard until openPanel is called.
    auto p = popUps->createPanel<BoxPanel>(scaleFromZero, Value(), platform::Point{0, 1024}, false, false, nullptr,
                                           false);
    EXPECT_FALSE(p->visible()); // not auto-opened
    EXPECT_EQ(std::count(heardLog().begin(), heardLog().end(), "sound openPanel"), 0);
    popUps->openPanel(p.get());
    EXPECT_FLOAT_EQ(p->scaleX(), 0);
    // The point is the panel's position itself here, not an offset from the centre as in the
    // resize test.
    EXPECT_FLOAT_EQ(p->y(), 1024);
    step(0.3);
    EXPECT_FLOAT_EQ(p->scaleX(), 1);
    // Passing false hides the panel when its closing ends instead of disposing it. It stays in the
    // list and on its layer, ready to open again.
    popUps->closePanel(p.get(), false);
    step(0.3);
    EXPECT_FALSE(p->visible());
    EXPECT_EQ(popUps->panelsNo(), 1);
    EXPECT_EQ(p->parent(), panelsLayer());
    EXPECT_EQ(popUps->lockingPanels, 0);
    listen();
        log.clear();
    popUps->openPanel(p.get());
    EXPECT_TRUE(p->visible());
    EXPECT_FLOAT_EQ(p->scaleX(), 0);
    // The sound is the only line: opening again does not create the panel a second time or report
    // its content again.
    EXPECT_EQ(heardLog(), (Log{"sound openPanel"}));
    ASSERT_TRUE(p->sounds);
    // The default names were given to the panel once. A second opening must not add them again.
    EXPECT_EQ(*p->sounds, (std::vector<std::string>{"openPanel", "closePanel"}));
    step(0.3);
    popUps->closePanel(p.get(), false);
    step(0.3);
    popUps->closePanel(p.get()); // a hidden panel can still be closed for good
    step(0.3);
    EXPECT_TRUE(p->isDisposed());
    EXPECT_EQ(popUps->panelsNo(), 0);
}

TEST_F(PopUpFixture, AModalPanelHoldsOneLockHoweverItIsOpenedOrRemoved)
{
    auto p = popUps->createPanel<BoxPanel>();
    // A lock belongs to the panel, not to each opening. The count stays at 1, so a single removal
    // brings it back to 0.
    popUps->openPanel(p.get()); // opened again while open
    EXPECT_EQ(popUps->lockingPanels, 1);
    popUps->removePanel(p.get()); // removed without closing: its dimming goes with it
    EXPECT_EQ(popUps->lockingPanels, 0);
    EXPECT_EQ(popUps->backgroundScreen()->parent(), nullptr);
    EXPECT_EQ(popUps->panelsNo(), 0);
}

TEST_F(PopUpFixture, DefaultSoundsNeedBothNames)
{
    // The setting is changed after the manager was made and must still apply to the next panel.
    // With one name gone the panel gets no sounds at all, not just the other one.
    ui->value().panelCloseSound.clear();
    auto p = popUps->createPanel<BoxPanel>(PopUpManager::PANEL_FADE);
    EXPECT_FALSE(p->sounds);
    EXPECT_EQ(std::count(heardLog().begin(), heardLog().end(), "sound openPanel"), 0);
}

TEST_F(PopUpFixture, WithoutTransitionShownAtOnceAndRemovedInsideClose)
{
    auto p = popUps->createPanel<BoxPanel>(std::nullopt, Value(), std::nullopt, false);
    follow(*p);
    EXPECT_TRUE(p->visible());
    EXPECT_FLOAT_EQ(p->alpha(), 1);
    EXPECT_EQ(std::count(heardLog().begin(), heardLog().end(), "sound openPanel"), 0);
    bool listedInCallback = false;
    // Without a transition the callback runs inside close(), while the panel is still listed. By
    // the time close() returns the panel is off the list and disposed.
    p->close([&] { listedInCallback = popUps->getPanel<BoxPanel>() == p; });
    EXPECT_TRUE(listedInCallback);
    EXPECT_EQ(popUps->getPanel<BoxPanel>(), nullptr);
    EXPECT_TRUE(p->isDisposed());
    // A whole second passes to show that no late event reports an opening that never ran.
    step(1);
    EXPECT_EQ(std::count(heardLog().begin(), heardLog().end(), PanelEvent::ON_OPEN_TRANSITION_COMPLETE), 0);
}

TEST_F(PopUpFixture, EmptySoundNamesAreSilence)
{
    // One transition played both ways, and one in two parts (its own closing tween).
    const auto twoPart = PanelTransition::pairOf(core::DisplayValues{{"alpha", 0}}, core::DisplayValues{{"alpha", 0}});
    for (const auto& transition : {PopUpManager::PANEL_FADE, twoPart}) {
        auto p = popUps->createPanel<BoxPanel>(transition, Value(), std::nullopt, true, true, nullptr, true,
                                               std::vector<std::string>{"", ""});
        // Each panel is opened and closed to the end, so a sound from either half would reach the
        // log.
        step(0.3);
        p->close();
        step(0.3);
    }
    for (const auto& line : heardLog())
        EXPECT_EQ(line.rfind("sound", 0), std::string::npos) << line;
}

TEST_F(PopUpFixture, ResizePlacesListedPanelsAgain)
{
    auto big = popUps->createPanel<BigPanel>();
    auto small = popUps->createPanel<BoxPanel>(std::nullopt, Value(), platform::Point{10, 20});
    EXPECT_FLOAT_EQ(big->scaleX(), 1);
    shape->setStageSize(1024, 768);
    // The event is sent by hand on the root, and the panels are placed again in answer to it.
    core::ScreenEvent resize(core::ScreenEvent::RESIZE);
    root->dispatchEvent(resize);
    // Height is the tighter side: 768 / 900 is about 0.853, and at that scale the width is only
    // about 597 of 1024.
    EXPECT_NEAR(big->scaleX(), 768.0f / 900, 1e-4); // scaled down to fit the new height
    EXPECT_FLOAT_EQ(small->scaleX(), 1);
    // The given point is an offset from the centre and is kept through a resize: x is 412 + 10 =
    // 422 and y is 334 + 20 = 354.
    EXPECT_FLOAT_EQ(small->x(), (1024 - 200) / 2.0f + 10);
    EXPECT_FLOAT_EQ(small->y(), (768 - 100) / 2.0f + 20);
    EXPECT_FLOAT_EQ(popUps->backgroundScreen()->width(), 1024);
    shape->setStageSize(768, 1024);
    root->dispatchEvent(resize);
    // The scale is worked out afresh from the panel's own size, so a panel shrunk earlier grows
    // back.
    EXPECT_FLOAT_EQ(big->scaleX(), 1);
}

TEST_F(PopUpFixture, ANonPanelClassMakesNothing)
{
    // The maker returns a plain sprite. The result is null and nothing is left on the panels
    // layer.
    auto made = popUps->createPanel([] { return platform::spDisplayObject(std::make_shared<platform::Sprite>()); });
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(panelsLayer()->numChildren(), 0);
}

TEST_F(PopUpFixture, AButtonThatClosesItsOwnPanelFinishesItsTouch)
{
    // Touches need the root to be on a stage, so this test puts it on one of its own.
    auto stage = std::make_shared<platform::Stage>(768, 1024);
    stage->addChild(root);
    auto p = popUps->createPanel<BoxPanel>();
    auto ok = core::Button::createButton(platform::Texture::fromPixels(50, 20, std::vector<uint32_t>(1000, ~0u)),
                                         [&p](const std::vector<Value>&) { p->close(); });
    p->addChild(ok);
    bool triggered = false;
    ok->addEventListener(core::Button::TRIGGERED, [&](platform::Event&) { triggered = true; });
    auto& tp = stage->touchProcessor();
    // The middle of the 50 x 20 button, worked out beforehand because the touch that uses it
    // disposes the button.
    const platform::Point at = ok->localToGlobal({25, 10});
    tp.down(1, at.x, at.y);
    // Letting go runs the callback, which disposes the panel and the button while the touch is
    // still being handled. The pointers held here keep both objects alive for the checks.
    tp.up(1, at.x, at.y);
    EXPECT_TRUE(p->isDisposed());
    EXPECT_TRUE(ok->isDisposed());
    EXPECT_FALSE(triggered); // a disposed button sends nothing more
    // With these references dropped, the flush can let go of the disposed objects.
    p.reset();
    ok.reset();
    platform::DisplayObject::flushDisposals();
    EXPECT_EQ(popUps->panelsNo(), 0);
    // The root outlives this local stage, so it is taken off before the stage goes.
    stage->removeChildren();
}

TEST_F(PopUpFixture, CloseAllClosesEveryListedPanel)
{
    popUps->createPanel<BoxPanel>();
    popUps->createPanel<BoxPanel>(PopUpManager::PANEL_FADE);
    popUps->createPanel<BoxPanel>();
    // The two panels without a transition leave the list during the call, so it shrinks while the
    // manager works through it. All three locks are released at once, including that of the panel
    // still fading.
    popUps->closeAllPanels();
    EXPECT_EQ(popUps->lockingPanels, 0);
    EXPECT_EQ(popUps->panelsNo(), 1); // the fading one is still on its way out
    step(0.3);
    EXPECT_EQ(popUps->panelsNo(), 0);
}
