/*
 * Checks two groups of helpers: those that tell what device the program runs on, and those that
 * build, place, animate and bind input to display objects. The device tests replace the global
 * device environment with a fake whose answers they set, then compare what is derived from it.
 * Touch tests send pointer events through a stage and compare a log of the callbacks. Animation
 * tests install a juggler through the UI settings and advance it by hand, so that each effect is
 * checked just before and just after it ends.
 */
#include "core/utils/DisplayUtil.h"
#include "core/utils/Random.h"
#include "core/ui/UiSettings.h"
#include "platform/anim/Juggler.h"
#include "platform/device/DesktopDeviceEnvironment.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <optional>

using core::DisplayUtil;
using platform::Value;

namespace {

// A device or desktop as a test wants it; files are read from disk as on the desktop, a system
// file from the test's stand-in for it when it names one.
struct FakeDevice : platform::DesktopDeviceEnvironment {
    // A real device by default; the cases about the desktop turn this off.
    bool device = true;
    std::string os;
    // Zero stands for an unknown density and makes the code under test fall back to its default.
    double dpi = 0;
    std::vector<NetworkInterface> interfaces;
    // Maps a system path to the path of another file to read in its place, not to contents.
    std::map<std::string, std::string> files;
    std::optional<std::string> readTextFile(const std::string& path) const override
    {
        auto it = files.find(path);
        // A path without an entry goes to the desktop reader unchanged.
        return DesktopDeviceEnvironment::readTextFile(it != files.end() ? it->second : path);
    }
    bool isDevice() const override { return device; }
    std::string osDescription() const override { return os; }
    double screenDpi() const override { return dpi; }
    std::vector<NetworkInterface> networkInterfaces() const override { return interfaces; }
};

struct DeviceFixture : ::testing::Test {
    // Shared with the global environment, so a test can change the fields after set-up and the
    // next call sees them.
    std::shared_ptr<FakeDevice> fake = std::make_shared<FakeDevice>();
    void SetUp() override { platform::DeviceEnvironment::setCurrent(fake); }
    void TearDown() override
    {
        // A null pointer brings the built-in desktop environment back; without this the fake would
        // stay in force for later tests.
        platform::DeviceEnvironment::setCurrent(nullptr);
    }
    // The source directory is fixed at build time, so the data is found whatever the working
    // directory is.
    static std::string fixture(const char* name) { return std::string(WORDGAME_SOURCE_DIR) + "/tests/core/data/" + name; }
};

platform::spTexture texture(int w, int h)
{
    return platform::Texture::fromPixels(w, h, std::vector<uint32_t>(w * h, 0xFFFFFFFF));
}

} // namespace

TEST_F(DeviceFixture, DeviceTypeByDiagonal)
{
    // Width and height are in pixels; the density turns their diagonal into inches.
    struct Case {
        double w, h, dpi;
        const char* kind;
    };
    // The diagonal divided by the density decides: 720 x 960 has a diagonal of 1200 pixels, 4
    // inches at 300, while 1536 x 2048 has 2560, about 9.7 inches at 264. A density of zero or
    // below is replaced, not divided by.
    const std::vector<Case> cases = {
        {720, 960, 300, "phone"},   // 4 inches
        {600, 800, 100, "tablet"},  // 10 inches
        {360, 480, 60, "tablet"},   // exactly 6 inches
        {640, 1136, 326, "phone"},
        {1536, 2048, 264, "tablet"},
        {480, 800, 0, "phone"},     // unknown density: the default
        {480, 800, -1, "phone"},
    };
    for (const auto& c : cases) {
        fake->dpi = c.dpi;
        EXPECT_EQ(DisplayUtil::getMobileDeviceType(c.w, c.h), c.kind) << c.w << "x" << c.h << "@" << c.dpi;
    }
    fake->dpi = 0;
    EXPECT_EQ(DisplayUtil::screenDpi(), DisplayUtil::DEFAULT_SCREEN_DPI);
}

TEST_F(DeviceFixture, PlatformByOsDescription)
{
    // The first flag is what the environment says about the hardware, the second is the argument
    // of the call.
    struct Case {
        bool device;
        const char* os;
        bool mobile;
        const char* platform;
    };
    // A false argument gives "FB" whatever the system is. Otherwise "Linux" means Android only on
    // a real device: the same word on a desktop gives "OtherOS".
    const std::vector<Case> cases = {
        {true, "iPhone OS 7.0.4 iPhone5,2", true, "iOS"},
        {true, "Linux 3.4.0-perf", true, "Android"}, // Amazon devices too: the bridge tells them apart
        {true, "Windows 8", true, "OtherOS"},
        {true, "linux", true, "OtherOS"},             // case-sensitive
        {true, "iPhone OS 7", false, "FB"},
        {false, "Linux 6.1.0-13-amd64", true, "OtherOS"}, // the desktop simulator
        {false, "Linux 6.1.0", false, "FB"},
    };
    for (const auto& c : cases) {
        fake->device = c.device;
        fake->os = c.os;
        EXPECT_EQ(DisplayUtil::getPlatform(c.mobile), c.platform) << c.os;
    }
}

