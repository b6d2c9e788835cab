/*
 * Checks a progress bar that crops its meter texture, a counter that walks a text field from one
 * integer to another, and a cursor image shown only for a mouse. Tweened widgets and the cursor
 * take their juggler, layer and default durations from the installed UiSettings, so the tests
 * install settings before building them. Untweened bars change at once and are read back directly;
 * tweened bars and counters move only when the juggler is stepped, which the fixture does from a
 * manual clock. The cursor and drawing tests go through a stage, by touch events and by its draw
 * list.
 */
#include "core/ui/CustomCursor.h"
#include "core/ui/UiSettings.h"
#include "core/ui/LinearProgress.h"
#include "core/ui/TweenedTextField.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/ManualClock.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

using core::CropImage;
using core::LinearProgress;
using core::TweenedTextField;
using platform::Point;
using platform::Value;

namespace {

platform::spTexture texture(int w, int h)
{
    // Opaque white is enough: the tests look at sizes and texture coordinates, not at colours.
    return platform::Texture::fromPixels(w, h, std::vector<uint32_t>(w * h, 0xFFFFFFFF));
}

// Steps the widgets' juggler from a manual clock, one frame at a time.
struct ClockFixture : ::testing::Test {
    platform::ManualClock clock;
    platform::Juggler j;
    // Holds the address of j, so it is declared after it: members are destroyed in reverse order
    // and the juggler outlives the settings that point to it.
    core::UiSettings::Installed ui{core::UiSettings{.juggler = &j}};
    void SetUp() override { j.sync(clock); }
    void run(double seconds, double frame = 1.0 / 30)
    {
        // The slack of 1e-9 absorbs rounding in the sum of frames, which could otherwise add a
        // tiny extra frame at the end. The last frame is cut to what is left: run(0.05) steps 1/30
        // s and then about 0.0167 s.
        for (double t = 0; t < seconds - 1e-9; t += frame) {
            clock.advance(std::min(frame, seconds - t));
            j.sync(clock);
        }
    }
};

std::string coords(const CropImage& m)
{
    std::string s;
    for (int c = 0; c < 4; ++c) {
        auto p = m.texCoords(c);
        char buf[32];
        // Two significant digits hide float noise, so the corners can be compared as plain
        // strings.
        snprintf(buf, sizeof buf, "%s(%.2g,%.2g)", c ? " " : "", p.x, p.y);
        s += buf;
    }
    return s;
}

} // namespace

TEST(LinearProgress, CropsTheMeterByAxisAndDirection)
{
    struct Case {
        const char* axis;
        bool invert;
        double value;
        float scaleX, scaleY;
        const char* texCoords; // top-left, top-right, bottom-left, bottom-right
        // Expected originPosition(), the end of the meter that stays put as the value changes.
        // With the 200 x 20 meter at (2,3), an inverted horizontal bar is fixed at x = 2 + 200 =
        // 202, and an upright vertical one at its bottom, y = 3 + 20 = 23.
        Point anchor;
    };
    const std::vector<Case> cases = {
        {"scaleX", false, 0.25, 0.25f, 1, "(0,0) (0.25,0) (0,1) (0.25,1)", {2, 3}},
        {"scaleX", true, 0.25, 0.25f, 1, "(0.75,0) (1,0) (0.75,1) (1,1)", {202, 3}},
        {"scaleY", false, 0.25, 1, 0.25f, "(0,0.75) (1,0.75) (0,1) (1,1)", {2, 23}},
        {"scaleY", true, 0.25, 1, 0.25f, "(0,0) (1,0) (0,0.25) (1,0.25)", {2, 3}},
        {"scaleX", false, 1.5, 1, 1, "(0,0) (1,0) (0,1) (1,1)", {2, 3}},
        {"scaleX", false, -1, 0, 1, "(0,0) (0,0) (0,1) (0,1)", {2, 3}},
    };
    for (const auto& c : cases) {
        // The false makes the bar untweened, so setValue() takes effect before the next line reads
        // the meter.
        LinearProgress bar(texture(210, 26), texture(200, 20), Point(2, 3), false, c.axis, c.invert);
        bar.setValue(c.value);
        EXPECT_FLOAT_EQ(bar.meter()->scaleX(), c.scaleX) << c.axis << c.invert << c.value;
        EXPECT_FLOAT_EQ(bar.meter()->scaleY(), c.scaleY);
        EXPECT_EQ(coords(*bar.meter()), c.texCoords) << c.axis << c.invert << c.value;
        EXPECT_EQ(bar.originPosition(), c.anchor);
    }
}

