// Runs the app headless as the desktop's social player (the kept test login), waits for the
// player and the social data, opens one social view and saves a picture:
//   WORDGAME_ASSETS=DIR socialshot --headless --size 1024x768 view=picker|gift|gifts|rate|passed|strip|result|start|map
//       [level=N] [frames=N] [type=TEXT] [locale=de] shot=/tmp/x.png
// DIR holds the built assets with a config.json whose apiPath names a running dev server.
#include "common/HeadlessGame.h"
#include "Marrowick.h"
#include "core/managers/LayersManager.h"
#include "core/managers/StorageManager.h"
#include "core/utils/AlignUtil.h"
#include "game/controller/Context.h"
#include "game/controller/LoadController.h"
#include "game/controller/BuildKeys.h"
#include "game/events/OpenPanelEvent.h"
#include "game/model/FriendsModel.h"
#include "game/model/GameModel.h"
#include "game/model/vos/LevelResult.h"
#include "game/model/UserModel.h"
#include "core/events/ScreenEvent.h"
#include "game/view/GameApp.h"
#include "game/view/map/Map.h"
#include "game/view/screens/MapScreen.h"
#include "game/view/components/HighScores.h"
#include "game/view/panels/GiftsPanel.h"
#include "game/view/panels/InviteFriendsPanel.h"
#include "core/managers/PopUpManager.h"
#include "platform/anim/Juggler.h"
#include "platform/app/LaunchOptions.h"
#include "platform/app/NativeStage.h"
#include "platform/audio/FakeAudioBackend.h"
#include "platform/device/SimulatedSocialBridge.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/net/HttpClient.h"

#include <cstdio>
#include <cstdlib>

