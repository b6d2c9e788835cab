/*
 * Creates the managers, controllers and models of the game, adds them to the locator's registry
 * and connects them through callbacks. The core group is made first, and the models then take what
 * they need from it. Two kinds of link are used: plain pointers and references to objects that
 * already exist, which makes the order of creation matter, and lambdas that ask Context at the
 * moment of the call, which may name objects registered later. Many of those lambdas test the
 * looked-up object for null and quietly do nothing without it.
 */
#include "game/controller/InjectorMap.h"

#include "core/managers/AnimationsManager.h"
#include "core/managers/AssetsManager.h"
#include "core/managers/LangManager.h"
#include "core/managers/LayersManager.h"
#include "core/managers/MobileStorageManager.h"
#include "core/managers/PopUpManager.h"
#include "core/managers/ScreensManager.h"
#include "core/managers/SoundsManager.h"
#include "core/service/AsyncToken.h"
#include "core/service/LogManager.h"
#include "core/service/RemoteService.h"
#include "core/service/ServerQueue.h"
#include "game/controller/CallsMap.h"
#include "game/controller/EventsMap.h"
#include "game/controller/MobileLoadController.h"
#include "game/controller/SetupMap.h"
#include "game/controller/SoundsMap.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/model/DailyBonusModel.h"
#include "game/model/DictionaryModel.h"
#include "game/model/FriendsModel.h"
#include "game/model/GameModel.h"
#include "game/model/GameSettings.h"
#include "game/model/HelpersModel.h"
#include "game/model/LevelsModel.h"
#include "game/model/LivesModel.h"
#include "game/model/ProfileModel.h"
#include "game/model/ServerCalls.h"
#include "game/model/PromotionsModel.h"
#include "game/model/TutorialsModel.h"
#include "game/model/UserModel.h"
#include "platform/display/DisplayEvents.h"
#include "platform/display/Sprite.h"
#include "platform/display/TouchEvent.h"
#include "platform/value/Value.h"

