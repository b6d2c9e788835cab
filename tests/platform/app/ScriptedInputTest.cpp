/*
 * Checks the script language, the launch switches and complete scripted runs of a headless stage.
 * The parsing tests look at steps and error messages directly. The run tests write a script file,
 * build a stage from options that name it, add a quad that listens for touches, and call run,
 * which returns the exit code once the script quits or fails. Time is the stage's own frame clock
 * of 30 frames a second, so expected times are multiples of 1000 / 30 ms.
 */
#include "platform/app/InputScript.h"
#include "platform/app/LaunchOptions.h"
#include "platform/app/NativeStage.h"
#include "platform/display/Quad.h"
#include "platform/display/TouchEvent.h"
#include "support/GoldenPicture.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace platform;

namespace {

// A headless run of the script file on a square window.
LaunchOptions scripted(const std::string& scriptPath, int side)
{
    LaunchOptions o;
    o.headless = true;
    o.windowWidth = side;
    o.windowHeight = side;
    o.scriptPath = scriptPath;
    return o;
}

} // namespace

TEST(InputScript, ParsesStepsAndNamesTheBadLine)
{
    auto s = InputScript::parse("# a comment\n\nwait 500\ntap 10 20\ndown 1 2\nmove 3.5 4\nup 5 6\n"
                                "hover 7 8\nscreenshot out/a.png\nresize 960 540\nquit\n");
    using K = InputScript::Step::Kind;
    ASSERT_EQ(s.steps.size(), 9u);
    EXPECT_EQ(s.steps[0].kind, K::Wait);
    EXPECT_EQ(s.steps[0].ms, 500);
    EXPECT_EQ(s.steps[1].kind, K::Tap);
    EXPECT_EQ(s.steps[1].y, 20);
    EXPECT_EQ(s.steps[3].x, 3.5f);
    EXPECT_EQ(s.steps[6].path, "out/a.png");
    EXPECT_EQ(s.steps[7].kind, K::Resize);
    EXPECT_EQ(s.steps[8].kind, K::Quit);
    EXPECT_EQ(s.steps[8].line, 11);
    // Besides missing, extra and unknown words, these cover numbers that parse but must be
    // refused: negative, zero, not finite, or too large for a window side or a wait.
    const char* bad[] = {"wait", "wait -1", "tap 1", "tap 1 2 3", "jump 1 2", "screenshot", "resize 0 5",
                         "resize 1e30 5", "resize 9000 600", "resize 5 nan", "tap inf 2", "wait 1e300",
                         "until", "until within 5", "until screen a within", "until screen a within 0",
                         "until screen a within x"};
    for (const char* b : bad) {
        try {
            InputScript::parse(std::string("wait 1\n") + b + "\n");
            // Reached when parse did not throw.
            ADD_FAILURE() << b;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
        }
    }
}

TEST(InputScript, UntilTakesTheConditionsWordsAndAnOptionalTimeOut)
{
    auto s = InputScript::parse("until screen mapScreen\nuntil no panel LocalesPanel within 2500\n");
    ASSERT_EQ(s.steps.size(), 2u);
    EXPECT_EQ(s.steps[0].kind, InputScript::Step::Kind::Until);
    // The condition's words stay together as one string for the app to interpret; "within" and its
    // number are split off.
    EXPECT_EQ(s.steps[0].path, "screen mapScreen");
    EXPECT_EQ(s.steps[0].ms, InputScript::UNTIL_TIMEOUT_MS);
    EXPECT_EQ(s.steps[1].path, "no panel LocalesPanel");
    EXPECT_EQ(s.steps[1].ms, 2500);
}

TEST(LaunchOptions, SwitchesAndParameters)
{
    // Switches start with dashes and may take the next argument as their value; parameters are
    // written name=value, and forceSoftware also sets a field of its own.
    const char* argv[] = {"game", "--headless", "--script", "s.txt", "--size", "960x540", "forceSoftware=true", "lang=fr"};
    auto o = LaunchOptions::parse(8, argv);
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.forceSoftware);
    EXPECT_EQ(o.scriptPath, "s.txt");
    EXPECT_EQ(o.windowWidth, 960);
    EXPECT_EQ(o.parameter("lang"), "fr");
    // The second argument is what an absent parameter gives.
    EXPECT_EQ(o.parameter("none", "x"), "x");
    const char* bad1[] = {"game", "--size", "wide"};
    EXPECT_THROW(LaunchOptions::parse(3, bad1), std::invalid_argument);
    // The switch is the last argument, so there is no value to take.
    const char* bad2[] = {"game", "--script"};
    EXPECT_THROW(LaunchOptions::parse(2, bad2), std::invalid_argument);
    const char* bad3[] = {"game", "--fly"};
    EXPECT_THROW(LaunchOptions::parse(2, bad3), std::invalid_argument);
}

