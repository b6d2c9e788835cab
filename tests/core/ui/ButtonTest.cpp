/*
 * Simulated touches and direct setter calls drive buttons and radio groups, and the tests compare
 * the resulting state, skins, labels and an ordered log with what is expected. The fixture keeps a
 * small stage, a fake audio backend and a juggler, and installs the sound player and the juggler
 * as UI settings for the length of a test. Steps given as text go to the stage's touch processor,
 * and the listeners and actions that fire write to the log. Each write first pulls in the sounds
 * started since the last look, so sounds and events keep their true order. Because placing or
 * selecting a button can itself leave entries, a test clears the log before the part it measures.
 */
#include "core/ui/Button.h"
#include "core/ui/RadioGroup.h"
#include "core/ui/UiSettings.h"
#include "core/managers/SoundsManager.h"
#include "platform/anim/ManualClock.h"
#include "platform/audio/FakeAudioBackend.h"
#include "platform/anim/Juggler.h"
#include "platform/display/NullRenderer.h"
#include "platform/display/Quad.h"
#include "platform/display/Scale9Image.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <sstream>

using core::Button;
using core::RadioGroup;
using core::spButton;
using platform::Value;

namespace {

// The default colour is an opaque blue in ARGB order; toggleButton passes another colour for the
// selected skin so that the two differ.
platform::spTexture plain(int w, int h, uint32_t argb = 0xFF3080C0)
{
    // The cast on w makes the whole product a size_t, so the pixel count is not computed in int.
    return platform::Texture::fromPixels(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, argb));
}

// A 100 x 40 button at (100, 100) on a 400 x 300 stage; the log records sounds, selection
// changes, actions, "triggered" and raw touches in the order they happen.
struct ButtonFixture : ::testing::Test {
    // Order matters from here on: audio holds on to the clock, and sounds is built from audio and
    // juggler. Members are built from top to bottom and destroyed in reverse, so what is used must
    // stand above its user.
    platform::Juggler juggler;
    platform::spStage stage = std::make_shared<platform::Stage>(400, 300);
    std::vector<std::string> log;
    platform::ManualClock clock;
    platform::FakeAudioBackend audio{clock};
    core::SoundsManager sounds{audio, juggler};
    // Index of the first audio log entry that listen() has not looked at yet. It moves past
    // entries that are not plays as well, so each entry is examined once.
    size_t heard = 0;
    // Optional because the settings may be installed only once the sound is loaded, and must be
    // withdrawn before the members they point to are destroyed.
    std::optional<core::UiSettings::Installed> ui;

    void SetUp() override
    {
        // A failure here is fatal, and the test body is then skipped, since the expected logs
        // depend on this sound being available under this name.
        ASSERT_TRUE(sounds.loadSound("buttonSound", platform::FakeAudioBackend::makeSound("buttonSound", 100)));
        ui.emplace(core::UiSettings{.sounds = &sounds, .juggler = &juggler});
    }
    void TearDown() override
    {
        // Withdraws the settings first, while the sound player and juggler they point to still
        // exist, then empties the juggler of whatever a test left running.
        ui.reset();
        juggler.purge();
    }
    // Plays the sound player started since the last look, in the log where they happened.
    void listen()
    {
        // The name starts after the five characters of "play " and ends at the next space, so
        // "play buttonSound ..." becomes "sound buttonSound". With no further space, find gives
        // npos and substr simply takes the rest.
        for (; heard < audio.log().size(); ++heard)
            if (audio.log()[heard].rfind("play ", 0) == 0)
                log.push_back("sound " + audio.log()[heard].substr(5, audio.log()[heard].find(' ', 5) - 5));
    }
    // Compare through this rather than through log directly when a sound may have come last:
    // nothing else would have copied it over after the final event.
    const std::vector<std::string>& heardLog()
    {
        listen();
        return log;
    }
    void note(const std::string& line)
    {
        // A sound started before this event must be listed ahead of it, so the audio log is read
        // before the line is added.
        listen();
        log.push_back(line);
    }