TEST(LinearProgress, InvertedMeterEndsAtTheFullMetersRightEdge)
{
    LinearProgress bar(texture(210, 26), texture(200, 20), Point(5, 0), false, "scaleX", true);
    bar.setValue(0.25);
    // Measured in the bar's own coordinates: the full meter spans 5 to 205, so a quarter kept at
    // the right end spans 155 to 205.
    auto b = bar.meter()->getBounds(&bar);
    EXPECT_FLOAT_EQ(b.right(), 205);
    EXPECT_FLOAT_EQ(b.width, 50); // a quarter as wide, not squeezed: a quarter of the texture
}

TEST(LinearProgress, ClampsAndReadsBack)
{
    LinearProgress bar(texture(10, 10), texture(10, 10));
    bar.setValue(1.5);
    EXPECT_EQ(bar.value(), 1);
    bar.setValue(-1);
    EXPECT_EQ(bar.value(), 0);
    // The third argument is the new value, placed within the new limits: 50 of 0 to 200 gives a
    // scale of 0.25.
    bar.setLimits(0, 200, 50);
    EXPECT_FLOAT_EQ(bar.meter()->scaleX(), 0.25f);
    bar.setLimits(5, 5, 5); // equal limits do not divide by zero
    EXPECT_TRUE(std::isfinite(bar.meter()->scaleX()));
}

TEST(LinearProgress, ValuePositionLeavesTheValueShown)
{
    LinearProgress bar(texture(110, 20), texture(100, 10), Point(5, 5));
    bar.setPosition(100, 200);
    bar.setValue(0.2);
    // The result is in the parent's coordinates: bar position 100, meter offset 5 and half of the
    // 100 px meter give 155. The checks below prove that asking about 0.5 did not move the bar
    // from 0.2.
    EXPECT_EQ(bar.getValuePosition(0.5), Point(155, 205));
    EXPECT_EQ(bar.value(), 0.2);
    EXPECT_FLOAT_EQ(bar.meter()->scaleX(), 0.2f);
    EXPECT_EQ(bar.currentPosition(), Point(125, 205));

    // A vertical bar fills from the bottom, so a higher value has a smaller y: full is the meter's
    // top at 5, and half is 5 + 100 - 50 = 55.
    LinearProgress up(texture(20, 110), texture(10, 100), Point(0, 5), false, "scaleY");
    EXPECT_EQ(up.getValuePosition(1), Point(0, 5));
    EXPECT_EQ(up.getValuePosition(0.5), Point(0, 55));
}

TEST_F(ClockFixture, TweenedBarEasesFromTheValueShownAndTheNewestWins)
{
    // Installed over the fixture's settings to fix the tween at one second, so that run(0.5) stops
    // in the middle of it.
    core::UiSettings::Installed tuned(core::UiSettings{.juggler = &j, .progressDuration = 1.0});
    auto bar = std::make_shared<LinearProgress>(texture(10, 10), texture(10, 10), Point(0, 0), true);
    int updates = 0;
    bar->setTweenUpdate([&] { ++updates; });
    bar->setValue(0.8);
    // On a tweened bar value() reports what is shown, not the target, so it stays 0 until the
    // juggler steps.
    EXPECT_EQ(bar->value(), 0);
    run(0.5);
    double halfway = bar->value();
    EXPECT_GT(halfway, 0.2);
    EXPECT_LT(halfway, 0.8);
    EXPECT_GT(updates, 0);
    bar->setValue(0.3);
    run(0.05);
    EXPECT_NEAR(bar->value(), halfway, 0.1); // starts where it stood, no jump
    run(1.0);
    EXPECT_DOUBLE_EQ(bar->value(), 0.3);

    bar->setLimits(0, 1, 0.9); // at once even on a tweened bar
    EXPECT_DOUBLE_EQ(bar->value(), 0.9);
    bar->setInitialValue(0.1);
    EXPECT_DOUBLE_EQ(bar->value(), 0.1);
    ui.value().progressDuration = 1.5;

    bar->setValue(1);
    bar->dispose();
    run(1.0); // no step writes into a disposed bar
}

