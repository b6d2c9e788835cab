#pragma once

#include "platform/anim/Timer.h"
#include "platform/value/Value.h"

#include <functional>
#include <memory>
#include <string>

namespace core {
class StorageManager;
}

namespace game {

// The loading chain from the splash to the first screen. This base runs the start-up that needs
// no server: the "startup" atlas, the screens, the start screen, the "common" and character
// atlases with progress, the packaged game data, then the start screen's buttons. The login road
// (configuration file, login endpoint, data revision, initGame, offline start) overrides
// initLoadingChain and reuses the steps.
class LoadController {
public:
    static constexpr const char* LOAD_AND_UNLOAD = "loadAndUnload";
    static constexpr const char* ONE_TIME_LOADING = "oneTimeLoading";
    static inline std::string LOADING_POLICY = LOAD_AND_UNLOAD;

    LoadController() = default;
    virtual ~LoadController();
    LoadController(const LoadController&) = delete;
    LoadController& operator=(const LoadController&) = delete;

    virtual void initLoadingChain();

    // Bulk writes with flushing suspended; flushing is resumed (and the tree written) even when
    // the work throws, and the error then goes on to the caller.
    static void withFlushingSuspended(core::StorageManager& storage, const std::function<void()>& work);

    // The online-player statistic every CONFIG ONLINE_USER_PING seconds; a missing, zero,
    // negative or non-numeric period starts nothing. One timer per run: a second call replaces it.
    bool startOnlinePing(const platform::Value& config, std::function<void()> send);
    bool isPinging() const { return pingTimer_ && pingTimer_->running(); }

    // Hands the decoded sections to their owners (layout, texts, animations, configuration,
    // sounds, alphabets, levels).
    virtual void applyGameData(const platform::Value& data);
    // The packaged file's sections; undefined when it cannot be read.
    static platform::Value decodeGameData(const platform::Bytes& bytes);

    // Steps of the start-up, in order.
    void loadStartupAtlases();
    void onStartupAtlasesLoaded();
    void loadCommonAtlases();
    void loadPackagedGameData();
    // The first-screen choice without a login: the start screen's buttons.
    virtual void onGameDataReady();

    bool gameDataLoaded() const { return gameDataLoaded_; }

protected:
    bool gameDataLoaded_ = false;
    std::unique_ptr<platform::Timer> pingTimer_;

    void raiseFatal(const std::string& textKey);
};

} // namespace game