TEST(DesktopDevice, NeverCountsAsAndroid)
{
    // Selects the built-in environment explicitly, as this test has no fixture to do it.
    platform::DeviceEnvironment::setCurrent(nullptr);
    EXPECT_FALSE(platform::DeviceEnvironment::current().isDevice());
    EXPECT_EQ(DisplayUtil::getPlatform(), DisplayUtil::OTHER_SYSTEM);
    // The login form still gets the stand-in's details.
    auto info = DisplayUtil::getMobileDeviceInfo();
    EXPECT_EQ(info.os, platform::DeviceEnvironment::current().osDescription());
    EXPECT_FALSE(info.os.empty());
    EXPECT_EQ(info.manufacturer, DisplayUtil::DESKTOP_MANUFACTURER);
    EXPECT_EQ(info.model, DisplayUtil::DESKTOP_MODEL);
    EXPECT_GT(DisplayUtil::screenDpi(), 0);
    // Whatever the machine has, the answer is never the loopback's zeros.
    std::string mac = DisplayUtil::getMACAddress();
    // A machine without a usable interface may give an empty string, so only the zeros are ruled
    // out.
    EXPECT_NE(mac, "00:00:00:00:00:00");
}

TEST_F(DeviceFixture, IosDetailsFromTheDescription)
{
    // The version and the model are cut out of this one string; the maker is not in it and is
    // filled in for this system.
    fake->os = "iPhone OS 7.0.4 iPhone5,2";
    auto info = DisplayUtil::getMobileDeviceInfo();
    EXPECT_EQ(info.os, "iOS 7.0.4");
    EXPECT_EQ(info.model, "iPhone5,2");
    EXPECT_EQ(info.manufacturer, "Apple");
    EXPECT_EQ(info.brand, "Apple");
}

TEST_F(DeviceFixture, AndroidDetailsFromTheSystemProperties)
{
    fake->os = "Linux 3.4.0";
    // With a Linux description on a device the details come from the properties file, redirected
    // here to test data.
    fake->files[DisplayUtil::ANDROID_BUILD_PROP_FILE] = fixture("build.prop");
    auto info = DisplayUtil::getMobileDeviceInfo();
    EXPECT_EQ(info.model, "M7");
    EXPECT_EQ(info.brand, "");
    EXPECT_EQ(info.os, "Android 4.4.2");
    EXPECT_EQ(info.manufacturer, "Acme"); // a later line wins

    fake->files[DisplayUtil::ANDROID_BUILD_PROP_FILE] = fixture("build_crlf.prop");
    info = DisplayUtil::getMobileDeviceInfo();
    // The comparison is exact, so a carriage return left at the end of a value would fail it.
    EXPECT_EQ(info.model, "A");
    EXPECT_EQ(info.os, "Android 9");

    // An unreadable file is no error: the fields come back empty, and the system name does not
    // even keep its "Android" prefix.
    fake->files[DisplayUtil::ANDROID_BUILD_PROP_FILE] = fixture("missing.prop");
    info = DisplayUtil::getMobileDeviceInfo();
    EXPECT_EQ(info.model, "");
    EXPECT_EQ(info.os, "");

    // Off Android the file is not read at all.
    fake->os = "Windows";
    fake->files[DisplayUtil::ANDROID_BUILD_PROP_FILE] = fixture("build.prop");
    // The redirected file does hold a model, so an empty one shows that it was not consulted.
    EXPECT_EQ(DisplayUtil::getMobileDeviceInfo().model, "");
}

TEST_F(DeviceFixture, MacAddressSkipsEmptyAndZeroAddresses)
{
    EXPECT_EQ(DisplayUtil::getMACAddress(), "");
    // The order of the list decides: zeros and the empty entry are passed over, and the first
    // usable address wins over the later one.
    fake->interfaces = {{"lo", "00:00:00:00:00:00"}, {"tun0", ""}, {"eth0", "52:54:00:12:34:56"}, {"wlan0", "aa:bb:cc:dd:ee:ff"}};
    EXPECT_EQ(DisplayUtil::getMACAddress(), "52:54:00:12:34:56");
    // Zeros written with dashes count as no address too.
    fake->interfaces = {{"lo", "00-00-00-00-00-00"}};
    EXPECT_EQ(DisplayUtil::getMACAddress(), "");
}

