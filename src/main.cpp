#include "Marrowick.h"
#include "core/utils/Random.h"
#include "game/controller/Context.h"
#include "game/controller/BuildKeys.h"
#include "game/controller/ScreenReadiness.h"
#include "game/view/GameApp.h"
#include "platform/app/LaunchOptions.h"
#include "platform/app/NativeStage.h"
#include "platform/audio/FakeAudioBackend.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/anim/Juggler.h"
#include "platform/device/DesktopLinkOpener.h"
#include "platform/device/RecordingRatingPrompt.h"
#include "platform/device/SimulatedSocialBridge.h"
#include "platform/device/SwitchableDeviceStatus.h"
#include "platform/display/FontRegistry.h"
#include "platform/net/HttpClient.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

namespace {

std::filesystem::path executableDir(const char* argv0)
{
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        self = std::filesystem::absolute(argv0);
    return self.parent_path();
}

} // namespace

int main(int argc, char** argv)
{
    platform::LaunchOptions options;
    try {
        options = platform::LaunchOptions::parse(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 2;
    }
    if (options.seed > 0)
        core::Random::seed(static_cast<uint64_t>(options.seed));
    const std::filesystem::path exeDir = executableDir(argv[0]);
    const char* assetsEnv = std::getenv("WORDGAME_ASSETS");
    const std::string assets = assetsEnv && *assetsEnv ? assetsEnv : (exeDir / "assets").string();
    const char* settingsEnv = std::getenv("WORDGAME_SETTINGS");
    // The settings file named by WORDGAME_SETTINGS, else settings.json beside the program when
    // there is one; without either the keys come from the environment or stay at their
    // development values.
    std::string settings;
    if (settingsEnv && *settingsEnv)
        settings = settingsEnv;
    else if (std::filesystem::exists(exeDir / "settings.json"))
        settings = (exeDir / "settings.json").string();
    // The settings file (JSON), then the environment over it; a refused setting is named, never
    // its value.
    const game::BuildKeys keys = game::BuildKeys::load(settings);
    for (const std::string& line : keys.errors)
        std::cerr << line << '\n';
    platform::FontRegistry::registerTtf("Merge Pro", assets + "/fonts/MergePro.ttf", assets + "/fonts/MergePro-Bold.ttf");
    platform::FontRegistry::registerTtf("Merge Pro Bold", assets + "/fonts/MergePro-Bold.ttf");

    std::unique_ptr<platform::NativeStage> native;
    try {
        native = std::make_unique<platform::NativeStage>(options);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    std::unique_ptr<platform::AudioBackend> audio;
    if (!native->isHeadless()) {
        try {
            audio = std::make_unique<platform::SdlMixerBackend>(native->clock());
        } catch (const std::exception&) {
            audio.reset();
        }
    }
    if (!audio)
        audio = std::make_unique<platform::FakeAudioBackend>(native->clock());

    game::Context::Machine machine;
    machine.assets.root = assets;
    machine.nativeStage = native.get();
    machine.audio = audio.get();
    platform::NativeStage* nativePtr = native.get();
    machine.exitApp = [nativePtr] { nativePtr->quit(); };
    // A player's loads use the frame's time; headless ones stay a share of work a frame, so a
    // script's run comes out the same every time.
    if (!native->isHeadless())
        machine.frameHasTimeLeft = [nativePtr] { return nativePtr->frameHasTimeLeft(); };
    // The desktop's stand-in for the device's network status (WORDGAME_NETWORK=off: offline).
    auto network = std::make_shared<platform::SwitchableDeviceStatus>(
        platform::SwitchableDeviceStatus::reachableFromEnvironment());
    machine.reachability = [network] { return network->reachable(); };
    machine.networkSwitch = true;
    // The desktop's social network logs in with the settings' test login; it holds a login kept
    // from an earlier run when the stored account is the test id's and has not logged out since.
    platform::SimulatedSocialBridge social(keys.testFbId, keys.testToken, native->juggler());
    social.configureFromEnvironment();
    machine.social = &social;
    machine.restoreSocialSession = [&social](const std::string& activeUser, bool loginKept) {
        social.restoreSession(activeUser, loginKept);
    };
    platform::RecordingRatingPrompt rating(keys.appleAppId);
    machine.rating = &rating;
    platform::DesktopLinkOpener links;
    machine.links = &links;
    game::GameBase::Host host;
    host.nativeStage = native.get();
    host.device = network.get();
    host.social = &social;
    host.closeApp = [nativePtr] { nativePtr->quit(); };
    host.assets = machine.assets;
    Marrowick entry(host);
    machine.keys = keys;
    machine.platform = entry.platform();
    machine.environment = entry.environment();
    auto root = std::make_shared<game::GameApp>(machine);

    // Remote loads and posts complete on the main thread, once a frame. A headless frame takes
    // no time of its own: with a request on its way it waits for the answer up to the frame's
    // length, so game time never runs ahead of the server's (a slow machine or server stays a
    // slow answer, never a missed one).
    const bool headless = native->isHeadless();
    native->addFrameHandler([headless](double seconds) {
        platform::HttpClient& http = platform::HttpClient::shared();
        if (headless && http.activeCount() > 0)
            http.waitAndPoll(static_cast<int>(seconds * 1000));
        else
            http.poll();
    });
    // A script's "until" lines wait on the game's screens and dialogs.
    native->setScriptConditions(&game::ScreenReadiness::condition);
    native->stage().addChild(root);
    entry.setRoot(root);
    // An error escaping a frame goes to the remote log and the loop goes on.
    int code = 0;
    for (;;) {
        try {
            code = native->run();
            break;
        } catch (...) {
            entry.errorsHandler(std::current_exception());
        }
    }
    root->dispose();
    native->stage().removeChildren();
    return code;
}