TEST(NativeStage, DesignSizeKeeps768OnTheShortSide)
{
    struct Case {
        int w, h, sw, sh;
    };
    // The last case shows the rounding: 960 * 768 / 540 = 1365.33, which becomes 1365.
    for (auto c : {Case{600, 800, 768, 1024}, Case{960, 640, 1152, 768}, Case{768, 768, 768, 768}, Case{540, 960, 768, 1365}}) {
        int sw, sh;
        NativeStage::designSize(c.w, c.h, sw, sh);
        EXPECT_EQ(sw, c.sw) << c.w << "x" << c.h;
        EXPECT_EQ(sh, c.sh) << c.w << "x" << c.h;
    }
}

TEST(NativeStage, ScriptDrivesTouchesWaitsAndScreenshots)
{
    const testsupport::TestDir dir;
    const std::string shot = dir.file("script_shot.png");
    const std::string scriptPath = dir.file("script_test.txt");
    {
        std::ofstream f(scriptPath);
        f << "tap 50 50\nwait 1000\nscreenshot " << shot << "\ndown 10 10\nmove 20 10\nup 20 10\nquit\n";
    }
    NativeStage native(scripted(scriptPath, 100));
    // Script positions are in stage units, so with this size the quad fills the stage and every
    // touch below lands on it.
    native.stage().setStageSize(100, 100);
    auto q = std::make_shared<Quad>(100, 100, 0x00FF00);
    native.stage().addChild(q);
    std::vector<std::pair<TouchPhase, double>> seen;
    q->on<TouchEvent>(DisplayEvents::TOUCH, nullptr, [&](TouchEvent& e) {
        // There is no touch to record when the event holds none for this quad.
        if (auto* t = e.getTouch(q.get()))
            seen.emplace_back(t->phase, native.timeMs());
    });
    int frames = 0;
    native.addFrameHandler([&](double) { ++frames; });
    EXPECT_EQ(native.run(), 0);
    std::vector<TouchPhase> phases;
    for (auto& [p, t] : seen)
        phases.push_back(p);
    // The tap gives the first two phases, and down, move and up give the other three.
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began, TouchPhase::Moved,
                                               TouchPhase::Ended}));
    // The tap lifts one frame after it presses; the wait runs on the frame clock.
    EXPECT_NEAR(seen[1].second - seen[0].second, 1000.0 / 30, 0.01);
    // Entry 1 is the end of the tap and entry 2 the later press, with the wait of 1000 ms between
    // them.
    EXPECT_GE(seen[2].second - seen[1].second, 1000);
    // One second at 30 frames a second.
    EXPECT_GE(frames, 30);
    std::ifstream png(shot, std::ios::binary);
    EXPECT_TRUE(png.good());
}

// The app's answers to "until": the steps after it wait for the condition, however many frames
// it takes; a condition that never comes or that the app does not know fails the run.
TEST(NativeStage, UntilWaitsForTheAppsConditionAndFailsWhenItNeverComes)
{
    const testsupport::TestDir dir;
    const std::string scriptPath = dir.file("script_until_test.txt");
    struct Case {
        const char* script;
        int readyAtFrame;
        int exitCode;
        double tapAfterMs; // < 0: no tap
    };
    // The third case would be ready at frame 100, about 3333 ms, long after its limit of 500 ms.
    // The fourth asks for a condition the app does not know, so it fails although its frame number
    // is low.
    const Case cases[] = {
        {"until ready\ntap 5 5\nquit\n", 40, 0, 40 * 1000.0 / 30},
        {"until ready\ntap 5 5\nquit\n", 1, 0, 1000.0 / 30},
        {"until ready within 500\ntap 5 5\nquit\n", 100, 1, -1},
        {"until sunrise\ntap 5 5\nquit\n", 1, 1, -1},
    };
    for (const Case& c : cases) {
        std::ofstream(scriptPath, std::ios::trunc) << c.script;
        NativeStage native(scripted(scriptPath, 20));
        native.stage().setStageSize(20, 20);
        auto q = std::make_shared<Quad>(20, 20, 0x00FF00);
        native.stage().addChild(q);
        int frames = 0;
        native.addFrameHandler([&](double) { ++frames; });
        native.setScriptConditions([&](const std::string& what) -> std::optional<bool> {
            // No value means the condition is unknown, which ends the run; false means not yet,
            // which keeps it waiting.
            if (what != "ready")
                return std::nullopt;
            return frames >= c.readyAtFrame;
        });
        // Stays negative when no press arrives, which the failing cases check.
        double tappedAt = -1;
        q->on<TouchEvent>(DisplayEvents::TOUCH, nullptr, [&](TouchEvent& e) {
            if (auto* t = e.getTouch(q.get()); t && t->phase == TouchPhase::Began)
                tappedAt = native.timeMs();
        });
        EXPECT_EQ(native.run(), c.exitCode) << c.script;
        if (c.tapAfterMs < 0) {
            EXPECT_LT(tappedAt, 0) << c.script;
        } else {
            // The tap comes on the frame after the condition first holds.
            EXPECT_NEAR(tappedAt, c.tapAfterMs + 1000.0 / 30, 0.1) << c.script;
        }
    }
    // A time-out, counted from the frame the wait starts, ends the run when it is due.
    std::ofstream(scriptPath, std::ios::trunc) << "until ready within 500\nquit\n";
    NativeStage native(scripted(scriptPath, 20));
    // Known but never true, so the time-out is the one way this wait can end.
    native.setScriptConditions([](const std::string&) -> std::optional<bool> { return false; });
    EXPECT_EQ(native.run(), 1);
    // The wait starts one frame in, so it is due at about 533 ms; 0.1 allows for rounding. The
    // upper bound, 600 ms, leaves room for about two more frames.
    EXPECT_GE(native.timeMs(), 500 + 1000.0 / 30 - 0.1);
    EXPECT_LE(native.timeMs(), 500 + 3 * 1000.0 / 30);
}

