#include "game/controller/InjectorMap.h"

#include "core/managers/AnimationsManager.h"
#include "core/managers/AssetsManager.h"
#include "core/managers/LangManager.h"
#include "core/managers/LayersManager.h"
#include "core/managers/MobileStorageManager.h"
#include "core/managers/PopUpManager.h"
#include "core/managers/ScreensManager.h"
#include "core/managers/SoundsManager.h"
#include "core/service/LogManager.h"
#include "core/service/ServerQueue.h"
#include "game/controller/EventsMap.h"
#include "game/controller/MobileLoadController.h"
#include "game/controller/SetupMap.h"
#include "game/controller/SoundsMap.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/model/DailyBonusModel.h"
#include "game/model/FriendsModel.h"
#include "game/model/GameModel.h"
#include "game/model/LevelsModel.h"
#include "game/model/LivesModel.h"
#include "game/model/ProfileModel.h"
#include "game/model/UserModel.h"
#include "game/view/GameApp.h"
#include "game/view/bars/BarServices.h"
#include "game/view/game/GameAssets.h"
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
    registry.add(makeDailyBonusModel(*user, *friends));
}

std::shared_ptr<DailyBonusModel> InjectorMap::makeDailyBonusModel(UserModel& user, FriendsModel& friends)
{
    DailyBonusModel::Services s;
    s.dispatcher = Context::dispatcher();
    s.user = &user;
    s.friends = &friends;
    s.isOnline = [] { return Context::isOnline(); };
    s.isUnidentified = [] { return Context::isUnidentified(); };
    s.openPanel = [] {
        if (auto* d = Context::dispatcher()) {
            OpenPanelEvent e(OpenPanelEvent::DAILY_BONUS_PANEL);
            d->dispatchEvent(e);
        }
    };
    return std::make_shared<DailyBonusModel>(std::move(s));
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
