/*
 * Builds the running game's shared services and gives the rest of the app static access to them.
 * The constructor publishes itself as the current instance, fills in what the machine lacks,
 * installs the settings, lets the injector fill the registry and may then start the loading chain.
 * Static accessors go through that instance, and several answer null or a neutral value when there
 * is none. The destructor takes the settings down before the services and withdraws the instance
 * last.
 */
#include "game/controller/Context.h"

#include "core/ui/Button.h"
#include "core/ui/CustomCursor.h"
#include "core/ui/ToolTip.h"

#include "core/managers/AnimationsManager.h"
#include "core/managers/AssetsManager.h"
#include "core/managers/LangManager.h"
#include "core/managers/LayersManager.h"
#include "core/managers/PopUpManager.h"
#include "core/managers/ScreensManager.h"
#include "core/managers/SoundsManager.h"
#include "core/managers/StorageManager.h"
#include "core/service/LogManager.h"
#include "core/service/RemoteService.h"
#include "core/service/ServerQueue.h"
#include "core/utils/DisplayUtil.h"
#include "core/utils/TimerUtil.h"
#include "core/service/LogUtil.h"
#include "game/controller/EventsMap.h"
#include "game/controller/MobileCallsMap.h"
#include "game/controller/InjectorMap.h"
#include "game/controller/LoadController.h"
#include "game/controller/SetupMap.h"
#include "game/controller/SoundsMap.h"
#include "game/events/TutorialEvent.h"
#include "game/model/DailyBonusModel.h"
#include "game/model/DictionaryModel.h"
#include "game/model/FriendsModel.h"
#include "game/model/GameModel.h"
#include "game/model/LevelsModel.h"
#include "game/model/LivesModel.h"
#include "game/model/ProfileModel.h"
#include "game/model/HelpersModel.h"
#include "game/model/TutorialsModel.h"
#include "game/model/UserModel.h"
#include "platform/display/Sprite.h"
#include "platform/app/NativeStage.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/ManualClock.h"
#include "platform/audio/FakeAudioBackend.h"
#include "platform/net/HttpClient.h"

#include <cctype>