namespace {

// The width and height of a picture file; 0 x 0 when it does not load.
std::pair<int, int> pictureSize(const std::string& path)
{
    int w = 0, h = 0;
    testsupport::loadPng(path, w, h);
    return {w, h};
}

} // namespace

// A script's touches are in stage units (768 on the short side), whatever the window's pixels;
// a resize makes the picture and the stage exactly what it asks, past the first window's sides too.
TEST(NativeStage, ScriptTouchesAreInStageUnitsAndAResizeGivesTheSizeAsked)
{
    const testsupport::TestDir files;
    const std::string dir = files.path().string();
    struct Case {
        int fromW, fromH, toW, toH, stageW, stageH;
    };
    // The stage follows the new size with 768 on the short side: for 720 x 1560, 1560 * 768 / 720
    // = 1664. The first window of 384 x 512 has a stage of 768 x 1024, twice its pixels.
    const Case cases[] = {
        {384, 512, 720, 1560, 768, 1664}, // a taller phone than the first window: both sides grow
        {768, 1024, 1560, 720, 1664, 768}, // turned past the first window's longer side
        {1024, 768, 540, 960, 768, 1365},  // smaller
    };
    for (const Case& c : cases) {
        const std::string first = dir + "/first.png", second = dir + "/second.png", script = dir + "/script.txt";
        // The cases share their file names, so old pictures are removed; otherwise a screenshot
        // that was not written could pass on the one from the case before.
        std::remove(first.c_str());
        std::remove(second.c_str());
        // The window is half the stage on the first case, so window pixels would miss the quad.
        std::ofstream(script, std::ios::trunc) << "tap 700 700\nscreenshot " << first << "\nresize " << c.toW << " "
                                               << c.toH << "\nwait 100\ntap 700 700\nscreenshot " << second
                                               << "\nquit\n";
        // The side given here is a placeholder, replaced at once because these windows are not
        // square.
        LaunchOptions o = scripted(script, 0);
        o.windowWidth = c.fromW;
        o.windowHeight = c.fromH;
        NativeStage native(o);
        auto q = std::make_shared<Quad>(20, 20, 0x00FF00);
        // Covers 690 to 710 both ways, so the tap at 700, 700 hits it near the middle.
        q->setPosition(690, 690);
        native.stage().addChild(q);
        int taps = 0;
        q->on<TouchEvent>(DisplayEvents::TOUCH, nullptr, [&](TouchEvent& e) {
            if (auto* t = e.getTouch(q.get()); t && t->phase == TouchPhase::Began)
                ++taps;
        });
        EXPECT_EQ(native.run(), 0) << c.toW << "x" << c.toH;
        // One tap before the resize and one after, both at the same stage position.
        EXPECT_EQ(taps, 2) << c.toW << "x" << c.toH;
        // The pictures have the window's size in pixels, not the stage's size in units.
        EXPECT_EQ(pictureSize(first), std::make_pair(c.fromW, c.fromH));
        EXPECT_EQ(pictureSize(second), std::make_pair(c.toW, c.toH));
        EXPECT_EQ(native.stage().stageWidth(), c.stageW);
        EXPECT_EQ(native.stage().stageHeight(), c.stageH);
    }
}
