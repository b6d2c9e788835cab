/*
 * Stands up the settings bar and panel on a real stage and display tree, with their outside
 * services replaced by small lambdas. SetUp wires stage, layers, texts, textures and services
 * first and adds the bar last. Tests then touch the stage and move time with step(), and the
 * service lambdas and dispatcher listeners turn the resulting requests into text lines in one log,
 * in the order they arrive. Answers to the views come from plain fields such as screen,
 * fbConnected, account and dictionary, which a test can change between steps. TearDown takes the
 * views down before the managers and layers they stand on.
 */
#pragma once

#include "game/model/GameSettings.h"
#include "core/ui/LayoutSettings.h"
#include "core/events/ScreenEvent.h"
#include "core/managers/LangManager.h"
#include "core/managers/LayersManager.h"
#include "core/managers/LayoutManager.h"
#include "core/managers/PopUpManager.h"
#include "core/utils/AlignUtil.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/model/UserModel.h"
#include "game/view/bars/SettingsBar.h"
#include "game/view/panels/LocalesPanel.h"
#include "game/view/panels/SettingsPanel.h"
#include "game/view/panels/SettingsServices.h"
#include "core/ui/UiSettings.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/ManualClock.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/event/EventDispatcher.h"
#include "support/GameDataFiles.h"
#include "support/StageHands.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace settingstest {

// The app around the settings views, headless: a 1024 x 768 stage with the layers, a screen
// holding a settings bar, the game's real layout and texts, pictures of the art's sizes, and
// every request the views make written to one log. The account record stands in for the sound
// settings' store (an absent key is on).
struct SettingsFixture : ::testing::Test {
    // First, so the views go before the juggler they tween on.
    platform::Juggler juggler;
    core::UiSettings::Installed ui{core::UiSettings{.juggler = &juggler}};
    core::LayoutSettings::Installed layout{core::LayoutSettings::designedFor(1024, 768)};
    game::GameSettings::Installed settings;
    platform::spStage stage = std::make_shared<platform::Stage>(1024, 768);
    platform::spSprite app = std::make_shared<platform::Sprite>();
    std::unique_ptr<core::LayersManager> layers;
    // Made from a raw pointer to layers, so it has to be declared after it and released before it.
    std::unique_ptr<core::PopUpManager> popUps;
    platform::EventDispatcher dispatcher;
    core::LangManager lang{std::string("en")};
    game::UserModel user;
    platform::ManualClock clock;
    std::map<std::string, platform::spTexture> textures;
    // What currentScreenName answers. changeScreen() updates it; a CHANGE_SCREEN event sent by a
    // view is only logged and leaves it as it was.
    std::string screen = "startScreen";
    bool fbConnected = false;
    platform::Value account = platform::Value::object();
    std::string dictionary = "en";
    // Callbacks of dictionary loads still pending. The fixture never runs them, so a test decides
    // when a load finishes by calling one.
    std::vector<std::function<void()>> dictionaryReady;
    std::vector<std::string> log;
    platform::spSprite screenView = std::make_shared<platform::Sprite>();
    // What the bars and panels are handed: the view services carry the settings services.
    std::shared_ptr<game::SettingsServices> settingsViews = std::make_shared<game::SettingsServices>();
    game::ViewServices views;
    game::spSettingsBar bar;