TEST(DisplayUtil, TextFieldFactories)
{
    // Automatic scaling and ignoring touches are not asked for here; the factory sets them itself,
    // so that a label does not take input meant for what lies under it.
    auto f = DisplayUtil::createTextField("Arial", 20, 0xFF00FF, 100, 40,
                                          platform::TextFilter::glow(0xFFFFFF, 1, 3, 2), "left", true, 0.5f);
    EXPECT_EQ(f->filters().size(), 1u);
    EXPECT_EQ(f->hAlign(), platform::TextField::HAlign::Left);
    EXPECT_TRUE(f->bold());
    EXPECT_FLOAT_EQ(f->alpha(), 0.5f);
    EXPECT_TRUE(f->autoScale());
    EXPECT_FALSE(f->touchable());
    EXPECT_EQ(f->text(), "");

    // Starts from an empty description, so what the test does not assign keeps the style's
    // defaults.
    core::TextStyle s(Value::object());
    s.width = 120;
    s.height = 30;
    s.x = 4;
    s.size = 16;
    auto g = DisplayUtil::createTextFieldFromStyle(s);
    EXPECT_EQ(g->width(), 120);
    EXPECT_EQ(g->x(), 4);
    EXPECT_EQ(g->fontSize(), 16);
    EXPECT_FALSE(g->touchable());
}

TEST(DisplayUtil, PointsRectanglesAndPositions)
{
    Value o = Value::object();
    o.set("x", 3);
    o.set("y", 0);
    o.set("width", 10);
    EXPECT_EQ(*DisplayUtil::toPoint(o), platform::Point(3, 0));
    // The height is absent from the object and counts as 0 instead of making the conversion fail.
    EXPECT_EQ(*DisplayUtil::toRectangle(o), platform::Rectangle(3, 0, 10, 0));
    // An undefined or null value gives no result at all, so callers have to check before they
    // dereference.
    EXPECT_FALSE(DisplayUtil::toPoint(Value()));
    EXPECT_FALSE(DisplayUtil::toRectangle(Value::null()));

    auto s = std::make_shared<platform::Sprite>();
    s->setPosition(9, 9);
    o.set("x", "");
    // The offset is added on both axes. y comes from the object, 0 + 1 = 1; x is not taken from it
    // and moves on from where it was, 9 + 1 = 10.
    DisplayUtil::position(s.get(), o, platform::Point(1, 1));
    EXPECT_EQ(platform::Point(s->x(), s->y()), platform::Point(10, 1));
    // Without a position the offset is not applied either, or x would be 11.
    DisplayUtil::position(s.get(), Value(), platform::Point(1, 1));
    EXPECT_EQ(s->x(), 10);

    s->setRotation(1);
    s->setScale(3);
    s->setPivot(4, 4);
    s->setAlpha(0.2f);
    DisplayUtil::reset(s.get());
    EXPECT_EQ(s->rotation(), 0);
    EXPECT_EQ(s->scaleX(), 1);
    EXPECT_EQ(s->pivotX(), 0);
    EXPECT_EQ(s->x(), 0);
    EXPECT_EQ(s->alpha(), 1);
}

namespace {
// The button covers 0 to 50 on a 200 x 200 stage, so points such as (10, 10) hit it and (150, 150)
// misses. Events enter at the stage's touch processor and take the normal route to the button.
struct TouchActionFixture : ::testing::Test {
    platform::spStage stage = std::make_shared<platform::Stage>(200, 200);
    std::shared_ptr<platform::Quad> button = std::make_shared<platform::Quad>(50, 50);
    std::vector<std::string> log;
    void SetUp() override { stage->addChild(button); }
    core::TouchActions::Callback record(std::string name)
    {
        // The callback writes to the fixture's log through this pointer, so it must not be called
        // after the fixture is gone.
        return [this, name](const core::TouchActions::Args& args) {
            std::string line = name;
            for (const auto& a : args)
                line += " " + a.toString();
            log.push_back(line);
        };
    }
};
} // namespace

