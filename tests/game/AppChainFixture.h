#pragma once
// The app's real loading chain against a dev server: the packaged assets with a configuration
// that points at the test's server, and frames stepped while the network is polled.

#include "shell/ShellFixture.h"

#include "core/service/LogUtil.h"
#include "core/service/RemoteService.h"
#include "game/controller/CallsMap.h"
#include "game/controller/MobileLoadController.h"
#include "game/controller/SetupMap.h"
#include "game/model/UserModel.h"
#include "game/view/GameApp.h"
#include "game/view/screens/StartScreen.h"
#include "platform/net/HttpClient.h"
#include "support/DevServerProcess.h"

#include <filesystem>
#include <fstream>

// The packaged assets with a configuration that points at the test's dev server (written, as the
// packaged one is, with a trailing slash).
inline std::filesystem::path assetsFor(const std::string& apiPath)
{
    const std::filesystem::path built = std::filesystem::path(WORDGAME_BINARY_DIR) / "assets";
    const std::filesystem::path dir = testsupport::makeTempDir("chainapp-");
    for (const auto& entry : std::filesystem::directory_iterator(built))
        if (entry.path().filename() != "config.json")
            std::filesystem::create_symlink(entry.path(), dir / entry.path().filename());
    std::ofstream(dir / "config.json") << "{\"apiPath\": \"" << apiPath << "/"
                                       << "\", \"dataRev\": 45, \"contactUsMail\": \"help@example.com\"}";
    return dir;
}

class AppChainFixture : public ShellFixture {
protected:
    std::filesystem::path assets;

    void TearDown() override
    {
        ShellFixture::TearDown();
        // The locator's settings outlive it; the dispatcher they name is gone.
        core::RemoteService::GLOBAL_ERROR_DISPATCHER = nullptr;
        core::RemoteService::GUEST_GETTER = nullptr;
        core::RemoteService::SERVICES_GATEWAY.reset();
        game::CallsMap::STATS_ENDPOINT.reset();
        // The login reply named the test server's log endpoint.
        core::LogUtil::REMOTE_LOGGING_ENDPOINT.reset();
        std::error_code ec;
        std::filesystem::remove_all(assets, ec);
    }

    // Points the app at the server with the development keys (the dev server's own), runs the
    // chain on the app's own locator, models and views, and waits for the start screen's buttons.
    bool startChain(const testsupport::DevServerProcess& server, game::MobileLoadController& loader)
    {
        assets = assetsFor(server.base());
        core::AssetsManager::ASSETS_ROOT = assets.string();
        if (!game::SetupMap::loadSettings("").empty())
            return false;
        loader.initLoadingChain();
        auto screen = [] { return game::Context::root()->startScreen(); };
        return run([&] { return screen() && screen()->playButton() && game::Context::userModel()->user(); });
    }

    template <typename Pred>
    bool run(Pred done, int frames = 3000)
    {
        for (int i = 0; i < frames && !done(); ++i) {
            platform::HttpClient::shared().waitAndPoll(2);
            step(1.0 / 30);
        }
        return done();
    }
};