    void SetUp() override
    {
        layout.value().stage = stage.get();
        juggler.sync(clock);
        layout.value().layoutData = testsupport::gameDataJson("LAYOUT.json");
        lang.loadLangObjects(testsupport::gameDataJson("LOCALES.json"));
        stage->addChild(app);
        layers = std::make_unique<core::LayersManager>(app.get());
        popUps = std::make_unique<core::PopUpManager>(layers.get());

        // Texture name, then its two dimensions. The textures are plain, so only their sizes
        // matter to the layout; a name absent from here and from the flags below gives a null
        // texture.
        const std::pair<const char*, std::pair<int, int>> sizes[] = {
            {"bars/settingsButton", {90, 90}},    {"bars/settingsButtonOpen", {90, 90}},
            {"panels/settingsPanel", {280, 400}}, {"panels/soundOffButton", {100, 100}},
            {"panels/soundOnButton", {100, 100}}, {"panels/musicOffButton", {100, 100}},
            {"panels/musicOnButton", {100, 100}}, {"bars/helpButton", {90, 90}},
            {"panels/localeButton", {100, 100}},  {"exitButton", {90, 90}},
            {"panels/backButton", {100, 100}},    {"panels/logOutButton", {240, 96}},
            {"panels/alertBack", {580, 430}},     {"panels/closeButton", {80, 80}},
            {"panels/okButton", {240, 96}},       {"panels/langSlotBack", {300, 56}},
            {"panels/uncheckedBox", {56, 56}},    {"panels/checkedBox", {56, 56}},
        };
        for (const auto& [name, size] : sizes)
            textures[name] = testsupport::plainTexture(size.first, size.second);
        for (const char* code : {"en", "de", "fr", "es", "it", "pt", "sv", "nl", "nb", "ro"})
            textures[std::string("flags/") + code] = testsupport::plainTexture(72, 48);

        game::ModelServices ms;
        ms.dispatcher = &dispatcher;
        // The model's language change really switches the texts, unlike the services' changeLocale
        // below, which only writes a log line.
        ms.setLanguage = [this](const std::string& code) { lang.setLocale(code); };
        user.setServices(ms);
        // The listeners are added further down, so an event sent by this first locale choice
        // leaves no line in the log.
        user.setLocale("en");

        views.settingsViews = settingsViews;
        // A reference to the object views already shares, so services filled in after that
        // assignment still reach the bar.
        auto& s = *settingsViews;
        s.dispatcher = &dispatcher;
        s.popUpManager = popUps.get();
        s.root = app.get();
        s.langManager = &lang;
        s.userModel = &user;
        s.getTexture = [this](const std::string& name) -> platform::spTexture {
            auto it = textures.find(name);
            return it == textures.end() ? nullptr : it->second;
        };
        s.currentScreenName = [this] { return std::optional<std::string>(screen); };
        // With no "sounds" key this is true; after one toggle has stored false it is false.
        s.soundsActive = [this] { return !account.has("sounds") || account.get("sounds").toBoolean(); };
        s.musicActive = [this] { return !account.has("music") || account.get("music").toBoolean(); };
        s.isFBConnected = [this] { return fbConnected; };
        s.pauseGame = [this] { log.push_back("pauseGame"); };
        s.logoutUser = [this] { log.push_back("logoutUser"); };
        s.openPanel = [this](game::OpenPanelEvent& e) { log.push_back("openPanel " + e.type()); };
        s.openAlert = [this](game::OpenAlertEvent& e) { log.push_back("openAlert " + e.type()); };
        s.changeLocale = [this](const std::string& code) { log.push_back("changeLocale " + code); };
        s.showLoading = [this] { log.push_back("showLoading"); };
        s.hideLoading = [this] { log.push_back("hideLoading"); };
        s.loadDictionary = [this](const std::string& code, std::function<void()> onReady) {
            log.push_back("loadDictionary " + code);
            // As the word lists do: nothing comes back for the language already loaded.
            if (code == dictionary)
                return;
            // Changed at the request, not when the load finishes. From "en", asking for "de" logs
            // it, makes "de" the current language and keeps the callback; asking for "de" again
            // only logs.
            dictionary = code;
            dictionaryReady.push_back(std::move(onReady));
        };
        s.dictionaryLanguage = [this] { return dictionary; };

        // Stand-in of the sound settings' store: a toggle flips and stores the switch.
        for (const char* type : {"toggleSounds", "toggleMusic"})
            dispatcher.addEventListener(type, [this, type](platform::Event&) {
                log.push_back(type);
                std::string key = std::string(type) == "toggleSounds" ? "sounds" : "music";
                // An absent key counts as on, so the first toggle stores false and the second
                // stores true. This must agree with how soundsActive and musicActive read the
                // account.
                bool on = !account.has(key) || account.get(key).toBoolean();
                account.set(key, !on);
            });
        dispatcher.addEventListener("select", [this](platform::Event&) { log.push_back("select"); });
        dispatcher.addEventListener(core::ScreenEvent::CHANGE_SCREEN, [this](platform::Event& e) {
            // The cast relies on events of this type being dispatched as ScreenEvent objects, as
            // changeScreen() does.
            auto& se = static_cast<core::ScreenEvent&>(e);
            log.push_back("changeScreen " + se.screenName.value_or(""));
        });
        dispatcher.addEventListener("localeChange", [this](platform::Event&) { log.push_back("localeChange"); });

        // These switches and the locale list are in place before the bar is constructed, so it
        // never sees the defaults.
        settings.value().settingsHelp = true;
        settings.value().settingsLocales = true;
        settings.value().supportedLocales = game::LocalesPanel::defaultLocales();

        // The screen's own backdrop takes every touch the views leave, as in the app.
        screenView->addChild(std::make_shared<platform::Quad>(1024, 1024));
        layers->getLayer(core::LayersManager::SCREENS_LAYER)->addChild(screenView);
        bar = std::make_shared<game::SettingsBar>(views);
        // Added after the backdrop, which puts the bar above it; in the other order the backdrop
        // would take the bar's touches.
        screenView->addChild(bar);
    }

    void TearDown() override
    {
        // The panel goes first, while the bar, pop-up manager and layers still exist.
        settingsViews->clearPanel();
        if (bar)
            bar->dispose();
        bar.reset();
        popUps->closeAllPanels();
        // Drops tweens and delayed calls left by the views, so none fires on an object that is
        // gone.
        juggler.purge();
        popUps.reset();
        layers.reset();
        // Comes last, so that it also covers disposals queued by the steps above.
        platform::DisplayObject::flushDisposals();
    }

    void step(double seconds) { testsupport::step(clock, juggler, seconds); }
    void tap(float x, float y) { testsupport::tap(*stage, x, y); }
    void tapOn(const platform::DisplayObject& o) { testsupport::tapOn(*stage, o); }
    void changeScreen(const std::string& name)
    {
        // Set before the dispatch, so a listener that asks for the current screen during the event
        // gets the new name.
        screen = name;
        platform::Value data = platform::Value::object();
        data.set("screenName", name);
        core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, data);
        dispatcher.dispatchEvent(e);
    }
    // Presses the settings button and lets the opening transition finish.
    std::shared_ptr<game::SettingsPanel> openSettings()
    {
        tapOn(*bar->settingsButton());
        step(0.35);
        // Forgets what opening the panel logged, so a test's expectations begin with its own first
        // action.
        log.clear();
        return settingsViews->panel();
    }
};

} // namespace settingstest
