#pragma once

#include "game/controller/InitReply.h"
#include "game/controller/LoadController.h"

#include <optional>
#include <string>

namespace game {

// The load controller the device runs: the packaged configuration file, the login decision and
// the login reply, the data revision rule (download and store a newer file, else the stored
// copy, else the packaged one), the offline roads and the promotion downloads.
class MobileLoadController : public LoadController {
public:
    // Wait after the retry alert's OK, past the alert's closing, before trying again; so a retry
    // that fails at once still gets its alert shown.
    static constexpr double RETRY_DELAY_S = 0.5;
    // Not shown on the start screen; the player's state goes on from what is stored.
    static constexpr const char* OFFLINE_ERROR = "alert_serverError_offline";
    // A device that never logged in: the first start needs the network once; the alert's OK
    // tries again.
    static constexpr const char* FIRST_START_ERROR = "alert_serverError_offline";
    // The player came back from the protected store after a damaged storage file: their
    // progress is on the server only.
    static constexpr const char* RESTORE_OFFLINE_ERROR = "alert_storage_restoreOffline";

    using LoadController::LoadController;

    void initLoadingChain() override;
    void onAssetsLoadingComplete() override;
    void onConfig(const std::string& text);
    void initMobileGame();
    void loadInitEndpoint();
    void loadInitEndpointGuest();
    void onInitEndpoint(const std::string& text);
    void onInitEndpointGuest(const std::string& text);
    void onInitEndpointDisk();
    void loadGameData() override;
    void onUserDataDisk(const platform::Value& fault = platform::Value()) override;
    void loadCrossPromotion() override;
    void loadNoLivesPromotion() override;

    bool refreshGameData() const { return refreshGameData_; }
    int serverRev() const { return serverRev_; }
    // The address the newer game data is downloaded from.
    std::string downloadAddress() const;

private:
    bool refreshGameData_ = false;
    std::string remoteAssetsPath_;
    int serverRev_ = 0;
    // Set from the login reply; read by the promotion downloads.
    core::OptString crossPromotionEndpoint_;

    void applyReply(const InitReply& reply, bool guest);
    void useStoredGameData();
    void onDownloadedGameData(const std::string& body);
    void retryLater();
    // The server-error alert whose OK tries the login again.
    void raiseRetry(const char* textKey);
    void setCredentials();
    // The fatal alert needs texts and layout: the packaged game data is applied first when it
    // has not been yet (a broken or missing config.json comes before any game data).
    void raiseFatalWithTexts(const std::string& textKey);
};

} // namespace game
