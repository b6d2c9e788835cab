/*
 * Checks how presses, moves and hovers become touch events for the objects under them. The
 * fixture's two buttons write to one shared log, so most tests feed the touch processor directly
 * and then compare that log, which shows both who heard an event and in what order. The last test
 * starts a level higher: it hands SDL events to a headless native stage and checks the ids and the
 * scaled coordinates that come out.
 */
#include "platform/app/NativeStage.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/TouchEvent.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace platform;

namespace {

const char* phaseName(TouchPhase p)
{
    switch (p) {
    case TouchPhase::Hover:
        return "hover";
    case TouchPhase::Began:
        return "began";
    case TouchPhase::Moved:
        return "moved";
    case TouchPhase::Stationary:
        return "stationary";
    case TouchPhase::Ended:
        return "ended";
    }
    return "?";
}

// Two buttons side by side on a 200 x 100 stage; each records what its touch events held.
struct TouchFixture : ::testing::Test {
    spStage stage = std::make_shared<Stage>(200, 100);
    spSprite left = std::make_shared<Sprite>();
    spSprite right = std::make_shared<Sprite>();
    std::vector<std::string> log;

    void SetUp() override
    {
        left->addChild(std::make_shared<Quad>(100, 100));
        right->addChild(std::make_shared<Quad>(100, 100));
        // The left button covers x from 0 to 100 and the right one 100 to 200, so 50 and 150 hit
        // their middles.
        right->setX(100);
        stage->addChild(left);
        stage->addChild(right);
        watch(left, "L");
        watch(right, "R");
    }
    // An event that holds no touch for this button is logged as "out": that is how an old target
    // learns that the pointer has left. The listener captures a raw pointer because a shared one,
    // stored in the sprite's own listener, would keep the sprite alive in a cycle.
    void watch(const spSprite& s, std::string name)
    {
        DisplayObject* obj = s.get();
        s->on<TouchEvent>(DisplayEvents::TOUCH, nullptr, [this, obj, name](TouchEvent& e) {
            auto mine = e.getTouches(obj);
            if (mine.empty()) {
                log.push_back(name + ":out");
                return;
            }
            for (auto* t : mine)
                log.push_back(name + ":" + phaseName(t->phase) + std::to_string(t->id));
        });
    }
    TouchProcessor& tp() { return stage->touchProcessor(); }
};

} // namespace

TEST_F(TouchFixture, PressKeepsItsTargetWhileMovingAway)
{
    tp().down(0, 50, 50);
    tp().move(0, 150, 50); // over the right button now: still the left one's touch
    tp().up(0, 150, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"L:began0", "L:moved0", "L:ended0"}));
    EXPECT_TRUE(tp().touches().empty());
}

TEST_F(TouchFixture, HoverMovesAndTellsTheOldTargetItLeft)
{
    tp().hover(0, 10, 10);
    tp().hover(0, 20, 10);
    // One move makes two entries: the left button hears that it lost the hover before the right
    // one gets it.
    tp().hover(0, 150, 10);
    tp().hoverOut(0);
    EXPECT_EQ(log, (std::vector<std::string>{"L:hover0", "L:hover0", "L:out", "R:hover0", "R:out"}));
}

TEST_F(TouchFixture, MultiTouchMarksTheOtherStationary)
{
    tp().down(1, 50, 50);
    tp().down(2, 150, 50);
    tp().move(2, 160, 50);
    // Touch 1 leaves the list, and touch 2, which did not change in this step, stays in it as
    // stationary. A resting touch adds no entry to the log.
    tp().up(1, 50, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"L:began1", "R:began2", "R:moved2", "L:ended1"}));
    ASSERT_EQ(tp().touches().size(), 1u);
    EXPECT_EQ(tp().touches()[0].phase, TouchPhase::Stationary);
}