TEST_F(TouchActionFixture, CallsByPhaseWithArguments)
{
    core::TouchActions a;
    a.onPress = record("press");
    // Arguments belong to one phase: only the press line shows them, the other callbacks get an
    // empty list.
    a.onPressParams = core::TouchActions::Args{Value(3), Value("a")};
    a.onMove = record("move");
    a.onRelease = record("release");
    a.onRollOver = record("over");
    a.onRollOut = record("out");
    DisplayUtil::addTouchAction(button.get(), a);
    EXPECT_TRUE(button->useHandCursor());
    auto& tp = stage->touchProcessor();
    tp.down(1, 10, 10);
    tp.move(1, 12, 12);
    tp.up(1, 12, 12);
    // Hovering uses a second pointer id with no button down; entering the quad gives "over" and
    // leaving it gives "out".
    tp.hover(2, 20, 20);
    tp.hover(2, 150, 150);
    EXPECT_EQ(log, (std::vector<std::string>{"press 3 a", "move", "release", "over", "out"}));
}

TEST_F(TouchActionFixture, ClearPreviousKeepsOnlyTheNewBinding)
{
    core::TouchActions first, second;
    first.onPress = record("first");
    second.onPress = record("second");
    DisplayUtil::addTouchAction(button.get(), first);
    // By default a new binding replaces the earlier ones, so only "second" is logged.
    DisplayUtil::addTouchAction(button.get(), second);
    stage->touchProcessor().down(1, 10, 10);
    stage->touchProcessor().up(1, 10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"second"}));

    log.clear();
    // With both flags off the hand cursor goes away and the earlier binding stays; the two then
    // run in the order they were added.
    DisplayUtil::addTouchAction(button.get(), first, false, false);
    EXPECT_FALSE(button->useHandCursor());
    stage->touchProcessor().down(1, 10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));

    log.clear();
    // Cleared while the touch is still down: neither its release nor a new press may reach a
    // callback.
    DisplayUtil::clearTouchActions(button.get());
    stage->touchProcessor().up(1, 10, 10);
    stage->touchProcessor().down(1, 10, 10);
    EXPECT_TRUE(log.empty());
}

namespace {
struct AnimFixture : ::testing::Test {
    // Declared before the settings that hold its address, so it also outlives them.
    platform::Juggler j;
    core::UiSettings::Installed ui{core::UiSettings{.juggler = &j}};
    void TearDown() override
    {
        core::Random::reset();
        // Runs the disposals still queued, so that none is carried over into the next test.
        platform::DisplayObject::flushDisposals();
    }
};
} // namespace

TEST_F(AnimFixture, FadeAndShrinkEndByRemovingOrHiding)
{
    auto parent = std::make_shared<platform::Sprite>();
    auto a = std::make_shared<platform::Quad>(10, 10);
    auto b = std::make_shared<platform::Quad>(20, 20);
    parent->addChild(a);
    parent->addChild(b);
    DisplayUtil::fade(a);
    // The last argument keeps the object instead of removing it. The pivot moves to the centre,
    // (10, 10), and x by the same 10, so it shrinks towards its middle without a jump.
    DisplayUtil::shrink(b, 0.3, false);
    EXPECT_FLOAT_EQ(b->pivotX(), 10);
    EXPECT_FLOAT_EQ(b->x(), 10); // kept in place
    j.advanceTime(0.15);
    EXPECT_GT(a->alpha(), 0);
    EXPECT_LT(a->alpha(), 1);
    // 0.35 s in all, past the 0.3 s both effects take.
    j.advanceTime(0.2);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_TRUE(a->isDisposed());
    EXPECT_EQ(b->parent(), parent.get());
    EXPECT_FALSE(b->visible());
    // A hidden, shrunk object keeps its scale of zero; whoever shows it again has to restore the
    // scale.
    EXPECT_NEAR(b->scaleX(), 0, 1e-6);

    auto c = std::make_shared<platform::Quad>(10, 10);
    DisplayUtil::fade(c, 0.3, false);
    j.advanceTime(0.5);
    // A fade that only hides puts the alpha back to 1, so making the object visible is enough to
    // show it again.
    EXPECT_EQ(c->alpha(), 1);
    EXPECT_FALSE(c->visible());
}

TEST_F(AnimFixture, JiggleRunLengthFollowsSpeed)
{
    // A constant source makes the start time certain; the timing below depends on it.
    core::Random::setSource([] { return 0.0; }); // no start delay
    auto q = std::make_shared<platform::Quad>(10, 10);
    q->setY(50);
    int runs = 0;
    auto line = DisplayUtil::jiggle(q, 2, 3, 0);
    ASSERT_TRUE(line);
    line->onComplete([&] { ++runs; });
    j.advanceTime(0.05);
    EXPECT_LT(q->y(), 55);
    // Brings the time to 0.49 s, just short of the end of the run; the next step goes to 0.51 s.
    j.advanceTime(0.44);
    EXPECT_EQ(runs, 0);
    j.advanceTime(0.02); // 0.1 + 6 x 0.05 + 0.1 = 0.5 s
    EXPECT_EQ(runs, 1);
    EXPECT_FLOAT_EQ(q->y(), 55); // the pivot moved it down by 5 to keep its place
    EXPECT_NEAR(q->rotation(), 0, 1e-6);
}