// Starts the real game app on a native stage, with simulated social and audio backends but real
// HTTP requests, and drives it frame by frame from this function. It first steps until the social
// session is connected and its data loaded, or gives up waiting and goes on. The chosen view is
// then opened mostly by dispatching the game's own events, so the normal controllers build the
// panel; the strip alone is made and placed directly. More frames follow before optional
// scrolling, typing or tab switching, and the picture is saved last, ahead of the app's disposal.
int main(int argc, char** argv)
{
    try {
        auto opts = platform::LaunchOptions::parse(argc, argv);
        const char* assetsEnv = std::getenv("WORDGAME_ASSETS");
        // Checked before anything is built. Exit code 2 sets a missing variable apart from the 1
        // used for a failed picture or an exception.
        if (!assetsEnv) {
            std::fprintf(stderr, "socialshot: WORDGAME_ASSETS must name the assets folder\n");
            return 2;
        }
        const std::string assets = assetsEnv;
        const game::BuildKeys keys = game::BuildKeys::load("");
        tools::registerGameFonts(assets);
        platform::NativeStage native(opts);
        platform::FakeAudioBackend audio(native.clock());
        game::Context::Machine machine;
        machine.assets.root = assets;
        machine.nativeStage = &native;
        machine.audio = &audio;
        machine.makeStorage = [] { return std::make_unique<core::StorageManager>(); };
        machine.keys = keys;
        platform::SimulatedSocialBridge social(keys.testFbId, keys.testToken, native.juggler());
        machine.social = &social;
        // Ignores both arguments and simply marks the simulated session valid, so the app's
        // request to restore a session needs no login dialog.
        machine.restoreSocialSession = [&social](const std::string&, bool) { social.setSessionValid(true); };
        game::GameBase::Host host;
        host.nativeStage = &native;
        host.social = &social;
        Marrowick entry(host);
        auto root = std::make_shared<game::GameApp>(machine);
        // HTTP answers are polled for in every frame, including those that step runs.
        native.addFrameHandler([](double) { platform::HttpClient::shared().poll(); });
        // The locale is moved into the handler as its own copy and applied again each frame, so
        // texts that appear later are covered too.
        native.stage().addChild(root);
        // locale=de: the texts in that language.
        native.addFrameHandler([locale = opts.parameter("locale", "")](double) { tools::keepTextsLanguage(locale); });
        entry.setRoot(root);
        // The kept login makes the stored account the test player's.
        game::Context::storageManager()->setActiveUser(keys.testFbId);

        // A headless frame takes no time of its own: one with a request on its way waits for the
        // answer up to the frame's length, as the game's does, so a photo comes when it would.
        auto step = [&native](int frames) {
            for (int i = 0; i < frames; ++i) {
                // The wait is in whole milliseconds, cut down: 60 frames a second would give 16.
                // The frame below still advances by the exact fraction.
                platform::HttpClient::shared().waitAndPoll(static_cast<int>(1000 / platform::NativeStage::FRAME_RATE));
                native.runFrame(1.0 / platform::NativeStage::FRAME_RATE);
            }
        };
        auto* loader = game::Context::loadController();
        // Both conditions must hold to stop early. The limit of 900 frames, 15 seconds of game
        // time at 60 frames a second, keeps an absent server from hanging the run.
        for (int i = 0; i < 900 && !(game::Context::isFBConnected() && loader->FBDataLoaded()); ++i)
            step(1);
        // Not fatal: the view is still opened and photographed, with whatever the app has.
        if (!loader->FBDataLoaded())
            std::fprintf(stderr, "socialshot: no social data (is the dev server running?)\n");
        step(30);

        // A name that matches no branch below opens nothing, and the picture shows the screen the
        // app is already on.
        const std::string view = opts.parameter("view", "picker");
        // Text that is not a number becomes 0, which on the map asks for the search for a friend's
        // level.
        const int level = std::atoi(opts.parameter("level", "1").c_str());
        auto* d = game::Context::dispatcher();
        auto open = [d](const char* type, platform::Value init = {}) {
            platform::Value data = platform::Value::object();
            // The initObj key is left out entirely when no value was given, so a panel opened
            // plainly sees no key rather than an undefined one.
            if (!init.isUndefined())
                data.set("initObj", init);
            game::OpenPanelEvent e(type, data);
            d->dispatchEvent(e);
        };
        // Declared outside the branches so that this reference to the strip lasts until the end of
        // the run.
        std::shared_ptr<game::HighScores> strip;
        if (view == "picker") {
            open(game::OpenPanelEvent::INVITE_FRIENDS_PANEL);
        } else if (view == "gift") {
            platform::Value init = platform::Value::object();
            init.set("gift", "life");
            open(game::OpenPanelEvent::INVITE_FRIENDS_PANEL, init);
        } else if (view == "gifts") {
            open(game::OpenPanelEvent::GIFTS_PANEL);
        } else if (view == "rate") {
            open(game::OpenPanelEvent::RATE_PANEL);
        } else if (view == "passed") {
            auto* friends = game::Context::friendsModel();
            auto list = friends->gameFriends();
            platform::Value init = platform::Value::object();
            // With no friends, f is null and the fallbacks below apply: the name becomes "Anna",
            // the id and picture path are empty. A friend who lacks a username gets an empty name,
            // not "Anna".
            const auto f = list.empty() ? nullptr : list.front();
            init.set("friendName", f ? f->username.value_or("") : std::string("Anna"));
            init.set("friendId", f ? f->userId.value_or("") : std::string());
            init.set("level", level);
            init.set("myPicturePath", "");
            // Fixed scores with the player ahead, 12500 to 9800, to match a panel about having
            // passed the friend.
            init.set("myScore", 12500);
            init.set("opponentPicturePath", f ? f->photoPath.value_or("") : std::string());
            init.set("opponentScore", 9800);
            open(game::OpenPanelEvent::PASSED_FRIEND_PANEL, init);
        } else if (view == "start") {
            // This panel takes the bare level number as its initObj, unlike the views that pass an
            // object.
            open(game::OpenPanelEvent::LEVEL_START_PANEL, platform::Value(level));
        } else if (view == "result") {
            // A made-up win, so the panel can be shown without playing the level; toObject turns
            // it into the value the event carries.
            game::LevelResult r;
            r.levelNo = level;
            r.score = 2400;
            r.stars = 2;
            r.prize = 20;
            r.ending = game::GameModel::END_SUCCESS;
            r.scoreDone = true;
            open(game::OpenPanelEvent::LEVEL_COMPLETE_PANEL, r.toObject());
        } else if (view == "map") {
            // The map with the friends on their levels and the side buttons' badges.
            platform::Value data = platform::Value::object();
            data.set("screenName", game::GameApp::MAP_SCREEN);
            core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, data);
            d->dispatchEvent(e);
        } else if (view == "strip") {
            strip = std::make_shared<game::HighScores>(root->services(), level);
            game::Context::layersManager()->getLayer(core::LayersManager::TOP_LAYER)->addChild(strip);
            // In the sky above the start screen's title, which it must not hide.
            core::AlignUtil::centerTop(core::AlignUtil::stageRect(), strip.get(), platform::Point{0, 20});
        }
        // With frames=0, a negative number or text that is not a number, the loop in step does not
        // run and no frames pass here.
        step(std::atoi(opts.parameter("frames", "20").c_str()));
        // level=0 on the map: scroll to the first level a friend stopped on.
        if (view == "map" && level == 0)
            if (const auto& mapScreen = root->mapScreen(); mapScreen && mapScreen->map())
                for (const auto& l : mapScreen->map()->mapLevels())
                    if (l && !l->friends().empty()) {
                        std::printf("friend on level %d\n", l->number());
                        // Centres on the level's own coordinates, then gives the movement 90
                        // frames. The loop ends at the first match; if no level has friends, the
                        // map stays where it was.
                        mapScreen->sheet()->autoZoom({l->x(), l->y()});
                        step(90);
                        break;
                    }
        const std::string typed = opts.parameter("type", "");
        if (!typed.empty())
            if (auto picker = game::Context::popUpManager()->getPanel<game::InviteFriendsPanel>()) {
                // Focus comes first because the text event goes to the stage, not to the field.
                // The whole string arrives as one event, and type is ignored when no invite panel
                // is open.
                picker->search()->focus();
                platform::KeyboardEvent e(platform::KeyboardEvent::TEXT_INPUT, 0, typed);
                native.stage().dispatchEvent(e);
                step(10);
            }
        if (view == "gifts" && opts.parameter("tab", "send") == "received")
            if (auto gifts = game::Context::popUpManager()->getPanel<game::GiftsPanel>()) {
                // Tab 1 is the received list; any other tab value leaves the panel as it opened.
                gifts->selectTab(1);
                step(2);
            }
        const std::string shot = opts.parameter("shot", "/tmp/social.png");
        const bool ok = native.saveScreenshot(shot);
        std::printf("%s %s\n", ok ? "wrote" : "cannot write", shot.c_str());
        step(1);
        // The app is disposed while it is still on the stage and its backends are alive, and only
        // then detached.
        root->dispose();
        native.stage().removeChildren();
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "socialshot: %s\n", e.what());
        return 1;
    }
}
