#include "common/HeadlessGame.h"

#include "core/ui/UiSettings.h"
#include "core/utils/Random.h"
#include "core/utils/TimerUtil.h"
#include "game/controller/Context.h"
#include "platform/anim/Juggler.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Quad.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Two lives of the app in one process, each started as the headless game starts: what the first
// leaves running (a delayed call and a tween whose owners outlive it, a deferred call) never
// reaches the second, and the second's own work runs on its own frames.
TEST(AppLives, WorkTheFirstAppLeftRunningNeverFiresInTheNext)
{
    platform::LaunchOptions o;
    o.headless = true;
    o.windowWidth = 768;
    o.windowHeight = 1024;
    const std::string assets = std::string(WORDGAME_BINARY_DIR) + "/assets";

    auto owner = std::make_shared<int>(0);
    auto shape = std::make_shared<platform::Quad>(10, 10);
    int called = 0, deferred = 0;
    float left = 1;
    {
        tools::HeadlessGame first(o, assets);
        first.loadContent();
        // The locator, the widgets and the call-later flush all run on the stage's juggler.
        ASSERT_EQ(&game::Context::juggler(), &first.native.juggler());
        EXPECT_TRUE(game::Context::isMobile()) << "started in the device environment";
        EXPECT_EQ(&core::UiSettings::current().tweens(), &first.native.juggler());
        game::Context::juggler().delayCall(owner, 0.5, [&] { ++called; });
        core::UiSettings::current()
            .tweens()
            .tween(shape, 0.5)
            ->to(platform::property<&platform::DisplayObject::alpha, &platform::DisplayObject::setAlpha>(*shape), 0);
        first.frames(0.2);
        EXPECT_EQ(called, 0);
        left = shape->alpha();
        EXPECT_GT(left, 0);
        EXPECT_LT(left, 1);
        core::TimerUtil::callLater([&] { ++deferred; });
    }
    platform::DisplayObject::flushDisposals();
    // Nothing points at the app that went.
    EXPECT_EQ(core::UiSettings::current().juggler, nullptr);
    EXPECT_FALSE(game::Context::isMobile()) << "its environment went with it";
    EXPECT_EQ(core::TimerUtil::pendingCalls(), 0u);
    {
        tools::HeadlessGame second(o, assets);
        second.loadContent();
        ASSERT_EQ(&game::Context::juggler(), &second.native.juggler());
        second.frames(1.0);
        EXPECT_EQ(called, 0);
        EXPECT_EQ(deferred, 0);
        EXPECT_FLOAT_EQ(shape->alpha(), left);

        game::Context::juggler().delayCall(owner, 0.5, [&] { ++called; });
        core::TimerUtil::callLater([&] { ++deferred; });
        second.frames(1.0);
        EXPECT_EQ(called, 1);
        EXPECT_EQ(deferred, 1);
    }
    platform::DisplayObject::flushDisposals();
    core::Random::reset();
}

} // namespace
