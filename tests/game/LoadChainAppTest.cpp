#include "shell/ShellFixture.h"

#include "core/managers/StorageManager.h"
#include "core/service/RemoteService.h"
#include "game/controller/CallsMap.h"
#include "game/controller/MobileLoadController.h"
#include "game/model/UserModel.h"
#include "game/view/screens/StartScreen.h"
#include "platform/net/HttpClient.h"
#include "support/DevServerProcess.h"

#include <fstream>

namespace {

// The packaged assets with a configuration that points at the test's dev server (written, as the
// packaged one is, with a trailing slash).
std::filesystem::path assetsFor(const std::string& apiPath)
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

} // namespace

class LoadChainAppTest : public ShellFixture {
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
        std::error_code ec;
        std::filesystem::remove_all(assets, ec);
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

TEST_F(LoadChainAppTest, NewPlayerIsLoggedInAsAGuestAndSeesTheStartScreensButtons)
{
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    assets = assetsFor(server.base());
    core::AssetsManager::ASSETS_ROOT = assets.string();
    // The development keys, the dev server's own.
    ASSERT_EQ(game::SetupMap::loadSettings(""), "");

    // The chain on the app's own locator, models and views.
    game::MobileLoadController loader;
    loader.initLoadingChain();
    auto screen = [] { return game::Context::root()->startScreen(); };
    ASSERT_TRUE(run([&] { return screen() && screen()->playButton() && game::Context::userModel()->user(); }));

    const game::UserModel& user = *game::Context::userModel();
    ASSERT_TRUE(user.userId());
    EXPECT_NE(*user.userId(), "unidentified");
    EXPECT_EQ(storage->activeUser(), *user.userId());
    EXPECT_EQ(server.posts("/initMobiGuest").size(), 1u);
    EXPECT_TRUE(loader.gameDataLoaded());
    EXPECT_TRUE(game::Context::config().isObject());
    EXPECT_EQ(user.coins(), 500);
    EXPECT_TRUE(user.isNew());
}
