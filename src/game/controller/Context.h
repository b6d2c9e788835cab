#pragma once

#include "core/managers/AssetsSettings.h"
#include "core/ui/UiSettings.h"
#include "core/service/ServiceSettings.h"
#include "core/ui/LayoutSettings.h"
#include "game/controller/BuildKeys.h"
#include "game/model/GameSettings.h"
#include "platform/value/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {
class AudioBackend;
class EventDispatcher;
class Juggler;
class LinkOpener;
class ManualClock;
class NativeStage;
class RatingPrompt;
class SocialBridge;
class Sprite;
class Stage;
} // namespace platform

namespace core {
class AnimationsManager;
class AssetsManager;
class LangManager;
class LayersManager;
class LogManager;
class PopUpManager;
class ScreensManager;
class ServerQueue;
class SoundsManager;
class StorageManager;
} // namespace core

namespace game {

class CallsMap;
class DailyBonusModel;
class DictionaryModel;
class EventsMap;
class FriendsModel;
class GameApp;
class GameModel;
class HelpersModel;
class LevelsModel;
class LivesModel;
class LoadController;
class MobileCallsMap;
class ProfileModel;
class SetupMap;
class SoundsMap;
class TutorialsModel;
class UserModel;

// The service locator: the root, the shared dispatcher, the stages, the configuration and the one
// instance of every manager, controller and model, and the environment and identity questions.
class Context {
public:
    static constexpr const char* MOBILE_ENVIRONMENT = "mobileEnvironment";
    static constexpr const char* UNIDENTIFIED_ACCOUNT = "unidentified";
    static constexpr const char* REGISTERED_GUEST_PREFIX = "guest_";

    // One instance per type, handed back unchanged; it never makes one itself.
    class Registry {
    public:
        template <typename T>
        void add(std::shared_ptr<T> instance)
        {
            const std::type_index key(typeid(T));
            if (!map_.count(key))
                order_.push_back(key);
            map_[key] = std::shared_ptr<void>(instance, instance.get());
        }
        template <typename T>
        T* get() const
        {
            auto it = map_.find(std::type_index(typeid(T)));
            return it == map_.end() ? nullptr : static_cast<T*>(it->second.get());
        }
        template <typename T>
        bool has() const
        {
            return map_.count(std::type_index(typeid(T))) != 0;
        }
        // Last registered first, so a model goes before the managers it uses.
        void clear();
        ~Registry() { clear(); }

    private:
        std::unordered_map<std::type_index, std::shared_ptr<void>> map_;
        std::vector<std::type_index> order_;
    };

    // What the machine gives the app; tests hand in fakes.
    struct Machine {
        platform::NativeStage* nativeStage = nullptr;
        // The display stage; the native stage's when null.
        platform::Stage* stage = nullptr;
        // The app's frame juggler; the native stage's when null, else the locator's own.
        platform::Juggler* juggler = nullptr;
        // The sound device; a silent stand-in when null.
        platform::AudioBackend* audio = nullptr;
        // The device's storage file when empty.
        std::function<std::unique_ptr<core::StorageManager>()> makeStorage;
        // The device's network reachability; empty where there is no device bridge.
        std::function<bool()> reachability;
        // The device's bridges; null where the device has none.
        platform::SocialBridge* social = nullptr;
        platform::RatingPrompt* rating = nullptr;
        platform::LinkOpener* links = nullptr;
        // For a bridge that keeps no login of its own between runs (the desktop's): before it
        // starts, the stored account and whether that account kept its login (logged in and not
        // logged out since); the bridge then holds that login or none.
        std::function<void(const std::string& activeUser, bool loginKept)> restoreSocialSession;
        // The desktop's network switch: its reachability counts in the simulator mode too.
        bool networkSwitch = false;
        // Ends the app (a fatal error).
        std::function<void()> exitApp;
        // Runs the loading chain's first step at the end of the construction.
        bool startLoading = true;
        // Whether the running frame has time for more of a load's work (a player's window): a load
        // then takes slices while it does. Empty: one slice a frame, counted in work, so a load
        // takes the same frames on every run.
        std::function<bool()> frameHasTimeLeft;
        // The identifiers and keys of the settings the program read before it made the app; the
        // development values without any.
        BuildKeys keys;
        // The platform named to the servers, decided by the native root; "OtherOS" on the desktop.
        std::string platform = "OtherOS";
        // The entry's environment (MOBILE_ENVIRONMENT for the app's own entry).
        std::string environment;
        // The game's file folder and the loads' limits, the program's (its assets beside it).
        core::AssetsSettings assets;
    };

