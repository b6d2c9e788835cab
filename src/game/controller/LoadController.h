#pragma once

#include "game/controller/LoadServices.h"
#include "game/events/ServerError.h"
#include "platform/anim/Timer.h"
#include "platform/value/Value.h"

#include <functional>
#include <memory>
#include <string>

namespace core {
class RemoteService;
class StorageManager;
} // namespace core

namespace game {

// The loading chain from the splash to the first screen: the two asset phases with progress, the
// game data handed to its owners, the player's state from the game server, the first-screen
// choice, the online-player statistic and the social data. This base takes the packaged game data
// straight after the assets; the device's controller puts the configuration file, the login and
// the data revision in between.
class LoadController {
public:
    static constexpr const char* LOAD_AND_UNLOAD = "loadAndUnload";
    static constexpr const char* ONE_TIME_LOADING = "oneTimeLoading";
    static constexpr const char* LAZY_LOADING = "lazyLoading";
    // The installed game settings' switches and currencies (GameSettings).
    static const std::string& LOADING_POLICY();
    static constexpr const char* ONLINE_USERS_STAT = "log_online_users";
    // Texts of the storage problems told to the player.
    static constexpr const char* STORAGE_READ_ERROR = "alert_storage_read";
    static constexpr const char* STORAGE_SAVE_ERROR = "alert_storage_save";
    // A damaged file set aside with no account to take from the protected store.
    static constexpr const char* STORAGE_RESET_ERROR = "alert_storage_reset";

    // Takes its services from the locator when the chain starts.
    LoadController();
    explicit LoadController(LoadServices services);
    virtual ~LoadController();
    LoadController(const LoadController&) = delete;
    LoadController& operator=(const LoadController&) = delete;

    virtual void initLoadingChain();
    void loadStartAssets();
    virtual void onAssetsLoadingComplete();
    // The game data source; straight to the user phase once the data is in.
    virtual void loadGameData();
    void onGameData(const platform::Value& data);
    // Hands the sections to their owners (a deep copy of them), without going on to the player.
    void applyGameData(const platform::Value& data);
    // The sections of a game data file; undefined when it cannot be read.
    static platform::Value decodeGameData(const platform::Bytes& bytes);
    void initUser();
    void loadUserData();
    void onUserData(const platform::Value& reply);
    // The offline start; fault is the failed call's info, if any.
    virtual void onUserDataDisk(const platform::Value& fault = platform::Value());
    void giveControls();
    void loadFBData();
    void clearFBData() { FBDataLoaded_ = false; }
    void pingOnlineUser();
    virtual void loadCrossPromotion() {}
    virtual void loadNoLivesPromotion() {}

    bool FBDataLoaded() const { return FBDataLoaded_; }
    bool gameDataLoaded() const { return gameDataLoaded_; }
    bool isPinging() const { return pingTimer_ && pingTimer_->running(); }
    // The CONFIG section as handed over.
    const platform::Value& config() const { return config_; }
    LoadServices& services() { return s_; }

    // Bulk writes with flushing suspended; resumed (writing the tree once) even when work throws.
    static void withFlushingSuspended(core::StorageManager* storage, const std::function<void()>& work);
    static void withFlushingSuspended(core::StorageManager& storage, const std::function<void()>& work)
    {
        withFlushingSuspended(&storage, work);
    }
    // The periodic statistic every CONFIG ONLINE_USER_PING seconds; a missing, zero, negative or
    // non-numeric period starts nothing. A second call replaces the timer.
    bool startOnlinePing(const platform::Value& config, std::function<void()> send);

protected:
    LoadServices s_;
    bool fromContext_ = false;
    bool started_ = false;
    bool FBDataLoaded_ = false;
    bool gameDataLoaded_ = false;
    // The first-screen choice was made once in this run (the launch); later ones follow a login.
    bool choiceMade_ = false;
    platform::Value config_;
    std::unique_ptr<core::RemoteService> initService_;
    std::unique_ptr<platform::Timer> pingTimer_;
    // Guards load and post callbacks against a controller that is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    void loadPackagedGameData();
    // The services' juggler; the locator's before the chain has started.
    platform::Juggler* juggler() const;
    // Takes the locator's services once, for a controller made without its own.
    void ensureServices();
    // The server-error alert of the error; onClose runs when the player closes it.
    void raiseAlert(const ServerError& error, std::function<void()> onClose = {});
    // A fatal alert with the text key (the packaged data cannot be read).
    void raiseFatal(const std::string& textKey);
    // Once texts exist: a storage problem is told to the player (once each) and to the remote log.
    void watchStorage();
    void startPingTimer();
    template <typename F>
    auto guarded(F f)
    {
        std::weak_ptr<bool> alive = alive_;
        return [alive, f](auto&&... args) {
            if (alive.lock())
                f(std::forward<decltype(args)>(args)...);
        };
    }
};

} // namespace game