TEST_F(ClockFixture, CountersTakeTheirTime)
{
    struct Case {
        const char* type;
        double duration;
        int from, to;
        // The duration expected of the returned tween. A fixed-delay counter takes its given
        // duration whatever the distance; a variable-delay one takes 0.003 s per unit in either
        // direction, so 2 units need 0.006 s and 900 need 2.7 s.
        double seconds;
    };
    const std::vector<Case> cases = {
        {TweenedTextField::FIXED_DELAY, 1, 3, 5, 1},
        {TweenedTextField::FIXED_DELAY, 1, 0, 900, 1},
        {TweenedTextField::VARIABLE_DELAY, 0, 3, 5, 0.006},
        {TweenedTextField::VARIABLE_DELAY, 0, 0, 900, 2.7},
        {TweenedTextField::VARIABLE_DELAY, 0, 900, 0, 2.7},
    };
    for (const auto& c : cases) {
        auto field = std::make_shared<platform::TextField>(100, 20);
        int done = 0;
        TweenedTextField counter(field, c.type, c.duration, {}, [&] { ++done; });
        counter.setInitialText(c.from);
        EXPECT_EQ(field->text(), std::to_string(c.from));
        auto t = counter.setQueuedText(c.to);
        ASSERT_TRUE(t);
        EXPECT_NEAR(t->duration(), c.seconds, 1e-9) << c.type << " " << c.from << "->" << c.to;
        // Frames are at most a quarter of the whole count; with a full 1/30 s frame the 0.006 s
        // case would be less finely stepped.
        run(c.seconds / 2, std::min(1.0 / 30, c.seconds / 4));
        EXPECT_EQ(done, 0);
        // A short count such as 3 to 5 may round to an end value halfway through, so only long
        // ones must be strictly in between.
        if (std::abs(c.to - c.from) > 10) {
            EXPECT_GT(counter.currentValue, std::min(c.from, c.to));
            EXPECT_LT(counter.currentValue, std::max(c.from, c.to));
        }
        // The extra 0.04 s is longer than one frame, so rounding cannot leave the count just short
        // of its end.
        run(c.seconds / 2 + 0.04);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(counter.currentValue, c.to);
        EXPECT_EQ(field->text(), std::to_string(c.to));
    }
}

TEST_F(ClockFixture, CounterEdgeCases)
{
    auto field = std::make_shared<platform::TextField>(100, 20);
    int done = 0;
    TweenedTextField counter(field, TweenedTextField::FIXED_DELAY, 1, [](int32_t v) { return "x" + std::to_string(v); },
                             [&] { ++done; });
    // The fraction is dropped, not rounded: 7.9 counts to 7.
    counter.setQueuedText(7.9);
    run(1.05);
    EXPECT_EQ(counter.currentValue, 7);
    EXPECT_EQ(field->text(), "x7");
    EXPECT_EQ(done, 1);

    counter.setQueuedText(7); // already shown: completes at once
    EXPECT_EQ(done, 2);

    counter.setQueuedText(100);
    run(0.5);
    counter.setQueuedText(0); // replaces the count; the replaced one never completes
    run(1.05);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(counter.currentValue, 0);

    counter.setQueuedText(Value("not a number"));
    EXPECT_EQ(done, 4); // counts to 0, already shown

    counter.setQueuedText(10);
    run(0.5);
    counter.clear();
    EXPECT_EQ(field->text(), "");
    run(0.1);
    EXPECT_NE(field->text(), ""); // clear does not stop a running count
    run(1);
    // text() gives back the number, while the field itself holds the formatted string.
    EXPECT_EQ(counter.text(), 10);

    int sounds = 0;
    counter.setSound("tick", [&](const std::string& id) {
        EXPECT_EQ(id, "tick");
        ++sounds;
    });
    counter.setInitialText(3);
    EXPECT_EQ(sounds, 1);
    counter.setQueuedText(4);
    run(1.05);
    // The sound follows the steps of the count, not changes of the number, which goes only from 3
    // to 4 here.
    EXPECT_GE(sounds, 30); // once a frame

    counter.setQueuedText(50);
    counter.dispose();
    run(1.05);
    // The six completions are 7, 7 again, 0, the non-number, 10 and 4. The replaced count to 100,
    // the disposed count to 50 and setInitialText() add none.
    EXPECT_EQ(done, 6);
}