TEST_F(TouchFixture, UntouchableAndInvisibleAreSkippedAndBubblingReachesParents)
{
    int stageTouches = 0;
    stage->addEventListener(DisplayEvents::TOUCH, [&](Event&) { ++stageTouches; });
    left->setTouchable(false);
    tp().down(0, 50, 50); // lands on the stage itself
    tp().up(0, 50, 50);
    // The quad is all the right button has to hit, so with it hidden the press falls through to
    // the stage.
    right->getChildAt(0)->setVisible(false);
    tp().down(0, 150, 50);
    tp().up(0, 150, 50);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(stageTouches, 4);
    left->setTouchable(true);
    tp().down(0, 50, 50);
    EXPECT_EQ(stageTouches, 5); // bubbled up from the left button
}

TEST_F(TouchFixture, HandlerMayDisposeItsTarget)
{
    left->addEventListener(DisplayEvents::TOUCH, [this](Event&) { left->removeFromParent(true); });
    tp().down(0, 50, 50);
    // The button was removed during its own press, so this move and the release must pass without
    // an entry for it.
    tp().move(0, 60, 50);
    tp().up(0, 60, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"L:began0"}));
    DisplayObject::flushDisposals();
}

TEST_F(TouchFixture, HandCursorFollowsTheHoveredObject)
{
    std::vector<bool> cursor;
    tp().setCursorHandler([&](bool hand) { cursor.push_back(hand); });
    right->setUseHandCursor(true);
    tp().hover(0, 10, 10);
    tp().hover(0, 150, 10);
    tp().hover(0, 160, 10);
    tp().hover(0, 10, 10);
    // Four hovers give three calls: the first reports false, and going from 150 to 160 stays on
    // the right button, so nothing is reported.
    EXPECT_EQ(cursor, (std::vector<bool>{false, true, false}));
}

TEST_F(TouchFixture, RepeatedTapsCountUp)
{
    tp().setTime(1.0);
    tp().down(0, 50, 50);
    tp().up(0, 50, 50);
    tp().setTime(1.2);
    // A press 0.2 later and 2 units away counts as a second tap; the one at 2.0, 0.8 after this,
    // starts again at 1.
    tp().down(0, 52, 50);
    EXPECT_EQ(tp().touches()[0].tapCount, 2);
    tp().up(0, 52, 50);
    tp().setTime(2.0);
    tp().down(0, 52, 50);
    EXPECT_EQ(tp().touches()[0].tapCount, 1);
}

TEST(NativeTouch, SdlMouseAndFingerEventsBecomeTouches)
{
    LaunchOptions opts;
    opts.headless = true;
    opts.windowWidth = 200;
    opts.windowHeight = 100;
    NativeStage native(opts);
    native.stage().setStageSize(400, 200); // twice the window: coordinates scale
    auto target = std::make_shared<Quad>(100, 100);
    target->setPosition(200, 0);
    native.stage().addChild(target);
    std::vector<std::string> log;
    target->on<TouchEvent>(DisplayEvents::TOUCH, nullptr, [&](TouchEvent& e) {
        for (auto* t : e.getTouches(target.get()))
            log.push_back(std::string(phaseName(t->phase)) + std::to_string(t->id) + "@" +
                          std::to_string(static_cast<int>(t->globalX)) + "," + std::to_string(static_cast<int>(t->globalY)));
        if (e.getTouches(target.get()).empty())
            log.push_back("out");
    });
    auto send = [&](SDL_Event e) { native.handleEvent(e); };
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 110;
    e.motion.y = 10;
    send(e);
    // SDL_Event is a union, so it is cleared before another member is filled; leftover motion
    // bytes could otherwise be read as button fields.
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 110;
    e.button.y = 10;
    send(e);
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 120;
    e.motion.y = 20;
    send(e);
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 120;
    e.button.y = 20;
    send(e);
    // A finger: normalised coordinates; its id is a small number of its own.
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = 12345;
    // On the 400 x 200 stage, 0.6 and 0.25 give 240,50.
    e.tfinger.x = 0.6f;
    e.tfinger.y = 0.25f;
    send(e);
    e.type = SDL_FINGERUP;
    send(e);
    // Mouse events that SDL made from touches are not counted twice.
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    // This id alone marks the press as made from a touch; the log must still end with the finger's
    // release.
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 110;
    send(e);
    EXPECT_EQ(log, (std::vector<std::string>{"hover0@220,20", "began0@220,20", "moved0@240,40", "ended0@240,40",
                                             "began1@240,50", "ended1@240,50"}));
}
