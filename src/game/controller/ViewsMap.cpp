/*
 * Connects the game's views to the rest of the program without the views having to look things up
 * themselves. view(), loadViews() and tutorialServices() fill structures with pointers and small
 * callbacks that go through Context. start() creates the Context and gives it wire(), which maps
 * the injector first, then adds the load views and the shared assets, registers the dialogs and
 * equips the tutorials. Pointers are read when a structure is filled, while the callbacks mostly
 * look their target up at each call and fall back to a neutral result when it is missing.
 */
#include "game/controller/ViewsMap.h"

#include "core/managers/LayersManager.h"
#include "core/managers/ScreensManager.h"
#include "game/controller/CallsMap.h"
#include "game/controller/Context.h"
#include "game/view/panels/SettingsServices.h"
#include "game/controller/LoadController.h"
#include "game/controller/EventsMap.h"
#include "game/controller/InjectorMap.h"
#include "game/controller/LoadServices.h"
#include "game/model/GameModel.h"
#include "game/model/GameSettings.h"
#include "game/model/HelpersModel.h"
#include "game/model/TutorialsModel.h"
#include "game/controller/MobileCallsMap.h"
#include "game/controller/SetupMap.h"
#include "game/controller/SoundsMap.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/model/PromotionsModel.h"
#include "game/view/GameApp.h"
#include "game/view/bars/BarServices.h"
#include "game/view/bars/HelpersBar.h"
#include "game/view/components/BoostersSelector.h"
#include "game/view/effects/ExternalAnimation.h"
#include "game/view/game/GameAssets.h"
#include "game/view/screens/NoLivesPromotionScreen.h"
#include "game/view/screens/PromotionScreen.h"
#include "game/view/screens/StartScreen.h"
#include "game/view/panels/TutorialPanel.h"
#include "game/view/alerts/ExitGameAlert.h"
#include "game/view/alerts/LevelGoalAlert.h"
#include "game/view/alerts/MovesBombAlert.h"
#include "game/view/alerts/NoCurrencyAlert.h"
#include "game/view/alerts/NoLivesAlert.h"
#include "game/view/alerts/OfflineAlert.h"
#include "game/view/alerts/OutOfMovesAlert.h"
#include "game/view/alerts/OutOfTimeAlert.h"
#include "game/view/alerts/PausedGameAlert.h"
#include "game/view/alerts/ServerErrorAlert.h"
#include "game/view/alerts/TimeBonusAlert.h"
#include "game/view/panels/BeatBossPanel.h"
#include "game/view/panels/ConfirmBuyPanel.h"
#include "game/view/panels/ConnectingPanel.h"
#include "game/view/panels/DailyBonusPanel.h"
#include "game/view/panels/GiftsPanel.h"
#include "game/view/panels/InviteFriendsPanel.h"
#include "game/view/panels/LevelEndPanel.h"
#include "game/view/panels/LevelFailedPanel.h"
#include "game/view/panels/LevelStartPanel.h"
#include "game/view/panels/LocalesPanel.h"
#include "game/view/panels/PassedFriendPanel.h"
#include "game/view/panels/RatePanel.h"
#include "game/view/panels/UnlockBoosterPanel.h"
#include "game/view/panels/UnlockZonePanel.h"
#include "game/view/panels/WelcomePanel.h"
#include "platform/app/NativeStage.h"

#include <type_traits>