TEST_F(AnimFixture, ArrowBouncesAwayFromItsTip)
{
    auto tall = DisplayUtil::showArrow(texture(10, 30), platform::Point(100, 100));
    // The longer side decides where the tip is: a tall picture has it at the bottom centre, a wide
    // one at the middle of its left edge. The pivot is put there, so the tip lands on the given
    // point.
    EXPECT_EQ(platform::Point(tall->pivotX(), tall->pivotY()), platform::Point(5, 30));
    EXPECT_FALSE(tall->touchable());
    auto wide = DisplayUtil::showArrow(texture(30, 10), platform::Point(0, 0), 0, 1, 0.3, 20);
    EXPECT_EQ(platform::Point(wide->pivotX(), wide->pivotY()), platform::Point(0, 5));
    float minY = 100, maxY = 100;
    // Steps of 1/30 s over about 1.3 s, fine enough to catch both ends of the bounce: 20 away from
    // the point and back, never beyond it.
    for (int i = 0; i < 40; ++i) {
        j.advanceTime(1.0 / 30);
        minY = std::min(minY, tall->y());
        maxY = std::max(maxY, tall->y());
        EXPECT_FLOAT_EQ(tall->x(), 100);
    }
    EXPECT_NEAR(minY, 80, 0.5);
    EXPECT_FLOAT_EQ(maxY, 100);
    EXPECT_GT(wide->x(), 0);

    // A rotation that is not a number counts as none, and a distance of 0 leaves the arrow still.
    auto still = DisplayUtil::showArrow(texture(10, 30), platform::Point(5, 5), std::nan(""), 1, 0.3, 0);
    j.advanceTime(0.2);
    EXPECT_EQ(still->y(), 5);
    EXPECT_EQ(still->rotation(), 0);
}

TEST_F(AnimFixture, PlayAndDisposeCallsBackAfterTheLastFrame)
{
    auto parent = std::make_shared<platform::Sprite>();
    auto clip = std::make_shared<platform::MovieClip>(std::vector<platform::spTexture>{texture(4, 4), texture(4, 4),
                                                                                       texture(4, 4)},
                                                      10);
    parent->addChild(clip);
    int called = 0;
    // Three frames at 10 per second last 0.3 s: at 0.25 s the last one is still showing, at 0.35 s
    // the clip is removed, disposed and reported once.
    DisplayUtil::playAndDispose(clip, [&] { ++called; });
    j.advanceTime(0.25);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(clip->parent(), parent.get());
    j.advanceTime(0.1);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(clip->parent(), nullptr);
    EXPECT_TRUE(clip->isDisposed());
    j.advanceTime(1);
    EXPECT_EQ(called, 1);
}

TEST(DisplayUtil, PieMaskOfHalfAHexagon)
{
    platform::Canvas canvas(200, 200, 0xFFFFFFFF);
    auto pts = DisplayUtil::drawPieMask(canvas, 0.5, 50, 100, 100);
    ASSERT_EQ(pts.size(), 5u); // the centre and the corners at 0, 60, 120 and 180 degrees
    // The corners lie further out than the radius, 50 / cos 30 degrees = 57.7, so that the middles
    // of the edges reach 50 and a full circle of that radius is covered.
    const double r = 50 / std::cos(std::numbers::pi / 6);
    EXPECT_NEAR(pts[1].x, 100 + r, 1e-3);
    EXPECT_NEAR(pts[4].x, 100 - r, 1e-3);
    EXPECT_NEAR(pts[2].y, 100 + r * std::sin(std::numbers::pi / 3), 1e-3); // clockwise on the screen
    EXPECT_EQ(canvas.pixel(100, 130) & 0xFFFFFF, 0u);       // below the centre: filled
    EXPECT_EQ(canvas.pixel(100, 70), 0xFFFFFFFFu);          // above: untouched

    // A tenth of a turn is 36 degrees. A triangle's corners are 120 degrees apart, so the slice
    // ends before the second corner.
    auto part = DisplayUtil::drawPieMask(canvas, 0.1, 50, 100, 100, 0, 2); // sides below 3 count as 3
    EXPECT_EQ(part.size(), 3u); // centre, the first corner, the end of the slice
}