namespace game {

// Drops services in reverse order of registration, so one that uses an earlier service goes before
// it. The final clear takes out whatever order_ did not name.
void Context::Registry::clear()
{
    for (auto it = order_.rbegin(); it != order_.rend(); ++it)
        map_.erase(*it);
    order_.clear();
    map_.clear();
}

Context::Context(GameApp& root, platform::Sprite& rootDisplay, Machine machine, Injector injector)
    : root_(root), rootDisplay_(rootDisplay), machine_(std::move(machine))
{
    // Set first, because the constructor itself uses static accessors further down, such as
    // stage() and loadController(), which read it.
    instance_ = this;
    // The desktop's network switched off leaves the game without a network, as a device's does:
    // nothing it asks of a server gets through.
    if (machine_.networkSwitch && machine_.reachability)
        platform::HttpClient::shared().setReachability(machine_.reachability);
    if (!machine_.audio) {
        // A silent stand-in keeps its own clock: nothing it plays is ever heard.
        silentClock_ = std::make_unique<platform::ManualClock>();
        // The backend is built on the clock, so silentClock_ has to exist first and should outlive
        // ownAudio_.
        ownAudio_ = std::make_unique<platform::FakeAudioBackend>(*silentClock_);
        machine_.audio = ownAudio_.get();
    }
    // The machine's own juggler comes first, then the native stage's, then a new one. After this
    // the pointer is not null, which juggler() relies on.
    if (!machine_.juggler)
        machine_.juggler = machine_.nativeStage ? &machine_.nativeStage->juggler()
                                                : (ownJuggler_ = std::make_unique<platform::Juggler>()).get();
    core::TimerUtil::useJuggler(*machine_.juggler);
    core::UiSettings ui;
    ui.juggler = machine_.juggler;
    ui_ = std::make_unique<core::UiSettings::Installed>(std::move(ui));
    service_ = std::make_unique<core::ServiceSettings::Installed>();
    layout_ = std::make_unique<core::LayoutSettings::Installed>();
    // The views lay out on the machine's stage, whatever size the native root gives it.
    layout_->value().stage = stage();
    GameSettings switches;
    switches.platform = machine_.platform;
    // The UI, service, layout and game settings are now installed, ahead of the injector, so
    // services can read them while being built.
    game_ = std::make_unique<GameSettings::Installed>(std::move(switches));
    (injector ? injector : Injector(&InjectorMap::map))(*this, registry_);
    setupMap_ = std::make_unique<SetupMap>();
    // Loading starts last, once the registry and the setup map are in place; without a registered
    // loader it is simply not started.
    if (machine_.startLoading)
        if (auto* loader = loadController())
            loader->initLoadingChain();
}

Context::~Context()
{
    // The HTTP client is shared and outlives this object, so the reachability function set by the
    // constructor is taken out under the same condition.
    if (machine_.networkSwitch && machine_.reachability)
        platform::HttpClient::shared().setReachability({});
    ui_.reset();
    // The remote service outlives the locator: with its settings gone it announces nowhere, and
    // the gateway, the identity and the log address this run's login named go with them.
    service_.reset();
    layout_.reset();
    game_.reset();
    core::TimerUtil::release();
    // The services go while instance_, the setup map and the calls map still exist, so their
    // destructors can reach those through the accessors.
    registry_.clear();
    setupMap_.reset();
    callsMap_.reset();
    // A newer context may have taken over instance_; clearing it then would cut the newer one off.
    if (instance_ == this)
        instance_ = nullptr;
}

// The calls map is kept outside the registry, and a second call replaces the first map. Without a
// context the map is not kept.
void Context::registerCallsMap(std::shared_ptr<CallsMap> map)
{
    if (instance_)
        instance_->callsMap_ = std::move(map);
}

void Context::registerConfig(const platform::Value& config)
{
    if (instance_)
        instance_->config_ = config;
}

GameApp* Context::root() { return instance_ ? &instance_->root_ : nullptr; }
platform::Sprite* Context::rootDisplay() { return instance_ ? &instance_->rootDisplay_ : nullptr; }
platform::EventDispatcher* Context::dispatcher() { return rootDisplay(); }

platform::Stage* Context::stage()
{
    if (!instance_)
        return nullptr;
    if (instance_->machine_.stage)
        return instance_->machine_.stage;
    return instance_->machine_.nativeStage ? &instance_->machine_.nativeStage->stage() : nullptr;
}

platform::NativeStage* Context::nativeStage() { return instance_ ? instance_->machine_.nativeStage : nullptr; }

platform::Juggler& Context::juggler()
{
    return instance_ ? *instance_->machine_.juggler : core::UiSettings::current().tweens();
}

const platform::Value& Context::config()
{
    // Static, so the reference returned without a context stays valid after the call.
    static const platform::Value none = platform::Value(nullptr);
    return instance_ ? instance_->config_ : none;
}

const Context::Machine& Context::machine() { return instance_->machine_; }
core::AssetsManager* Context::assetsManager() { return get<core::AssetsManager>(); }
core::LayersManager* Context::layersManager() { return get<core::LayersManager>(); }
core::ScreensManager* Context::screensManager() { return get<core::ScreensManager>(); }
core::PopUpManager* Context::popUpManager() { return get<core::PopUpManager>(); }
core::StorageManager* Context::storageManager() { return get<core::StorageManager>(); }
core::AnimationsManager* Context::animationsManager() { return get<core::AnimationsManager>(); }
core::SoundsManager* Context::soundsManager() { return get<core::SoundsManager>(); }
core::LangManager* Context::langManager() { return get<core::LangManager>(); }
core::LogManager* Context::logManager() { return get<core::LogManager>(); }
core::ServerQueue* Context::serverQueue() { return get<core::ServerQueue>(); }
LoadController* Context::loadController() { return get<LoadController>(); }
EventsMap* Context::eventsMap() { return get<EventsMap>(); }
SoundsMap* Context::soundsMap() { return get<SoundsMap>(); }
SetupMap* Context::setupMap() { return instance_ ? instance_->setupMap_.get() : nullptr; }
// The second test matters during teardown: the destructor resets ui_ while instance_ still points
// here, so a caller in that window gets null.
core::UiSettings* Context::uiSettings() { return instance_ && instance_->ui_ ? &instance_->ui_->value() : nullptr; }
core::ServiceSettings* Context::serviceSettings()
{
    return instance_ && instance_->service_ ? &instance_->service_->value() : nullptr;
}
core::LayoutSettings* Context::layoutSettings()
{
    return instance_ && instance_->layout_ ? &instance_->layout_->value() : nullptr;
}
GameSettings* Context::gameSettings() { return instance_ && instance_->game_ ? &instance_->game_->value() : nullptr; }
CallsMap* Context::callsMap() { return instance_ ? instance_->callsMap_.get() : nullptr; }
// Null both when no calls map is registered and when the one there is not the mobile kind.
MobileCallsMap* Context::mobileCallsMap() { return dynamic_cast<MobileCallsMap*>(callsMap()); }
UserModel* Context::userModel() { return get<UserModel>(); }
FriendsModel* Context::friendsModel() { return get<FriendsModel>(); }
LivesModel* Context::livesModel() { return get<LivesModel>(); }
LevelsModel* Context::levelsModel() { return get<LevelsModel>(); }
GameModel* Context::gameModel() { return get<GameModel>(); }
ProfileModel* Context::profileModel() { return get<ProfileModel>(); }
DailyBonusModel* Context::dailyBonusModel() { return get<DailyBonusModel>(); }
DictionaryModel* Context::dictionaryModel() { return get<DictionaryModel>(); }
HelpersModel* Context::helpersModel() { return get<HelpersModel>(); }
TutorialsModel* Context::tutorialsModel() { return get<TutorialsModel>(); }

// A square stage counts as landscape: 800 by 800 gives true. No stage gives false.
bool Context::isLandscape()
{
    const platform::Stage* s = stage();
    return s && s->stageWidth() >= s->stageHeight();
}

bool Context::isUnidentified()
{
    const UserModel* user = userModel();
    return user && user->userId() && *user->userId() == UNIDENTIFIED_ACCOUNT;
}

bool Context::isMobile() { return instance_ && instance_->machine_.environment == MOBILE_ENVIRONMENT; }

// Assumes a network when nothing can tell otherwise. The simulator also counts as online unless
// the machine has a network switch; in that case the reachability function decides, as it does
// outside the simulator.
bool Context::isOnline()
{
    if (!instance_ || !instance_->machine_.reachability)
        return true;
    if (SetupMap::MOBILE_SIMULATOR_TESTING() && !instance_->machine_.networkSwitch)
        return true;
    return instance_->machine_.reachability();
}

// Tries three signs in turn: the context's flag, the mark in the stored record, then the account
// name's prefix. One match is enough, and without storage the flag alone can say yes.
bool Context::isRegisteredGuest()
{
    if (instance_ && instance_->guestFlag)
        return true;
    core::StorageManager* storage = storageManager();
    if (!storage)
        return false;
    const platform::Value record = storage->getUserData();
    // The guest login marks its account: the mark outlives a lost storage file.
    if (record.get("guest").toString() == "true")
        return true;
    const platform::Value name = record.get("userData").get("username");
    if (!name.isString())
        return false;
    std::string lower = name.toString();
    // Lower-casing makes the prefix test ignore case, so REGISTERED_GUEST_PREFIX itself has to be
    // lower case. The unsigned cast keeps tolower defined for bytes above 127.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.rfind(REGISTERED_GUEST_PREFIX, 0) == 0;
}

// A token is not enough: offline this is false even for a signed-in player.
bool Context::isFBConnected()
{
    if (!isOnline())
        return false;
    const UserModel* user = userModel();
    return user && user->token() && !user->token()->empty();
}

bool Context::isPhone()
{
    const platform::NativeStage* native = nativeStage();
    if (!native)
        return false;
    return core::DisplayUtil::getMobileDeviceType(native->windowWidth(), native->windowHeight()) ==
           core::DisplayUtil::PHONE;
}

// The desktop window has no full-screen state of its own yet.
bool Context::fullscreen() { return false; }

void Context::setFullscreen(bool)
{
    if (auto* d = dispatcher()) {
        TutorialEvent e(TutorialEvent::CLOSE_TUTORIAL);
        d->dispatchEvent(e);
    }
}

std::string Context::getLang(const std::string& key, const std::vector<platform::Value>& args)
{
    const core::LangManager* lang = langManager();
    // Without a language manager the key itself comes back and args go unused, so a view still has
    // some text to show.
    return lang ? lang->getLang(key, args) : key;
}

} // namespace game