    using Injector = std::function<void(Context&, Registry&)>;

    // The start-up wiring: fills the registry, runs the build configuration, starts loading. The
    // root view is also the shared dispatcher and the display object the layers go on.
    Context(GameApp& root, platform::Sprite& rootDisplay, Machine machine, Injector injector = {});
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Set when the loading chain logs in as a guest, cleared when it logs in as a user.
    bool guestFlag = false;

    static bool hasInstance() { return instance_ != nullptr; }
    static Context& instance() { return *instance_; }
    static void registerCallsMap(std::shared_ptr<CallsMap> map);
    static void registerConfig(const platform::Value& config);

    template <typename T>
    static T* get()
    {
        return instance_ ? instance_->registry_.get<T>() : nullptr;
    }
    template <typename T>
    static bool has()
    {
        return instance_ && instance_->registry_.has<T>();
    }
    static std::function<bool()> getIsUnidentified() { return [] { return isUnidentified(); }; }
    static std::function<bool()> getIsRegisteredGuest() { return [] { return isRegisteredGuest(); }; }

    static GameApp* root();
    // The root view as the display list knows it (the layers' parent).
    static platform::Sprite* rootDisplay();
    static platform::EventDispatcher* dispatcher();
    static platform::Stage* stage();
    static platform::NativeStage* nativeStage();
    static platform::Juggler& juggler();
    static const platform::Value& config();
    static const Machine& machine();
    static core::AssetsManager* assetsManager();
    static core::LayersManager* layersManager();
    static core::ScreensManager* screensManager();
    static core::PopUpManager* popUpManager();
    static core::StorageManager* storageManager();
    static core::AnimationsManager* animationsManager();
    static core::SoundsManager* soundsManager();
    static core::LangManager* langManager();
    static core::LogManager* logManager();
    static core::ServerQueue* serverQueue();
    static LoadController* loadController();
    static EventsMap* eventsMap();
    static SoundsMap* soundsMap();
    static SetupMap* setupMap();
    // The core widgets' settings this locator installs for its lifetime (the build configuration
    // fills them in); null without a locator.
    static core::UiSettings* uiSettings();
    // The server-call layer's settings, installed for this locator's lifetime likewise.
    static core::ServiceSettings* serviceSettings();
    static core::LayoutSettings* layoutSettings();
    static GameSettings* gameSettings();
    static CallsMap* callsMap();
    // The same object as callsMap.
    static MobileCallsMap* mobileCallsMap();
    // The same object as loadController (the device's loading chain derives from it).
    static LoadController* mobileLoadController() { return loadController(); }
    static UserModel* userModel();
    static FriendsModel* friendsModel();
    static LivesModel* livesModel();
    static LevelsModel* levelsModel();
    static GameModel* gameModel();
    static ProfileModel* profileModel();
    static DailyBonusModel* dailyBonusModel();
    static DictionaryModel* dictionaryModel();
    static HelpersModel* helpersModel();
    static TutorialsModel* tutorialsModel();

    static bool isMobile();
    static bool isLandscape();
    static bool isUnidentified();
    static bool isOnline();
    static bool isRegisteredGuest();
    static bool isFBConnected();
    static bool isPhone();
    static bool fullscreen();
    static void setFullscreen(bool on);

    // The current language's text; the key itself before the texts exist.
    static std::string getLang(const std::string& key, const std::vector<platform::Value>& args = {});

private:
    static inline Context* instance_ = nullptr;

    GameApp& root_;
    platform::Sprite& rootDisplay_;
    Machine machine_;
    // The frame juggler when the machine gives none; goes after everything that tweens on it.
    std::unique_ptr<platform::Juggler> ownJuggler_;
    // Installed first and removed first: nothing reaches the managers through it while they go.
    std::unique_ptr<core::UiSettings::Installed> ui_;
    std::unique_ptr<core::ServiceSettings::Installed> service_;
    std::unique_ptr<core::LayoutSettings::Installed> layout_;
    std::unique_ptr<GameSettings::Installed> game_;
    Registry registry_;
    std::unique_ptr<SetupMap> setupMap_;
    std::shared_ptr<CallsMap> callsMap_;
    platform::Value config_;
    // The silent stand-in's clock, which nothing advances; goes after the stand-in.
    std::unique_ptr<platform::ManualClock> silentClock_;
    std::unique_ptr<platform::AudioBackend> ownAudio_;
};

} // namespace game
