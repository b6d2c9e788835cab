// Runs the app headless against an in-process dev server, opens the story, the two promotion
// screens and the daily bonus, and saves pictures of each (the slot machine mid-spin and at rest):
//   bonusshot --headless --size 768x1024 [locale=de] out=/tmp/shots
#include "common/HeadlessGame.h"
#include "core/events/ScreenEvent.h"
#include "core/managers/PopUpManager.h"
#include "core/utils/AlignUtil.h"
#include "devserver/DevServer.h"
#include "game/model/PromotionsModel.h"
#include "game/controller/Context.h"
#include "game/controller/BuildKeys.h"
#include "game/events/OpenPanelEvent.h"
#include "game/model/DailyBonusModel.h"
#include "game/model/UserModel.h"
#include "game/view/GameApp.h"
#include "game/view/panels/DailyBonusPanel.h"
#include "game/view/screens/NoLivesPromotionScreen.h"
#include "game/view/screens/PromotionScreen.h"
#include "game/view/screens/StartScreen.h"
#include "game/view/screens/StoryScreen.h"
#include "platform/app/NativeStage.h"
#include "platform/audio/FakeAudioBackend.h"
#include "platform/device/LinkOpener.h"
#include "platform/display/FontRegistry.h"
#include "platform/net/HttpClient.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// Reports success for each link and only prints its address, so the run carries on as if the link
// had opened.
class PrintingLinks : public platform::LinkOpener {
protected:
    bool launch(const std::string& url) override
    {
        std::cout << "would open " << url << "\n";
        return true;
    }
};

} // namespace

