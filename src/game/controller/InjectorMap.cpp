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
#include "game/controller/EventsMap.h"
#include "game/controller/MobileLoadController.h"
#include "game/controller/SetupMap.h"
#include "game/controller/SoundsMap.h"
#include "game/events/OpenAlertEvent.h"
#include "game/model/FriendsModel.h"
#include "game/model/GameModel.h"
#include "game/model/LevelsModel.h"
#include "game/model/LivesModel.h"
#include "game/model/ProfileModel.h"
#include "game/model/UserModel.h"
#include "game/view/GameApp.h"
#include "game/view/bars/BarServices.h"
#include "game/view/game/GameAssets.h"
#include "platform/display/DisplayEvents.h"
#include "platform/display/TouchEvent.h"
#include "platform/value/Value.h"

namespace game {

void InjectorMap::map(Context& context, Context::Registry& registry)
{
    mapCore(context, registry);
    mapModel(context, registry);
    mapViews(context, registry);
}

void InjectorMap::mapCore(Context& context, Context::Registry& registry)
{
    (void)context;
    platform::Juggler& juggler = Context::juggler();
    auto assets = std::make_shared<core::AssetsManager>(1, false, juggler);
    registry.add(assets);
    auto layers = std::make_shared<core::LayersManager>(Context::root());
    registry.add(layers);
    registry.add(std::make_shared<core::ScreensManager>(layers.get(), core::LayersManager::SCREENS_LAYER));
    registry.add(std::make_shared<core::PopUpManager>(layers.get(), core::LayersManager::PANELS_LAYER));
    const auto& machine = Context::machine();
    std::shared_ptr<core::StorageManager> storage;
    if (machine.makeStorage)
        storage = machine.makeStorage();
    if (!storage)
        storage = std::make_shared<core::MobileStorageManager>(SetupMap::STORAGE_NAME);
    registry.add(storage);
    registry.add(std::make_shared<core::AnimationsManager>(juggler, *assets));
    registry.add(std::make_shared<core::SoundsManager>(*machine.audio, juggler));
    registry.add(std::make_shared<core::LangManager>());
    registry.add(std::make_shared<core::LogManager>(
        [] {
            const UserModel* u = Context::userModel();
            return u && u->userId() ? *u->userId() : std::string();
        },
        &juggler));
    registry.add(std::make_shared<EventsMap>(Context::dispatcher(), nullptr, nullptr, &juggler));
    registry.add(std::make_shared<SoundsMap>());
    core::StorageManager* store = storage.get();
    registry.add(std::make_shared<core::ServerQueue>(
        [store] { return store->getUserData(); }, [store] { store->flushData(); },
        [] { return Context::isUnidentified() || !Context::isOnline(); }, &juggler));
    // The app always runs the device chain: config file, login, data revision, offline start.
    registry.add<LoadController>(std::make_shared<MobileLoadController>());
}

// The active-play coin bonus: its award call, alert, sound, CONFIG and the touch watch on the root.
void InjectorMap::wireActivePlay(UserModel& user)
{
    ActivePlayServices play;
    play.dispatcher = Context::dispatcher();
    auto service = std::make_shared<std::unique_ptr<core::RemoteService>>();
    play.award = [service](ActivePlayServices::Handler onResult, ActivePlayServices::Handler onFault) {
        // Made at the first call, once the game servers are known.
        if (!*service)
            *service = std::make_unique<core::RemoteService>(UserModel::SERVICE);
        core::AsyncToken::multiWatch((*service)->call("awardActiveTimeBonus"), {std::move(onResult)}, {std::move(onFault)});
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
    play.config = [](const std::string& key) {
        const platform::Value v = Context::config().get(key);
        return v.isNumber() ? v.toNumber() : 0.0;
    };
    UserModel* model = &user;
    play.nextLevel = [model] { return model->nextLevel(); };
    play.credit = [model](int coins) { model->alterCoins(coins); };
    play.watchTouches = [](std::function<void()> onTouch) {
        if (GameApp* root = Context::root())
            root->on<platform::TouchEvent>(platform::DisplayEvents::TOUCH, Context::userModel(),
                                           [onTouch](platform::TouchEvent&) { onTouch(); });
    };
    user.setActivePlay(Context::juggler(), std::move(play));
}

void InjectorMap::mapModel(Context& context, Context::Registry& registry)
{
    (void)context;
    ModelServices services;
    services.dispatcher = Context::dispatcher();
    services.storage = Context::storageManager();
    services.queue = Context::serverQueue();
    services.getLang = [](const std::string& key, const std::vector<std::string>& params) {
        std::vector<platform::Value> args(params.begin(), params.end());
        return Context::getLang(key, args);
    };
    services.setLanguage = [](const std::string& code) {
        if (auto* lang = Context::langManager())
            lang->setLocale(code);
    };
    services.platformName = SetupMap::PLATFORM;

    auto user = std::make_shared<UserModel>(services);
    registry.add(user);
    wireActivePlay(*user);
    auto friends = std::make_shared<FriendsModel>();
    registry.add(friends);
    auto lives = std::make_shared<LivesModel>(&Context::juggler());
    registry.add(lives);
    auto levels = std::make_shared<LevelsModel>(*user);
    registry.add(levels);
    services.levels = levels.get();
    user->setServices(services);
    lives->setServices(services);
    // The game model keeps a reference to the profile, so the profile is made (and kept) first.
    auto profile = std::make_shared<ProfileModel>(services);
    auto gameModel = std::make_shared<GameModel>(*Context::dispatcher(), *levels, *user, *friends, *profile);
    gameModel->setAlertRequest([](const std::string& type) {
        if (auto* d = Context::dispatcher()) {
            OpenAlertEvent e(type);
            d->dispatchEvent(e);
        }
    });
    registry.add(profile);
    registry.add(gameModel);
}

void InjectorMap::mapViews(Context& context, Context::Registry& registry)
{
    (void)context;
    (void)registry;
    // Written anew with every locator: a remade one must not leave views on the old managers.
    BarServices& bars = BarServices::shared();
    bars = BarServices::fromContext();
    bars.juggler = &Context::juggler();
    // The goal texts of the level table come in the player's language.
    if (LevelsModel* levels = Context::levelsModel())
        levels->setTextLookup([](const std::string& key, const std::vector<std::string>& args) {
            return Context::getLang(key, std::vector<platform::Value>(args.begin(), args.end()));
        });
    if (core::AssetsManager* assets = Context::assetsManager())
        GameAssets::useManagers(*assets, Context::animationsManager(), Context::soundsManager());
}

} // namespace game