TEST(TweenedTextField, TargetWithoutTextCountsSilently)
{
    platform::Juggler j;
    core::UiSettings::Installed ui(core::UiSettings{.juggler = &j});
    // A quad has no text to write to, so the count can be seen only in currentValue.
    auto quad = std::make_shared<platform::Quad>(1, 1);
    TweenedTextField counter(quad, TweenedTextField::FIXED_DELAY, 1);
    counter.setInitialText(5);
    EXPECT_EQ(counter.currentValue, 5);
    EXPECT_EQ(counter.duration(), 1);
    TweenedTextField defaults(quad, TweenedTextField::FIXED_DELAY);
    EXPECT_EQ(defaults.duration(), TweenedTextField::FIXED_TWEEN_DURATION());
}

TEST(CustomCursor, ShowsOnlyWhileAMouseHovers)
{
    auto stage = std::make_shared<platform::Stage>(200, 200);
    auto area = std::make_shared<platform::Sprite>();
    area->addChild(std::make_shared<platform::Quad>(100, 100));
    stage->addChild(area);
    auto top = std::make_shared<platform::Sprite>();
    stage->addChild(top);
    auto cursor = std::make_shared<platform::Quad>(8, 8);
    // Records each request to show or hide the system pointer, so back() is the latest one.
    std::vector<bool> pointer;
    core::UiSettings::Installed ui(
        core::UiSettings{.cursorsLayer = top.get(), .setSystemPointerVisible = [&](bool v) { pointer.push_back(v); }});
    core::CustomCursor::setCustomCursor(area, cursor, Point(2, 2), true);
    // The image sits near the pointer and must not catch the touches meant for the area below it.
    EXPECT_FALSE(cursor->touchable());

    auto& tp = stage->touchProcessor();
    tp.down(1, 10, 10); // a finger: never shows
    EXPECT_EQ(cursor->parent(), nullptr);
    tp.up(1, 10, 10);
    tp.hover(2, 30, 40);
    EXPECT_EQ(cursor->parent(), top.get());
    // The pointer position plus the (2,2) offset given at registration.
    EXPECT_EQ(Point(cursor->x(), cursor->y()), Point(32, 42));
    EXPECT_EQ(pointer.back(), false);
    tp.hover(2, 150, 150); // left the area
    EXPECT_EQ(cursor->parent(), nullptr);
    EXPECT_EQ(pointer.back(), true);

    core::CustomCursor::removeCustomCursor(area.get());
    EXPECT_FALSE(core::CustomCursor::isRegistered(area.get()));
    tp.hover(2, 30, 40);
    EXPECT_EQ(cursor->parent(), nullptr);
}

TEST(LinearProgress, DrawsTheCroppedPartOfItsMeterTexture)
{
    auto stage = std::make_shared<platform::Stage>(400, 100);
    auto atlas = texture(300, 20);
    // The meter is the right part of a bigger picture, as in an atlas.
    auto meterTex = platform::Texture::fromTexture(atlas, platform::Rectangle(100, 0, 200, 20));
    auto bar = std::make_shared<LinearProgress>(texture(10, 10), meterTex);
    stage->addChild(bar);
    bar->setValue(0.25);
    // With the background hidden only the meter is drawn, which is why exactly four vertices are
    // expected.
    bar->bar()->setVisible(false);
    const auto& list = stage->buildDrawList(platform::Matrix(), 400, 100);
    ASSERT_EQ(list.vertices.size(), 4u);
    float minX = 1e9, maxX = -1e9, minU = 1e9, maxU = -1e9;
    for (const auto& v : list.vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minU = std::min(minU, v.u);
        maxU = std::max(maxU, v.u);
    }
    EXPECT_FLOAT_EQ(maxX - minX, 50);
    // A quarter of the meter's region: the same span of texture per pixel as the full meter.
    EXPECT_NEAR((maxU - minU) / (maxX - minX), 1.0f / 300, 1e-6);
    // Cropping has to start at the region's own left edge, 100 of 300 px, and not at the atlas's.
    EXPECT_NEAR(minU, 100.0f / 300, 1e-6);
}