int main(int argc, char** argv)
{
    platform::LaunchOptions opts = platform::LaunchOptions::parse(argc, argv);
    const std::string out = opts.parameter("out", "/tmp/bonusshot");
    fs::create_directories(out);
    const std::string bin = WORDGAME_BINARY_DIR;
    // The process id in the folder name keeps two runs at the same time from sharing a database or
    // an assets folder.
    const fs::path dir = fs::temp_directory_path() / ("bonusshot-" + std::to_string(::getpid()));
    fs::create_directories(dir);

    devserver::ServerConfig config;
    // Port 0 leaves the choice to the system; start() returns the port in use, and the app's base
    // address is built from that.
    config.port = 0;
    config.dbPath = (dir / "db.sqlite").string();
    config.gameDataFile = bin + "/assets/mobileData.bin";
    config.load("");
    devserver::DevServer server(config);
    const int port = server.start();
    if (port < 0) {
        std::cerr << server.error() << "\n";
        return 1;
    }
    // The server answers in the background because this thread is busy running the app's frames.
    server.runInBackground();
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    // The packaged assets with a configuration that points at this server.
    const fs::path assets = dir / "assets";
    fs::create_directories(assets);
    // Links stand in for copies of the built assets. config.json is left out because writing
    // through a link to it would overwrite the built file.
    for (const auto& e : fs::directory_iterator(bin + "/assets"))
        if (e.path().filename() != "config.json")
            fs::create_symlink(e.path(), assets / e.path().filename());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // app reads it.
    std::ofstream(assets / "config.json") << "{\"apiPath\": \"" << base << "/\", \"dataRev\": 45}";
    tools::registerGameFonts(bin + "/assets");

    platform::NativeStage native(opts);
    const int w = static_cast<int>(native.stage().stageWidth()), h = static_cast<int>(native.stage().stageHeight());
    platform::FakeAudioBackend audio(native.clock());
    PrintingLinks links;
    game::Context::Machine machine;
    machine.assets.root = assets.string();
    // The settings of the environment (the daily bonus switched on among them).
    machine.keys = game::BuildKeys::load("");
    machine.nativeStage = &native;
    machine.audio = &audio;
    machine.links = &links;
    auto app = std::make_shared<game::GameApp>(machine);
    native.addFrameHandler([](double) { platform::HttpClient::shared().poll(); });
    native.stage().addChild(app);
    // locale=de: the texts in that language.
    native.addFrameHandler([locale = opts.parameter("locale", "")](double) { tools::keepTextsLanguage(locale); });

    // A headless frame takes no time of its own: one with a request on its way waits for the
    // answer up to the frame's length, as the game's does.
    auto frames = [&](double seconds) {
        // Adding 0.5 rounds to the nearest frame count: 2.5 seconds give 75 frames, and 1.0 / 30
        // gives one even if the product lands slightly under 1.
        for (int i = 0; i < static_cast<int>(seconds * 30 + 0.5); ++i) {
            // Integer division makes this 33, the frame's length in whole milliseconds.
            platform::HttpClient::shared().waitAndPoll(1000 / 30);
            native.runFrame(1.0 / 30);
        }
    };
    auto shot = [&](const std::string& name) {
        // A square stage counts as landscape; 768x1024 gets the _portrait ending. A failed write
        // is printed and the run goes on.
        const std::string path = out + "/" + name + (w >= h ? "_landscape" : "_portrait") + ".png";
        std::cout << (native.saveScreenshot(path) ? "wrote " : "could not write ") << path << "\n";
    };
    auto screen = [&](const std::string& name) {
        platform::Value d = platform::Value::object();
        d.set("screenName", name);
        core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, d);
        game::Context::dispatcher()->dispatchEvent(e);
    };
    // Waits until the start screen has its play button, the user is there and both promotions have
    // arrived, since the promotion screens are opened below. The limit of 600 single frames is 20
    // seconds of app time.
    for (int i = 0; i < 600; ++i) {
        frames(1.0 / 30);
        auto start = app->startScreen();
        if (start && start->playButton() && game::Context::userModel()->user() && game::Context::get<game::PromotionsModel>()->hasCrossPromotion() &&
            game::Context::get<game::PromotionsModel>()->hasNoLivesPromotion())
            break;
    }
    frames(0.5);

    screen(game::GameApp::STORY_SCREEN);
    frames(1.5);
    shot("story1");
    // Without a story screen the second picture is skipped. Two page turns lead from the first
    // page to the third, hence the name story3.
    if (auto story = app->storyScreen()) {
        story->nextPage();
        frames(1);
        story->nextPage();
        frames(1);
        shot("story3");
    }
    screen(game::GameApp::PROMO_SCREEN);
    frames(2.5);
    shot("promo");
    screen(game::GameApp::NO_LIVES_PROMO_SCREEN);
    frames(2.5);
    shot("noLivesPromo");
    // Goes back to the start screen first, so that the bonus panel does not open over a promotion.
    screen(game::GameApp::START_SCREEN);
    frames(1);

    game::OpenPanelEvent open(game::OpenPanelEvent::DAILY_BONUS_PANEL);
    game::Context::dispatcher()->dispatchEvent(open);
    frames(1);
    shot("dailyBonus_ready");
    // Finds the panel by its type among the open ones; when it is not there, only the slot
    // pictures are left out. The pointer is borrowed and holds good only while something else
    // keeps the panel alive.
    game::DailyBonusPanel* panel = nullptr;
    for (const auto& p : game::Context::popUpManager()->panels())
        if (auto* d = dynamic_cast<game::DailyBonusPanel*>(p.get()))
            panel = d;
    if (panel && panel->slots()) {
        // Starts the spin directly instead of through a tap. The three pictures follow 2.5, 8.5
        // and 12.5 seconds after it.
        panel->slots()->onSpin();
        frames(2.5);
        shot("dailyBonus_spinning");
        frames(6);
        shot("dailyBonus_counting");
        frames(4);
        shot("dailyBonus_rest");
    }
    // The app goes first, while the server still runs. The folder goes last because the database
    // and the linked assets are in it; removing it deletes the links, not the files they point to.
    // With an error code passed, a failed removal does not throw.
    app->dispose();
    server.stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