    // The stage is the direct parent, so x and y are stage coordinates, the same ones that run()
    // uses. Only events are logged here; a test that wants to see the action has to log it from
    // the callback given at creation.
    spButton place(spButton b, float x = 100, float y = 100)
    {
        b->setPosition(x, y);
        stage->addChild(b);
        b->addEventListener(Button::CHANGE, [this](platform::Event&) { note("change"); });
        b->addEventListener(Button::TRIGGERED, [this](platform::Event&) { note("triggered"); });
        return b;
    }
    spButton plainButton()
    {
        return place(Button::createButton(plain(100, 40), [this](const std::vector<Value>&) { note("action"); }));
    }
    // Unlike plainButton, this returns with an empty log, and that also drops entries made by
    // buttons placed earlier in the test.
    spButton toggleButton(bool selected = false)
    {
        auto b = place(Button::createToggleButton(plain(100, 40), plain(100, 40, 0xFFC03030),
                                                  [this](const std::vector<Value>&) { note("action"); }));
        // The listeners are already attached, so starting out selected logs a "change"; the next
        // two lines remove it together with any sound not yet read.
        b->setSelected(selected);
        listen();
        log.clear();
        return b;
    }

    // "hover x y", "out", "down x y", "move x y", "up x y".
    void run(const std::string& steps)
    {
        // "out" is handled before the coordinates are read because it has none. It hovers at (5,
        // 5), which is on the stage but outside a button placed at (100, 100).
        std::istringstream in(steps);
        std::string op;
        auto& tp = stage->touchProcessor();
        while (in >> op) {
            if (op == "out") {
                tp.hover(0, 5, 5);
                continue;
            }
            // Every other step consumes two numbers, so a step with a missing number would swallow
            // the one after it.
            float x = 0, y = 0;
            in >> x >> y;
            if (op == "hover")
                tp.hover(0, x, y);
            else if (op == "down")
                tp.down(0, x, y);
            else if (op == "move")
                tp.move(0, x, y);
            else if (op == "up")
                tp.up(0, x, y);
        }
        listen();
    }
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(ButtonFixture, TouchTransitionsOfPlainAndToggleButtons)
{
    // One row of the table: the kind of button and its settings, the steps to run, then the state
    // and the log expected after the last step.
    struct Case {
        const char* name;
        bool toggle;
        bool selected;
        bool keepDown;
        const char* steps;
        const char* state;
        Log log;
    };
    // The sound belongs to the press itself, so it appears even when the press is later dropped.
    // On a toggle button the selection changes before the action runs, so the action already sees
    // the new value.
    const Log pressed{"sound buttonSound"};
    const Log accepted{"sound buttonSound", "action", "triggered"};
    const Log toggled{"sound buttonSound", "change", "action", "triggered"};
    // The button covers x 100 to 200 and y 100 to 140, and a press survives up to 50 px outside
    // it. Lifting at x 245 is 45 px past the right edge and counts; x 251 is 51 px past and drops
    // the press. Likewise y 190 is 50 px below and counts, while y 49 is 51 px above and does not.
    // Coming back after a drop does not press again. With keepDownOnRollOut the distance no longer
    // matters.
    const Case cases[] = {
        {"hover", false, false, false, "hover 150 120", Button::OVER_STATE, {}},
        {"hover then off", false, false, false, "hover 150 120 out", Button::UP_STATE, {}},
        {"press", false, false, false, "down 150 120", Button::DOWN_STATE, pressed},
        {"press from over", false, false, false, "hover 150 120 down 150 120", Button::DOWN_STATE, pressed},
        {"tap", false, false, false, "down 150 120 up 150 120", Button::UP_STATE, accepted},
        {"lifted 45 px right", false, false, false, "down 150 120 move 245 120 up 245 120", Button::UP_STATE, accepted},
        {"lifted 50 px below", false, false, false, "down 150 120 move 150 190 up 150 190", Button::UP_STATE, accepted},
        {"dragged 51 px right", false, false, false, "down 150 120 move 251 120", Button::UP_STATE, pressed},
        {"dragged off, lifted", false, false, false, "down 150 120 move 251 120 up 251 120", Button::UP_STATE, pressed},
        {"dragged off and back", false, false, false, "down 150 120 move 40 120 move 150 120 up 150 120",
         Button::UP_STATE, pressed},
        {"dragged above", false, false, false, "down 150 120 move 150 49 up 150 49", Button::UP_STATE, pressed},
        {"kept down on roll out", false, false, true, "down 150 120 move 390 290 up 390 290", Button::UP_STATE,
         accepted},
        {"toggle hover", true, false, false, "hover 150 120", Button::OVER_STATE, {}},
        {"selected hover", true, true, false, "hover 150 120", Button::SELECTED_OVER_STATE, {}},
        {"selected hover off", true, true, false, "hover 150 120 out", Button::SELECTED_UP_STATE, {}},
        {"toggle press", true, false, false, "down 150 120", Button::DOWN_STATE, pressed},
        {"selected press", true, true, false, "down 150 120", Button::SELECTED_DOWN_STATE, pressed},
        {"toggle tap selects", true, false, false, "down 150 120 up 150 120", Button::SELECTED_UP_STATE, toggled},
        {"selected tap unselects", true, true, false, "down 150 120 up 150 120", Button::UP_STATE, toggled},
        {"selected dragged off", true, true, false, "down 150 120 move 300 120 up 300 120",
         Button::SELECTED_UP_STATE, pressed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each button is placed at the same spot, so the one from the previous case has to go
        // first or it would stay under the new one.
        stage->removeChildren(0, -1, true);
        spButton b = c.toggle ? toggleButton(c.selected) : plainButton();
        b->keepDownOnRollOut = c.keepDown;
        // plainButton does not clear the log, so entries of the previous case are dropped here
        // before the steps run.
        listen();
        log.clear();
        run(c.steps);
        EXPECT_EQ(b->currentState(), c.state);
        EXPECT_EQ(heardLog(), c.log);
        if (c.toggle) {
            // rfind with position 0 is a "starts with" check: the names of the selected states
            // begin with "selected", so the state name and the selection flag must agree.
            EXPECT_EQ(b->isSelected(), std::string(c.state).rfind("selected", 0) == 0);
        }
        stage->touchProcessor().cancelAll(); // no press is left over for the next case
    }
}

// A disabled button stays a touch target: hover, press and lift each reach rawTouch, but no sound,
// action or "triggered" follows.
TEST_F(ButtonFixture, DisabledButtonOnlyReportsRawTouchesAndKeepsThemFromBelow)
{
    int below = 0;
    auto under = std::make_shared<platform::Quad>(400, 300);
    under->addEventListener(platform::DisplayEvents::TOUCH, [&below](platform::Event&) { ++below; });
    // Added before the button and as large as the stage, so it lies beneath and would receive the
    // touches if the button let them through.
    stage->addChild(under);
    auto b = plainButton();
    b->rawTouch = [this](platform::TouchEvent&, Button&) { note("raw"); };
    b->setEnabled(false);
    EXPECT_EQ(b->currentState(), Button::DISABLED_STATE);
    EXPECT_FALSE(b->useHandCursor());
    run("hover 150 120 down 150 120 up 150 120");
    EXPECT_EQ(b->currentState(), Button::DISABLED_STATE);
    EXPECT_EQ(heardLog(), (Log{"raw", "raw", "raw"}));
    EXPECT_EQ(below, 0);
}

TEST_F(ButtonFixture, EnabledAndSelectedWrites)
{
    auto b = plainButton();
    run("down 150 120");
    ASSERT_EQ(b->currentState(), Button::DOWN_STATE);
    b->setEnabled(true); // same value: still back to up
    EXPECT_EQ(b->currentState(), Button::UP_STATE);
    // Drops the sound of the press above, so that an empty log below means setSelected reported
    // nothing.
    listen();
        log.clear();
    b->setSelected(true); // a plain button has no selection
    EXPECT_FALSE(b->isSelected());
    EXPECT_TRUE(log.empty());

    auto t = toggleButton();
    t->setSelected(false); // present value: no change event
    EXPECT_TRUE(log.empty());
    // Selecting after disabling reports the change and shows the selected up state, not the
    // disabled one. It takes another write of false to reach the selected disabled state, which is
    // why setEnabled acts even when given the same value.
    t->setEnabled(false);
    t->setSelected(true);
    EXPECT_EQ(t->currentState(), Button::SELECTED_UP_STATE);
    EXPECT_EQ(heardLog(), (Log{"change"}));
    t->setEnabled(false);
    EXPECT_EQ(t->currentState(), Button::SELECTED_DISABLED_STATE);
    t->setEnabled(true);
    EXPECT_EQ(t->currentState(), Button::SELECTED_UP_STATE);
}

TEST_F(ButtonFixture, DefaultEffectsMoveAndBrightenTheInnerContainerOnly)
{
    auto b = plainButton();
    // A plain pointer is enough here, as the button holds its container for the whole test.
    auto* c = b->container().get();
    run("down 150 120");
    EXPECT_FLOAT_EQ(c->y(), 1);
    EXPECT_FLOAT_EQ(c->colorEffect().brightness, 0.1f);
    EXPECT_FLOAT_EQ(b->y(), 100); // the button stays where its view put it
    run("up 150 120");
    EXPECT_FLOAT_EQ(c->y(), 0);
    EXPECT_TRUE(c->colorEffect().isNone());
    b->setEnabled(false);
    EXPECT_FLOAT_EQ(c->alpha(), 0.5f);
    // States buttons carry no effects: their look is their skins.
    auto skins = std::array<platform::spTexture, 4>{plain(10, 10), plain(11, 10), plain(12, 10), plain(13, 10)};
    // Each skin has a different width, from 10 to 13, so the button's width alone tells which one
    // is shown.
    auto s = Button::createStatesButton(skins);
    s->setEnabled(false);
    EXPECT_FLOAT_EQ(s->container()->alpha(), 1);
    EXPECT_FLOAT_EQ(s->width(), 13); // the fourth skin is the disabled one
}

// The brightened copy of a skin that a press shows, and the grey copy of a button whose disabled
// look is grey, are made in the stage's idle frames once the buttons are shown; a press before
// then (quick fingers) makes its own and works all the same.
TEST_F(ButtonFixture, EffectCopiesAreMadeInIdleFramesAndAQuickPressStillWorks)
{
    auto renderer = std::make_shared<platform::NullRenderer>(400, 300);
    platform::Renderer::setCurrent(renderer);
    // Restores the global renderer when the scope ends, also if the test leaves early. Being
    // declared after renderer, it is destroyed before it.
    struct Restore {
        ~Restore() { platform::Renderer::setCurrent(nullptr); }
    } restore;
    // One full frame: time moves on first, then the display list is built and executed, which is
    // when textures for drawing come into being.
    auto frame = [&] {
        stage->advanceTime(1.0 / 30);
        renderer->execute(stage->buildDrawList(platform::Matrix(), 400, 300), nullptr, 0);
    };
    auto b = plainButton();
    auto grey = place(Button::createButton(plain(100, 40)), 100, 200);
    auto greyLook = std::make_shared<core::ButtonEffect>();
    greyLook->saturation = -1;
    // Replaces the default disabled look, which fades the container, with one that removes the
    // colour.
    grey->setEffect(Button::DISABLED_STATE, greyLook);
    auto quick = place(Button::createButton(plain(60, 40), [this](const std::vector<Value>&) { note("quick"); }), 250, 100);
    frame();
    // Baseline after one frame, with the plain skins already drawn; the counts that follow are
    // relative to it.
    int made = renderer->liveTextures();
    // x 270 falls on the quick button, which covers 250 to 310, and misses the first one, which
    // ends at 200.
    run("down 270 120");
    frame();
    EXPECT_FLOAT_EQ(quick->container()->colorEffect().brightness, 0.1f);
    EXPECT_EQ(renderer->liveTextures(), made + 1) << "a press before the idle frames draws its own copy";
    run("up 270 120");
    EXPECT_EQ(heardLog(), (Log{"sound buttonSound", "quick", "triggered"}));

    // The limit of 30 frames keeps a queue that does not drain from hanging the test; the
    // expectation after the loop fails instead.
    for (int i = 0; i < 30 && stage->effectCopies().pending() > 0; ++i)
        frame();
    EXPECT_EQ(stage->effectCopies().pending(), 0u);
    // Taken again because the idle frames have added their copies. From here on the count must
    // stay the same, which shows that pressing and greying use the prepared ones.
    made = renderer->liveTextures();
    run("down 150 120");
    frame();
    EXPECT_FLOAT_EQ(b->container()->colorEffect().brightness, 0.1f);
    EXPECT_EQ(renderer->liveTextures(), made) << "the press made a texture";
    run("up 150 120");
    grey->setEnabled(false);
    frame();
    EXPECT_LT(grey->container()->colorEffect().saturation, 0);
    EXPECT_EQ(renderer->liveTextures(), made) << "greying made a texture";
}

TEST_F(ButtonFixture, SkinsFallBackToTheLastShown)
{
    auto t = toggleButton();
    run("down 150 120");
    // The skin is the container's first child. The same image object is kept through the state
    // changes and only its texture is swapped, so one pointer serves all the checks.
    auto* skin = dynamic_cast<platform::Image*>(t->container()->getChildAt(0).get());
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->texture(), t->upSkin()); // pressed from up: still the up skin
    run("up 150 120");
    EXPECT_EQ(skin->texture(), t->selectedUpSkin());
    run("down 150 120");
    // No down skins are given, so a press keeps the skin it started from: the selected up skin
    // this time, the up skin before.
    EXPECT_EQ(skin->texture(), t->selectedUpSkin()); // pressed from selected
}

TEST_F(ButtonFixture, LabelsCoverTheSkinAndKeepTheirLastText)
{
    Value style = Value::object();
    // Only the size is given. The label's width and height then come from the 120 x 50 skin, and
    // the keys left out from the default style.
    style.set("size", 20);
    auto b = Button::createToggleButton(plain(120, 50), plain(120, 50), {}, "Play", style, "Stop");
    ASSERT_NE(b->labelField(), nullptr);
    EXPECT_EQ(b->labelField()->text(), "Play");
    EXPECT_FLOAT_EQ(b->labelField()->width(), 120);
    EXPECT_FLOAT_EQ(b->labelField()->height(), 50);
    EXPECT_FLOAT_EQ(b->labelField()->fontSize(), 20);
    EXPECT_TRUE(b->labelField()->bold()); // from the default style under the given keys
    b->setSelected(true);
    EXPECT_EQ(b->labelField()->text(), "Play"); // the selected label is never shown
    // An empty text is ignored rather than shown, so the label keeps the one it had.
    b->setLabel("");
    EXPECT_EQ(b->labelField()->text(), "Play");
    EXPECT_EQ(b->container()->getChildIndex(b->labelField().get()), 1); // above the skin
}

// A layout box narrower than the skin's shape squeezed the label's letters with the skin
// ("Invite all" in the friends' strip); the label keeps their shape and its box on screen.
TEST_F(ButtonFixture, ALabelKeepsTheShapeOfItsLettersOnAButtonOfAnotherAspect)
{
    Value style = Value::object();
    style.set("size", 20);
    style.set("x", 20);
    style.set("width", 200);
    style.set("height", 70);
    // The pairs cover a skin squeezed more across than down, one widened across, and one scaled
    // evenly, where the stretch is 1 and nothing needs correcting.
    for (const auto& [sx, sy] : {std::pair{0.5f, 0.9f}, std::pair{1.5f, 1.0f}, std::pair{0.8f, 0.8f}}) {
        SCOPED_TRACE(std::to_string(sx) + " x " + std::to_string(sy));
        auto b = Button::createToggleButton(plain(240, 90), plain(240, 90), {}, "Invite all", style, "Invite all");
        stage->addChild(b);
        b->setScaleX(sx);
        b->setScaleY(sy);
        // Tells the label how much wider than tall the button is scaled, so it can undo the
        // difference. For 0.5 and 0.9 the value is about 0.56.
        b->setLabelStretch(sx / sy);
        for (bool selected : {false, true}) { // restyled on each state
            b->setSelected(selected);
            const platform::Matrix m = b->labelField()->getTransformationMatrix(stage.get());
            // In an unrotated matrix a is the horizontal scale and d the vertical one, so letters
            // keep their shape exactly when the two are equal.
            EXPECT_NEAR(m.a, m.d, 1e-4) << "letters squeezed";
            // The box must still follow the skin. The button sits at the stage's origin, so with
            // 0.5 and 0.9 it starts at x 10 and measures 100 by 63.
            const platform::Rectangle box = b->labelField()->getBounds(stage.get());
            EXPECT_NEAR(box.x, 20 * sx, 1e-3);
            EXPECT_NEAR(box.width, 200 * sx, 1e-3);
            EXPECT_NEAR(box.height, 70 * sy, 1e-3);
        }
        b->removeFromParent();
    }
}

TEST_F(ButtonFixture, ResizeMakesANineSliceSkinThatKeepsItsSize)
{
    auto b = plainButton();
    b->setLabel("OK");
    // The rectangle is the stretchable middle of the 100 x 40 skin and leaves a 10 px border on
    // each side, since 10 + 80 + 10 = 100 and 10 + 20 + 10 = 40.
    b->resize(200, 60, platform::Rectangle(10, 10, 80, 20));
    auto* skin = dynamic_cast<platform::Scale9Image*>(b->container()->getChildAt(0).get());
    ASSERT_NE(skin, nullptr);
    EXPECT_FLOAT_EQ(b->width(), 200);
    // The skin object was exchanged for a nine-slice one, which has to go back in beneath the
    // label or it would cover the text.
    EXPECT_EQ(b->container()->getChildIndex(b->labelField().get()), 1);
    // A new 30 x 30 skin must not pull the button back to the texture's own size once it has been
    // resized.
    b->setUpSkin(plain(30, 30));
    EXPECT_FLOAT_EQ(b->width(), 200);
    EXPECT_FLOAT_EQ(b->height(), 60);
}

TEST_F(ButtonFixture, HighlightPulsesOnlyInUpAndEnds)
{
    auto b = plainButton();
    auto& j = juggler;
    // Counted before any highlight, so the last check also shows that neither the finished pulse
    // nor the interrupted one is left in the juggler.
    const size_t before = j.activeCount();
    b->highlight(2);
    j.advanceTime(0.2);
    EXPECT_NEAR(b->container()->colorEffect().brightness, 0.2, 1e-4);
    j.advanceTime(0.6);
    EXPECT_TRUE(b->container()->colorEffect().isNone());
    // Disposed before any time passes, so the pulse is still running and has to be ended by the
    // button, not by its own duration.
    b->highlight(1);
    b->dispose();
    j.advanceTime(0.1); // the pulse went with the button
    EXPECT_EQ(j.activeCount(), before);
}

TEST_F(ButtonFixture, AnActionThatDisposesItsButtonEndsTheEventSafely)
{
    spButton b = plainButton();
    // Takes the place of the action set by plainButton. b is captured by reference so that the
    // handler can release the test's own pointer after the stage has let go, while the button is
    // still in the middle of its event.
    b->action = [&b, this](const std::vector<Value>&) {
        note("action");
        b->removeFromParent(true);
        b.reset(); // the last holder lets go inside the handler
    };
    run("down 150 120 up 150 120");
    // "triggered" is absent: once the action has disposed of the button, the rest of the accepted
    // press is not reported.
    EXPECT_EQ(heardLog(), (Log{"sound buttonSound", "action"}));
    // Runs the postponed disposals now, while the fixture's stage and juggler still exist.
    platform::DisplayObject::flushDisposals();
}

TEST_F(ButtonFixture, RadioGroupSelectsOneAndPassesOverDisabledButtons)
{
    std::vector<spButton> tabs;
    // The tabs start at y 20, 80 and 140 and are 40 tall, so they do not overlap and y 100 is the
    // middle of the second.
    for (int i = 0; i < 3; ++i)
        tabs.push_back(place(Button::createToggleButton(plain(100, 40), plain(100, 40)), 100, 20 + 60.0f * i));
    int changes = 0;
    RadioGroup group(tabs, [&changes] { ++changes; }, 0);
    EXPECT_EQ(group.selectedIndex(), 0);
    EXPECT_TRUE(tabs[0]->isSelected());
    // The chosen tab stops taking touches, so a second tap cannot toggle it off and leave the
    // group without a selection. It becomes touchable again when another is chosen.
    EXPECT_FALSE(tabs[0]->touchable());
    // The initial choice is not reported; the callback is for later changes.
    EXPECT_EQ(changes, 0);

    run("down 150 100 up 150 100"); // the second tab
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(group.selectedButton(), tabs[1]);
    EXPECT_FALSE(tabs[0]->isSelected());
    EXPECT_TRUE(tabs[0]->touchable());
    EXPECT_FALSE(tabs[1]->touchable());

    // A disabled selected button keeps its selection when another is chosen.
    tabs[1]->setEnabled(false);
    group.setSelectedIndex(2);
    EXPECT_TRUE(tabs[1]->isSelected());
    EXPECT_TRUE(tabs[2]->isSelected());
    EXPECT_EQ(changes, 2);

    // Choosing a disabled button unselects the enabled ones and selects nothing.
    tabs[1]->setEnabled(true);
    tabs[0]->setEnabled(false);
    group.setSelectedIndex(0);
    EXPECT_FALSE(tabs[1]->isSelected());
    EXPECT_FALSE(tabs[2]->isSelected());
    EXPECT_FALSE(tabs[0]->isSelected());
    // The group still names its last successful choice, although that button is no longer
    // selected, and the callback is not called.
    EXPECT_EQ(group.selectedButton(), tabs[2]);
    EXPECT_EQ(changes, 2);

    // Both indexes lie just outside the valid range of 0 to 2 and leave the group as it was.
    group.setSelectedIndex(-1);
    group.setSelectedIndex(3);
    EXPECT_EQ(group.selectedButton(), tabs[2]);
    EXPECT_EQ(changes, 2);
}

TEST_F(ButtonFixture, RadioGroupTakesOnlyNewToggleButtons)
{
    auto t = Button::createToggleButton(plain(10, 10), plain(10, 10));
    RadioGroup group;
    // Null, a button that is not a toggle and a repeated button are each passed over, so four
    // calls leave one entry.
    group.addButton(nullptr);
    group.addButton(Button::createButton(plain(10, 10)));
    group.addButton(t);
    group.addButton(t);
    EXPECT_EQ(group.numButtons(), 1);
    group.setSelectedButton(t);
    t->setSelected(false);
    group.setSelectedButton(t); // the selected one again: selected again, nothing else
    EXPECT_TRUE(t->isSelected());
    group.removeButtonAt(0);
    EXPECT_EQ(group.numButtons(), 0);
}

TEST_F(ButtonFixture, IconsFollowTheStateEffects)
{
    auto b = plainButton();
    auto icon = Button::addIcon(*b, plain(20, 20), "alignRight-alignMiddle", platform::Point{-5, 0});
    EXPECT_EQ(icon->parent(), b->container().get());
    // Aligned to the right of a 100 px container, less the icon's 20 px, then shifted by the -5
    // offset: x is 75. Vertically, (40 - 20) / 2 gives 10.
    EXPECT_FLOAT_EQ(icon->x(), 100 - 20 - 5);
    EXPECT_FLOAT_EQ(icon->y(), 10);
    // With "alignNone" the point is the position itself, not a shift from an aligned place.
    auto fitted = Button::addIcon(*b, plain(80, 80), "alignNone", platform::Point{3, 4}, 0.5f);
    EXPECT_FLOAT_EQ(fitted->height(), 20); // half the container's height, enlarging or shrinking
    EXPECT_FLOAT_EQ(fitted->x(), 3);
    run("down 150 120");
    // The icon is a child of the inner container, so the 1 px press offset carries it along: 100
    // for the button, 10 for the icon and 1 for the press.
    EXPECT_FLOAT_EQ(icon->localToGlobal({0, 0}).y, 100 + 10 + 1);
}
