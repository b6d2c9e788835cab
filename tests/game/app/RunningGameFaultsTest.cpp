/*
 * Checks that signals from the platform and from the settings arrive where the running game uses
 * them. Render resets travel from SDL's queue through a frame step to the asset manager's
 * listeners, the cursor setting calls through to the native stage, and a build key switches the
 * desktop to device behaviour. Both fixtures prepare their state in the constructor, which
 * GoogleTest runs before SetUp.
 */
#include "game/ShellFixture.h"

#include "core/ui/CustomCursor.h"
#include "core/ui/UiSettings.h"
#include "game/controller/BuildKeys.h"
#include "game/controller/SetupMap.h"
#include "platform/app/NativeStage.h"
#include "platform/display/Quad.h"

#include <SDL.h>

namespace {

// The app on a headless native stage, as the binary runs it.
class RunningGameTest : public ShellFixture {
protected:
    std::unique_ptr<platform::NativeStage> native;

    RunningGameTest()
    {
        platform::LaunchOptions o;
        o.headless = true;
        o.windowWidth = 60;
        o.windowHeight = 40;
        native = std::make_unique<platform::NativeStage>(o);
        // The machine gets a bare pointer; the fixture keeps ownership, and the stage outlives
        // TearDown.
        machineSetup = [this](game::Context::Machine& m) { m.nativeStage = native.get(); };
    }
};

} // namespace

TEST_F(RunningGameTest, SdlRenderResetsReachTheAssetManager)
{
    int restored = 0;
    game::Context::assetsManager()->addEventListener(core::AssetsManager::TEXTURES_RESTORED,
                                                     [&](platform::Event&) { ++restored; });
    for (Uint32 type : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET}) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
        // A pushed event waits in the queue until a step takes it, so each reset gets its own step
        // and the count goes 0, 1, 2.
        step(1.0 / 30);
    }
    // SDL's queue belongs to the whole process, so leftovers could reach a later test.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_EQ(restored, 2);
}

TEST_F(RunningGameTest, ACustomCursorHidesTheSystemPointerWhenAsked)
{
    const auto& pointer = core::UiSettings::current().setSystemPointerVisible;
    ASSERT_TRUE(pointer) << "the start-up hooks the native stage in";
    pointer(false);
    EXPECT_FALSE(native->systemPointerVisible());
    pointer(true);
    EXPECT_TRUE(native->systemPointerVisible());
}

namespace {

// The desktop set to run as a device, as the settings key or WORDGAME_RUN_AS_DEVICE does it.
class DesktopAsDeviceTest : public ShellFixture {
protected:
    DesktopAsDeviceTest() { keys.runAsDevice = "true"; }
};

} // namespace

TEST_F(DesktopAsDeviceTest, TheDesktopTakesTheDevicesRoadsWhenItsSettingsSaySo)
{
    ASSERT_EQ(game::Context::gameSettings()->platform, "OtherOS");
    EXPECT_FALSE(game::SetupMap::MOBILE_SIMULATOR_TESTING()) << "the download and stored-copy roads run";
    // The lookup passed in replaces the environment: one name answers "true", others null as if
    // unset.
    game::BuildKeys keys = game::BuildKeys::load({}, [](const char* name) -> const char* {
        return std::string(name) == "WORDGAME_RUN_AS_DEVICE" ? "true" : nullptr;
    });
    EXPECT_TRUE(keys.runsAsDevice());
    EXPECT_FALSE(game::BuildKeys::load({}, [](const char*) -> const char* { return nullptr; }).runsAsDevice());
}
