#pragma once

#include "game/ShellFixture.h"

#include "core/managers/StorageManager.h"
#include "core/events/ScreenEvent.h"
#include "core/service/LogUtil.h"
#include "core/service/RemoteService.h"
#include "game/controller/BuildKeys.h"
#include "game/controller/CallsMap.h"
#include "game/controller/MobileLoadController.h"
#include "game/controller/SocialLogin.h"
#include "game/events/OpenAlertEvent.h"
#include "game/model/HelpersModel.h"
#include "game/model/LivesModel.h"
#include "game/model/UserModel.h"
#include "game/view/screens/StartScreen.h"
#include "platform/anim/Juggler.h"
#include "platform/display/TextField.h"
#include "platform/device/SimulatedSocialBridge.h"
#include "platform/net/HttpClient.h"
#include "support/DevServerProcess.h"

#include <algorithm>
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

// Every text shown under a display object.
inline void collectTexts(const platform::DisplayObject* o, std::vector<std::string>& out)
{
    if (auto* t = dynamic_cast<const platform::TextField*>(o))
        out.push_back(t->text());
    if (auto* c = dynamic_cast<const platform::DisplayObjectContainer*>(o))
        for (const auto& child : c->children())
            collectTexts(child.get(), out);
}


class LoadChainAppTest : public ShellFixture {
protected:
    std::filesystem::path assets;

    // The settings the program reads before it makes the app (here: the environment's).
    void SetUp() override
    {
        ASSERT_EQ(readSettings(""), "");
        ShellFixture::SetUp();
    }

    // Reads the settings file, then the environment over it, as main does: the next app starts
    // with these keys and the running one takes them too. Returns the refused settings by name.
    std::string readSettings(const std::string& file)
    {
        keys = game::BuildKeys::load(file);
        if (game::SetupMap* setup = game::Context::setupMap())
            setup->keys = keys;
        std::string refused;
        for (const std::string& line : keys.errors)
            refused += line + "\n";
        return refused;
    }

    void TearDown() override
    {
        // The app's going forgets what the login reply named.
        ShellFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(assets, ec);
    }

    // The settings file the app starts with, as main reads it (empty: the development keys, the
    // dev server's own).
    std::string settingsFile;

    // Points the app at the test's dev server, with the keys of the settings file.
    void useServer(const testsupport::DevServerProcess& server)
    {
        ASSERT_TRUE(server.running());
        assets = assetsFor(server.base());
        useAssets(assets.string());
        ASSERT_EQ(readSettings(settingsFile), "");
    }

    // The start screen shows its buttons and a player is logged in.
    static bool startScreenReady()
    {
        const auto screen = game::Context::root()->startScreen();
        return screen && screen->playButton() && game::Context::userModel()->user();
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

class SocialLoginAppTest : public LoadChainAppTest {
protected:
    platform::SimulatedSocialBridge social{game::BuildKeys::DEV_TEST_FBID, game::BuildKeys::DEV_TEST_TOKEN,
                                           juggler};
    std::vector<std::string> screenChanges;
    std::vector<platform::Value> alerts;
    std::vector<std::string> restored;

    SocialLoginAppTest()
    {
        machineSetup = [this](game::Context::Machine& m) {
            m.social = &social;
            m.networkSwitch = true;
            // As the simulator keeps it: the network still holds the login of the test account.
            m.restoreSocialSession = [this](const std::string& id, bool kept) {
                restored.push_back(id);
                social.restoreSession(id, kept);
            };
        };
    }

    // As a later start finds it: the test account of the last run is active and kept its login.
    void keptSocialLogin()
    {
        storage->setActiveUser(game::BuildKeys::DEV_TEST_FBID);
        storage->getUserData().set(game::SocialLogin::KEPT_TOKEN, game::BuildKeys::DEV_TEST_TOKEN);
    }

    game::MobileLoadController& startChain()
    {
        auto* d = game::Context::dispatcher();
        d->on<core::ScreenEvent>(core::ScreenEvent::CHANGE_SCREEN, this, [this](core::ScreenEvent& e) {
            screenChanges.push_back(e.screenName.value_or(""));
        });
        d->on<game::OpenAlertEvent>(game::OpenAlertEvent::SERVER_ERROR_ALERT, this,
                                    [this](game::OpenAlertEvent& e) { alerts.push_back(e.initObj); });
        auto* loader = dynamic_cast<game::MobileLoadController*>(game::Context::loadController());
        loader->initLoadingChain();
        return *loader;
    }
};