namespace game {

void InjectorMap::map(Context& context, Context::Registry& registry)
{
    // The order is fixed: mapModel asks the locator for the storage manager and the server queue,
    // and both are registered by mapCore.
    mapCore(context, registry);
    mapModel(context, registry);
}

void InjectorMap::mapCore(Context& context, Context::Registry& registry)
{
    (void)context;
    // Managers built from other managers come after them: the sounds and animations managers take
    // the assets manager by reference, and the screens and pop-up managers take a pointer to the
    // layers manager.
    platform::Juggler& juggler = Context::juggler();
    const auto& machine = Context::machine();
    auto assets = std::make_shared<core::AssetsManager>(1, false, juggler, machine.assets);
    assets->setFrameHasTimeLeft(machine.frameHasTimeLeft);
    // A lost graphics context (SDL's render reset events) has the textures uploaded again.
    assets->watchSdlEvents();
    registry.add(assets);
    auto layers = std::make_shared<core::LayersManager>(Context::rootDisplay());
    registry.add(layers);
    registry.add(std::make_shared<core::ScreensManager>(layers.get(), core::LayersManager::SCREENS_LAYER));
    // Before the pop-up manager, which plays through it and so goes first.
    registry.add(std::make_shared<core::SoundsManager>(*machine.audio, juggler, *assets));
    registry.add(std::make_shared<core::PopUpManager>(layers.get(), core::LayersManager::PANELS_LAYER));
    // The machine may bring its own storage. When it has no factory, or the factory returns null,
    // the mobile storage manager is used, so the queue below has a storage either way.
    std::shared_ptr<core::StorageManager> storage;
    if (machine.makeStorage)
        storage = machine.makeStorage();
    if (!storage)
        storage = std::make_shared<core::MobileStorageManager>(SetupMap::STORAGE_NAME);
    registry.add(storage);
    registry.add(std::make_shared<core::AnimationsManager>(juggler, *assets));
    registry.add(std::make_shared<core::LangManager>());
    // The user model is made later, in mapModel, so its id is looked up when the callback runs.
    // Until there is a user with an id the log manager gets an empty string.
    registry.add(std::make_shared<core::LogManager>(
        [] {
            const UserModel* u = Context::userModel();
            return u && u->userId() ? *u->userId() : std::string();
        },
        juggler));
    registry.add(std::make_shared<EventsMap>(Context::dispatcher(), nullptr, nullptr, &juggler));
    registry.add(std::make_shared<SoundsMap>());
    // The queue's callbacks hold a plain pointer, not a share of the ownership, so the storage
    // must stay alive for as long as the queue may call them.
    core::StorageManager* store = storage.get();
    registry.add(std::make_shared<core::ServerQueue>(
        [store] { return store->getUserData(); }, [store] { store->flushData(); },
        // Calls go out only under the identity whose credentials the services hold, so a call of
        // an account switched to is not sent with the former account's header.
        [] {
            const UserModel* u = Context::userModel();
            // Stale needs a known player id that differs from the name the services hold: with "a"
            // in the services and "b" as the player the calls wait. Without an id this test is
            // false, and just the unidentified and offline states hold the queue back.
            const bool stale = u && u->userId() && core::RemoteService::USERNAME() != u->userId();
            return Context::isUnidentified() || !Context::isOnline() || stale;
        },
        juggler));
    // The app always runs the device chain: config file, login, data revision, offline start.
    registry.add<LoadController>(std::make_shared<MobileLoadController>());
}

// The active-play coin bonus: its award call, alert, sound, CONFIG and the touch watch on the root.
void InjectorMap::wireActivePlay(UserModel& user)
{
    ActivePlayServices play;
    play.dispatcher = Context::dispatcher();
    // The slot for the remote service is shared because std::function needs a copyable callable,
    // which a lambda owning a unique_ptr is not. Copies of the callback go on using the same slot.
    auto service = std::make_shared<std::unique_ptr<core::RemoteService>>();
    play.award = [service](ActivePlayServices::Handler onResult, ActivePlayServices::Handler onFault) {
        core::AsyncToken::multiWatch(ServerCalls::awardActiveTimeBonus(*service), {std::move(onResult)},
                                     {std::move(onFault)});
    };
    play.requestAlert = [] {
        if (auto* d = Context::dispatcher()) {
            OpenAlertEvent e(OpenAlertEvent::TIME_BONUS_COINS_ALERT);
            d->dispatchEvent(e);
        }
    };
    play.playSound = [](const std::string& id) {
        if (auto* sounds = Context::soundsManager())
            sounds->playSound(id);
    };
    // Read anew at each call, because CONFIG is not there yet when this is wired. A missing or
    // non-numeric entry counts as 0.
    play.config = [](const std::string& key) {
        const platform::Value v = Context::config().get(key);
        return v.isNumber() ? v.toNumber() : 0.0;
    };
    // A plain pointer will do: the callbacks that hold it are handed to this same user model
    // below. A shared_ptr here would make the model keep itself alive.
    UserModel* model = &user;
    play.nextLevel = [model] { return model->nextLevel(); };
    play.credit = [model](int coins) { model->alterCoins(coins); };
    play.watchTouches = [](std::function<void()> onTouch) {
        if (platform::Sprite* root = Context::rootDisplay())
            root->on<platform::TouchEvent>(platform::DisplayEvents::TOUCH, Context::userModel(),
                                           [onTouch](platform::TouchEvent&) { onTouch(); });
    };
    user.setActivePlay(Context::juggler(), std::move(play));
}

// The friends model's reach: the shared dispatcher and queue, the player, the cooldown ticker on
// the app's juggler, the CONFIG cooldown, the life-gift switch and the social gift request.
FriendsServices InjectorMap::friendsServices()
{
    // The pointers are read now and the lambdas when called. The player must therefore be
    // registered before this runs, as mapModel does; otherwise the friends model would be built
    // without one.
    FriendsServices s;
    s.dispatcher = Context::dispatcher();
    s.queue = Context::serverQueue();
    s.user = Context::userModel();
    s.juggler = &Context::juggler();
    // The cooldown stays a function because CONFIG comes in with the game data, after the friends
    // model is made.
    s.sendLifeCooldownHours = [] { return Context::config().get("SEND_LIFE_COOLDOWN").toNumber(); };
    s.lifeGiftEnabled = [] { return GameSettings::current().lifeGift; };
    s.sendGifts = [](const std::string& kind, const std::vector<std::string>& ids) {
        if (CallsMap* calls = Context::callsMap())
            calls->sendGifts(kind, ids);
    };
    return s;
}

void InjectorMap::mapModel(Context& context, Context::Registry& registry)
{
    (void)context;
    // One bundle serves several models. It is filled in two steps, since the levels model it
    // should point to does not exist until a user model has been built from it.
    ModelServices services;
    services.dispatcher = Context::dispatcher();
    services.storage = Context::storageManager();
    services.queue = Context::serverQueue();
    // Context::getLang takes its parameters as Values, so the strings are wrapped first.
    services.getLang = [](const std::string& key, const std::vector<std::string>& params) {
        std::vector<platform::Value> args(params.begin(), params.end());
        return Context::getLang(key, args);
    };
    services.setLanguage = [](const std::string& code) {
        if (auto* lang = Context::langManager())
            lang->setLocale(code);
    };
    services.platformName = GameSettings::current().platform;
    // CONFIG arrives with the game data, after the models are made.
    services.configSource = [] { return Context::config(); };

    auto user = std::make_shared<UserModel>(services);
    registry.add(user);
    wireActivePlay(*user);
    auto friends = std::make_shared<FriendsModel>(friendsServices());
    registry.add(friends);
    auto lives = std::make_shared<LivesModel>(Context::juggler());
    registry.add(lives);
    // The levels model refers to the user and the user's services point back to the levels, so
    // neither can be complete at construction. The user goes first, without levels.
    auto levels = std::make_shared<LevelsModel>(*user);
    registry.add(levels);
    // Closes that circle: the bundle now names the levels model, and the user receives it a second
    // time. The lives model gets its services here for the first time.
    services.levels = levels.get();
    user->setServices(services);
    lives->setServices(services);
    // The game model keeps a reference to the profile, so the profile is made (and kept) first.
    auto profile = std::make_shared<ProfileModel>(services);
    // The dispatcher is dereferenced without a test, so the context must have one before mapping
    // starts.
    auto gameModel = std::make_shared<GameModel>(*Context::dispatcher(), *levels, *user, *friends, *profile);
    gameModel->setAlertRequest([](const std::string& type) {
        if (auto* d = Context::dispatcher()) {
            OpenAlertEvent e(type);
            d->dispatchEvent(e);
        }
    });
    // The word lists: SetupMap hands them their loader, frames and failure alert.
    auto dictionary = std::make_shared<DictionaryModel>();
    registry.add(dictionary);
    // A plain pointer is handed over here. The dictionary was added to the registry just before,
    // and it has to outlive its use by the game model.
    gameModel->setDictionary(dictionary.get());
    registry.add(profile);
    registry.add(gameModel);
    wireLevelEnd(*gameModel);
    // Called after the levels pointer was set, so the helpers model gets the complete bundle in
    // one go.
    mapHelpers(registry, services, user.get(), lives.get());
    // The engine comes alive when the game data hands it the TUTORIALS section.
    registry.add(std::make_shared<TutorialsModel>());
    registry.add(std::make_shared<PromotionsModel>());
    registry.add(makeDailyBonusModel(*user, *friends));
    // The goal texts of the level table come in the player's language.
    levels->setTextLookup([](const std::string& key, const std::vector<std::string>& args) {
        return Context::getLang(key, std::vector<platform::Value>(args.begin(), args.end()));
    });
}

std::shared_ptr<DailyBonusModel> InjectorMap::makeDailyBonusModel(UserModel& user, FriendsModel& friends)
{
    // The two models are plain pointers and must outlive this one. The states are functions
    // instead, so going offline, logging in or opening a tutorial after start-up is seen at the
    // next question.
    DailyBonusModel::Services s;
    s.dispatcher = Context::dispatcher();
    s.user = &user;
    s.friends = &friends;
    s.enabled = [] { return GameSettings::current().map.dailyBonus; };
    s.isOnline = [] { return Context::isOnline(); };
    s.isUnidentified = [] { return Context::isUnidentified(); };
    // No tutorials model counts as no tutorial on display. It is looked up at each call.
    s.tutorialDisplayed = [] {
        const TutorialsModel* tutorials = Context::tutorialsModel();
        return tutorials && tutorials->isTutorialDisplayed();
    };
    s.openPanel = [] {
        if (auto* d = Context::dispatcher()) {
            OpenPanelEvent e(OpenPanelEvent::DAILY_BONUS_PANEL);
            d->dispatchEvent(e);
        }
    };
    return std::make_shared<DailyBonusModel>(std::move(s));
}

void InjectorMap::mapHelpers(Context::Registry& registry, const ModelServices& services, UserModel* user,
                             LivesModel* lives)
{
    auto helpers = std::make_shared<HelpersModel>(Context::juggler());
    helpers->setServices(services);
    // These links keep the helpers model apart from the web client, the friends model and the
    // dialogs. The user and lives pointers are fixed now, while the rest is found through the
    // locator when used.
    HelpersModel::Links links;
    links.user = user;
    links.lives = lives;
    links.addStatsEvent = [](const std::string& name, const platform::Value& data) {
        if (auto* calls = Context::callsMap())
            calls->addStatsEvent(name, data);
    };
    links.sendStatsEvents = [] {
        if (auto* calls = Context::callsMap())
            calls->sendStatsEvents();
    };
    links.sendLog = [](const std::string& booster, int balance) {
        if (auto* calls = Context::callsMap())
            calls->sendLog(booster, balance);
    };
    links.markBuyer = [] {
        if (CallsMap* calls = Context::callsMap())
            calls->isBuyer = true;
    };
    links.deleteRequests = [](const std::vector<std::string>& ids) {
        if (auto* calls = Context::callsMap())
            calls->deleteApprequests(ids);
    };
    // The request dialog gives no answer: the gift counts as sent once it opened for the friend.
    links.sendGifts = [](const std::string& gift, const std::vector<std::string>& ids, HelpersModel::SendDone done) {
        auto* calls = Context::callsMap();
        // The calls map, a connected account and the machine's social service are all required. If
        // one is missing nothing is sent, yet done still runs, with false, so the caller is not
        // left waiting.
        const bool ready = calls && Context::isFBConnected() && Context::machine().social;
        if (ready)
            calls->sendGifts(gift, ids);
        if (done)
            done(ready);
    };
    // A life sent back from the inbox goes through the friends model, cooldown and all.
    links.sendLife = [](const std::vector<std::string>& ids, HelpersModel::SendDone done) {
        // The answer is read from this copy after the call. Without a friends model it is cleared,
        // so done gets false, as it does when the list ends up empty.
        std::vector<std::string> to = ids;
        if (FriendsModel* friends = Context::friendsModel())
            friends->sendLife(to);
        else
            to.clear();
        if (done)
            done(!to.empty());
    };
    links.openAlert = [](OpenAlertEvent request) {
        if (auto* d = Context::dispatcher())
            d->dispatchEvent(request);
    };
    helpers->setLinks(std::move(links));
    registry.add(helpers);
}

// The game model's statistics and the end of a level reach the web client, the lives, the sound
// player and the dialogs through the locator, looked up when used.
void InjectorMap::wireLevelEnd(GameModel& gameModel)
{
    // The buyer flag and the moves left at the end of a level are kept in the calls map, not in
    // the game model. These callbacks are the game model's way to write and read them.
    GameModel::Statistics stats;
    stats.addStatsEvent = [](const std::string& name, const platform::Value& data) {
        if (CallsMap* calls = Context::callsMap())
            calls->addStatsEvent(name, data);
    };
    stats.sendStatsEvents = [] {
        if (CallsMap* calls = Context::callsMap())
            calls->sendStatsEvents();
    };
    stats.setIsBuyer = [](bool buyer) {
        if (CallsMap* calls = Context::callsMap())
            calls->isBuyer = buyer;
    };
    stats.setMovesLeftAtEnding = [](int moves) {
        if (CallsMap* calls = Context::callsMap())
            calls->movesLeftAtEnding = moves;
    };
    // Without a calls map the reads fall back to false and 0, just as the writes above are
    // dropped.
    stats.isBuyer = [] { return Context::callsMap() && Context::callsMap()->isBuyer; };
    stats.movesLeftAtEnding = [] { return Context::callsMap() ? Context::callsMap()->movesLeftAtEnding : 0; };
    stats.starsAchieved = [](int stars) { return CallsMap::starsAchieved(stars); };
    gameModel.setStatistics(std::move(stats));

    GameModel::Ending ending;
    ending.addLife = [] {
        if (LivesModel* lives = Context::livesModel())
            lives->addLife();
    };
    ending.stopSound = [](const std::string& id) {
        if (core::SoundsManager* sounds = Context::soundsManager())
            sounds->stopSound(id);
    };
    // Passed as a function, so the end of a level sees the CONFIG of that moment and not the state
    // at wiring time.
    ending.config = [] { return Context::config(); };
    ending.openLevelEndPanel = [](const LevelResult& result) {
        if (auto* d = Context::dispatcher()) {
            // The panel gets the result as a plain object under the key "initObj", not as a
            // LevelResult.
            platform::Value data = platform::Value::object();
            data.set("initObj", result.toObject());
            OpenPanelEvent e(OpenPanelEvent::LEVEL_END_PANEL, data);
            d->dispatchEvent(e);
        }
    };
    gameModel.setEnding(std::move(ending));
}

} // namespace game