namespace game {

namespace {

// A dialog that says what it uses is handed the views' services; the others still find them.
template <typename P>
void plain(EventsMap& router, const char* name)
{
    // The choice is made at compile time from the dialog's constructors. The factory calls view()
    // when a dialog is made, not at registration, so the dialog gets the pointers that are current
    // at that moment.
    if constexpr (std::is_constructible_v<P, const ViewServices&>)
        router.registerDialogClass<P>(name, [] { return std::make_shared<P>(ViewsMap::view()); });
    else
        router.registerDialogClass<P>(name, [] { return std::make_shared<P>(); });
}

// What the screens, the map and the game view use beyond every view's services.
void screenParts(ViewServices& s)
{
    // The configuration is looked up at each call, so these services can be handed out before it
    // exists; until then lists are empty and a map has 0 sections.
    s.atlasGroup = [](const std::string& group) {
        const SetupMap* setup = Context::setupMap();
        return setup ? setup->atlasGroup(group) : ViewServices::Atlases{};
    };
    s.mapAtlases = [](int map) {
        const SetupMap* setup = Context::setupMap();
        return setup ? setup->getMapAtlases(map) : ViewServices::Atlases{};
    };
    s.mapSections = [](int map) {
        const SetupMap* setup = Context::setupMap();
        return setup ? setup->getMapSections(map) : 0;
    };
    s.imageFiles = [](const std::vector<std::string>& names, const std::string& ext) {
        const SetupMap* setup = Context::setupMap();
        return setup ? setup->prepareImages(names, ext) : std::vector<std::string>{};
    };
    s.request = [](const std::string& type, const platform::Value& data) {
        platform::EventDispatcher* d = Context::dispatcher();
        if (!d)
            return;
        // The route table decides the kind of event: an alert's type goes out as OpenAlertEvent,
        // another routed type as OpenPanelEvent, both with the data.
        const EventsMap::Route* route = EventsMap::findRoute(type);
        if (route && route->alert) {
            OpenAlertEvent e(type, data);
            d->dispatchEvent(e);
        } else if (route) {
            OpenPanelEvent e(type, data);
            d->dispatchEvent(e);
        } else {
            // A type without a route is no dialog, so it goes out as a bare event and the data is
            // not passed on.
            platform::Event e(type);
            d->dispatchEvent(e);
        }
    };
    // Asks for a registered class, not for a route: a dialog that has a route but was not
    // registered, like the tutorial, gives false.
    s.hasDialog = [](const std::string& className) {
        EventsMap* router = Context::eventsMap();
        return router && router->dialogClasses().count(className) > 0;
    };
    // Unlike the callbacks around it, this is read once, when the services are filled. The
    // instance check comes first because the machine belongs to the context.
    s.links = Context::hasInstance() ? Context::machine().links : nullptr;
    s.isMobile = [] { return Context::isMobile(); };
    s.funnelStat = [](const std::string& step) {
        if (CallsMap* calls = Context::callsMap())
            calls->sendFunnelStats(step);
    };
    s.promotionStat = [](const std::string& gameId) {
        if (CallsMap* calls = Context::callsMap())
            calls->sendXpromoStats(gameId);
    };
    // Only notes the number in the calls map; nothing is sent from here.
    s.movesLeftAtEnding = [](int movesLeft) {
        if (CallsMap* calls = Context::callsMap())
            calls->movesLeftAtEnding = movesLeft;
    };
    // Goes through the mobile calls map, so nothing happens where that one is absent.
    s.contactUs = [](const std::string& username, const std::string& userId) {
        if (MobileCallsMap* calls = Context::mobileCallsMap())
            calls->contactUs(username, userId);
    };
    s.loadSounds = [] {
        if (SoundsMap* sounds = Context::soundsMap())
            sounds->loadSounds();
    };
}

// What the dialogs, bars and their parts use beyond every view's services.
void dialogParts(ViewServices& s)
{
    // Turns a CallsMap method into a callback that finds the map at call time, so
    // posts.highscore(...) becomes map->shareHighscore(...) with the same arguments. Without a map
    // the call does nothing, and a result of the method is dropped. The method pointer is captured
    // by value because the callback outlives this helper.
    auto calls = [](auto f) {
        return [f](auto&&... args) {
            if (CallsMap* map = Context::callsMap())
                (map->*f)(std::forward<decltype(args)>(args)...);
        };
    };
    s.posts.levelComplete = calls(&CallsMap::shareLevelComplete);
    s.posts.highscore = calls(&CallsMap::shareHighscore);
    s.posts.unlockZone = calls(&CallsMap::shareUnlockZone);
    s.posts.unlockBooster = calls(&CallsMap::shareUnlockBooster);
    s.posts.winBonus = calls(&CallsMap::shareWinBonus);
    s.posts.passFriend = calls(&CallsMap::sharePassFriend);
    s.posts.beatBoss = calls(&CallsMap::shareBeatABoss);
    s.posts.inviteFriends = calls(&CallsMap::inviteFriends);
    s.posts.sendGifts = calls(&CallsMap::sendGifts);
    s.posts.rateGame = calls(&CallsMap::rateGame);
    s.posts.changeLocale = calls(&CallsMap::changeLocale);
    s.backgroundPattern = []() -> platform::spTexture {
        // The pointer is not const because the first bgPattern() call reads the texture and keeps
        // it in the configuration.
        SetupMap* setup = Context::setupMap();
        return setup ? setup->bgPattern() : nullptr;
    };
    s.loadFriends = [] {
        // Friends' data that is already in is not asked for again, so a view may call this
        // whenever it opens.
        if (LoadController* loader = Context::loadController(); loader && !loader->FBDataLoaded())
            loader->loadFBData();
    };
    // The machine's exit, else the native stage's quit.
    s.exitApp = [] {
        if (!Context::hasInstance())
            return;
        if (Context::machine().exitApp)
            Context::machine().exitApp();
        else if (auto* native = Context::nativeStage())
            native->quit();
    };
    // Made last, when the other fields of s that it draws on are filled. A service the settings
    // views need therefore has to be set above this line.
    auto settings = std::make_shared<SettingsServices>(SettingsServices::from(s));
    settings->root = Context::root();
    // Without a sound controller both switches read as on, the same default SoundsMap uses for an
    // account with no stored choice.
    settings->soundsActive = [] {
        const SoundsMap* sounds = Context::soundsMap();
        return !sounds || sounds->soundsActive();
    };
    settings->musicActive = [] {
        const SoundsMap* sounds = Context::soundsMap();
        return !sounds || sounds->musicActive();
    };
    s.settingsViews = std::move(settings);
}

} // namespace

// The tutorial route has no class here: the tutorial engine opens its overlay itself.
void ViewsMap::registerDialogs(EventsMap& router)
{
    // The text is the key hasDialog() looks for, so it must match the class name exactly. A new
    // dialog needs a line here as well as its route, or the router gets no factory for it.
    plain<ServerErrorAlert>(router, "ServerErrorAlert");
    plain<OfflineAlert>(router, "OfflineAlert");
    plain<LevelGoalAlert>(router, "LevelGoalAlert");
    plain<WelcomePanel>(router, "WelcomePanel");
    plain<ConnectingPanel>(router, "ConnectingPanel");
    plain<LocalesPanel>(router, "LocalesPanel");
    plain<OutOfMovesAlert>(router, "OutOfMovesAlert");
    plain<OutOfTimeAlert>(router, "OutOfTimeAlert");
    plain<MovesBombAlert>(router, "MovesBombAlert");
    plain<ExitGameAlert>(router, "ExitGameAlert");
    plain<PausedGameAlert>(router, "PausedGameAlert");
    plain<LevelEndPanel>(router, "LevelEndPanel");
    plain<LevelFailedPanel>(router, "LevelFailedPanel");
    plain<LevelStartPanel>(router, "LevelStartPanel");
    plain<ConfirmBuyPanel>(router, "ConfirmBuyPanel");
    plain<NoCurrencyAlert>(router, "NoCurrencyAlert");
    plain<NoLivesAlert>(router, "NoLivesAlert");
    plain<BeatBossPanel>(router, "BeatBossPanel");
    plain<UnlockBoosterPanel>(router, "UnlockBoosterPanel");
    plain<DailyBonusPanel>(router, "DailyBonusPanel");
    plain<GiftsPanel>(router, "GiftsPanel");
    plain<InviteFriendsPanel>(router, "InviteFriendsPanel");
    plain<RatePanel>(router, "RatePanel");
    plain<PassedFriendPanel>(router, "PassedFriendPanel");
    plain<UnlockZonePanel>(router, "UnlockZonePanel");
    plain<TimeBonusAlert>(router, "TimeBonusAlert");
}

// The loading chain's views: the screens it makes, the start screen's progress and buttons.
LoadViews ViewsMap::loadViews()
{
    LoadViews v;
    // The other three callbacks have nothing to act on until this one has made the start screen.
    v.createScreens = [] { Context::root()->createScreens(); };
    v.updateProgress = [](double r) {
        // The screen is fetched at each call instead of being captured, so progress reported
        // before it exists is simply skipped.
        if (auto screen = Context::root()->startScreen())
            screen->updateProgress(r);
    };
    v.moveToMap = [] {
        if (auto screen = Context::root()->startScreen())
            screen->moveToMap();
    };
    v.showButtons = [] {
        if (auto screen = Context::root()->startScreen())
            screen->showButtons();
    };
    return v;
}

void ViewsMap::wire(Context& context, Context::Registry& registry)
{
    // Must come first: the lookups below for settings, managers, router and tutorials find what
    // this mapping provides.
    InjectorMap::map(context, registry);
    registry.add(std::make_shared<LoadViews>(loadViews()));
    // The switches whose values the views know.
    if (GameSettings* switches = Context::gameSettings()) {
        // The settings belong to the model side, which does not know the view classes; the list of
        // locales and the promotion rule are therefore passed in from here.
        switches->supportedLocales = LocalesPanel::defaultLocales();
        // Evaluated each time it is asked, so the rule sees the switch, the connection, the
        // promotions and the lives as they are then, not as they were at start-up.
        switches->noLivesAlertPromotion = [] {
            const GameSettings* on = Context::gameSettings();
            return NoLivesPromotionScreen::shouldDisplay(NoLivesPromotionScreen::DisplayRule{
                on && on->noLivesPromotion, Context::isOnline(), Context::get<PromotionsModel>(), Context::livesModel()});
        };
    }
    // One set of game assets and animation files serves the views; view() hands out the same two
    // pointers each time.
    auto shared = std::make_shared<Shared>();
    shared->gameAssets = std::make_shared<GameAssets>();
    if (core::AssetsManager* assets = Context::assetsManager())
        shared->gameAssets->useManagers(*assets, Context::animationsManager(), Context::soundsManager());
    // The animations are built on the game assets, so those are made and given their managers
    // first.
    shared->animationFiles = std::make_shared<ExternalAnimations>(shared->gameAssets);
    // Only factories are registered here. A dialog must not be made before shared is added to the
    // registry below, because view() would then find no game assets for it.
    if (EventsMap* router = Context::eventsMap())
        registerDialogs(*router);
    // The level-end animations draw on the top layer.
    if (core::LayersManager* layers = Context::layersManager())
        shared->animationFiles->setOverlay(layers->getLayer(core::LayersManager::TOP_LAYER));
    registry.add(std::move(shared));
    // Comes after the registry entry, as the overlay the tutorials make gets its services from
    // view().
    if (TutorialsModel* tutorials = Context::tutorialsModel())
        tutorials->setServices(tutorialServices());
}

ViewsMap::Shared::~Shared()
{
    // Running animations are disposed of first, while the game assets they were built on are still
    // in place. The overlay is then dropped so that no top layer is held, and the assets are reset
    // last.
    if (animationFiles) {
        animationFiles->disposeRunning();
        animationFiles->setOverlay(nullptr);
    }
    if (gameAssets)
        gameAssets->reset();
}

std::unique_ptr<Context> ViewsMap::start(GameApp& root, const Context::Machine& machine)
{
    // There can be one context at a time: a second start gives null and leaves the running one
    // untouched, so the caller has to check the result.
    if (Context::hasInstance())
        return nullptr;
    // The caller owns the context and ends it by letting go of the pointer. wire is passed along
    // so that the views are connected as part of the context's set-up.
    return std::make_unique<Context>(root, root, machine, &ViewsMap::wire);
}

// The tutorial engine's collaborators: its overlay panel, the level's pause, the boosters' prices,
// the board's place on the stage and the funnel statistics.
TutorialServices ViewsMap::tutorialServices()
{
    TutorialServices s;
    // The dispatcher, juggler and pop-up manager are taken once, at wiring time; the callbacks
    // below look up their models when called.
    s.dispatcher = Context::dispatcher();
    s.juggler = &Context::juggler();
    s.popUps = Context::popUpManager();
    // The overlay gets services filled at the moment its step opens, not those of the time of
    // wiring.
    s.makeOverlay = [](const TutorialStep& step) { return std::make_shared<TutorialPanel>(view(), step); };
    s.pauseGame = [](bool lockBoard) {
        if (GameModel* m = Context::gameModel())
            m->pauseGame(lockBoard);
    };
    s.resumeGame = [] {
        if (GameModel* m = Context::gameModel())
            m->resumeGame();
    };
    // Makes a booster free for a tutorial step; restoreNormalCost with the same booster name is
    // its counterpart. Both do nothing without a helpers model.
    s.makeZeroCost = [](const std::string& booster) {
        if (HelpersModel* h = Context::helpersModel())
            h->makeZeroCost(booster);
    };
    s.restoreNormalCost = [](const std::string& booster) {
        if (HelpersModel* h = Context::helpersModel())
            h->restoreNormalCost(booster);
    };
    s.isLandscape = [] { return Context::isLandscape(); };
    // Without a game model the board counts as lying at the default point with scale 1.0, so
    // positions worked out from it are neither moved nor stretched.
    s.boardPos = [] {
        const GameModel* m = Context::gameModel();
        return m ? m->boardPos() : platform::Point{};
    };
    s.boardScale = [] {
        const GameModel* m = Context::gameModel();
        return m ? m->boardScale() : 1.0;
    };
    s.boardShown = [] {
        // No screens manager, or a current screen other than the game's, means the board is not
        // shown.
        const core::ScreensManager* screens = Context::screensManager();
        return screens && screens->currentScreenName().value_or("") == GameApp::GAME_SCREEN;
    };
    s.sendFunnelStats = [](const std::string& step) {
        if (CallsMap* calls = Context::callsMap())
            calls->sendFunnelStats(step);
    };
    // The overlay's content lies over the screens, whose origin is the start screen's.
    s.screenOrigin = [] {
        const GameApp* root = Context::root();
        // A raw pointer is enough because it is used only within this call. A start screen at x
        // 128, y 0 gives the point 128, 0; without one the default point is returned.
        const auto* start = root ? root->startScreen().get() : nullptr;
        return start ? platform::Point{start->x(), start->y()} : platform::Point{};
    };
    return s;
}

// Returns a new structure by value on each call. Its pointers show the state at this moment and
// are not refreshed, so a view made before a manager or model exists keeps the null it was given.
ViewServices ViewsMap::view()
{
    ViewServices s;
    s.dispatcher = Context::dispatcher();
    s.juggler = &Context::juggler();
    s.assets = Context::assetsManager();
    s.animations = Context::animationsManager();
    s.sounds = Context::soundsManager();
    // Shared is found by its type in the registry. Before wire() has added it, both asset fields
    // stay empty while the rest is still filled.
    if (const Shared* shared = Context::get<Shared>()) {
        s.gameAssets = shared->gameAssets;
        s.animationFiles = shared->animationFiles;
    }
    s.lang = Context::langManager();
    s.layers = Context::layersManager();
    s.popUps = Context::popUpManager();
    s.screens = Context::screensManager();
    s.stage = Context::stage();
    // Like the juggler, the configuration comes as a reference, so this pointer is set in any
    // case, unlike the lookups that may give null.
    s.config = &Context::config();
    s.settings = Context::gameSettings();
    s.models.user = Context::userModel();
    s.models.game = Context::gameModel();
    s.models.levels = Context::levelsModel();
    s.models.lives = Context::livesModel();
    s.models.helpers = Context::helpersModel();
    s.models.friends = Context::friendsModel();
    s.models.profile = Context::profileModel();
    s.models.dailyBonus = Context::dailyBonusModel();
    s.models.tutorials = Context::tutorialsModel();
    // The promotions are fetched by type, as wire() does for the promotion rule, so both see the
    // same model.
    s.models.promotions = Context::get<PromotionsModel>();
    s.models.dictionary = Context::dictionaryModel();
    screenParts(s);
    s.showLoading = [] {
        if (GameApp* root = Context::root())
            root->showLoading();
    };
    s.hideLoading = [] {
        if (GameApp* root = Context::root())
            root->hideLoading();
    };
    // Connection and login state are callbacks and not plain values because they can change while
    // a view is open.
    s.isOnline = [] { return Context::isOnline(); };
    s.isFBConnected = [] { return Context::isFBConnected(); };
    s.isRegisteredGuest = [] { return Context::isRegisteredGuest(); };
    s.isUnidentified = [] { return Context::isUnidentified(); };
    // Stays the last step: it builds the settings views' services out of s, which has to be filled
    // by then.
    dialogParts(s);
    return s;
}

} // namespace game
