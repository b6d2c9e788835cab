#pragma once

#include "core/service/ScriptCaller.h"
#include "core/utils/FieldTable.h"
#include "game/controller/CallsSettings.h"
#include "platform/value/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {
class StorageManager;
}

namespace game {

class UserModel;

// What the web-endpoint client reaches of the rest of the app; the locator fills it at start-up,
// tests with fakes. The player's id and token are asked for at each request.
struct CallsMapServices {
    core::StorageManager* storage = nullptr;
    // Coins, the level being played, the highest completed level and whether the player is new.
    const UserModel* user = nullptr;
    std::function<core::OptString()> userId;
    std::function<core::OptString()> token;
    // Online with an access token.
    std::function<bool()> isFBConnected;
    std::function<bool()> isRegisteredGuest;
    std::function<bool()> isUnidentified;
    std::function<CallsSettings()> settings;
    // Milliseconds since the epoch; the system clock when empty.
    std::function<double()> wallClockMs;
    // The form post; ScriptCaller::call when empty.
    std::function<void(const std::string& url, core::ScriptCaller::Completion, core::ScriptCaller::Failure,
                       const platform::Value& values)>
        post;
    // Items kept per category while they cannot be sent (CallsMap::MAX_STATS_ITEMS when 0).
    int maxStatsItems = 0;
};

// Client of the back end's web endpoints other than login (social data, request deletion,
// language change) and owner of the statistics: a buffer in the active account record posted to
// the statistics endpoint, the funnel steps, the booster-use log and the promotion statistics.
class CallsMap {
public:
    static constexpr const char* APP_STATS_CATEGORY = "appStats";
    static constexpr const char* USER_STATS_CATEGORY = "userStats";
    static constexpr int MAX_FRIENDS = 50;
    // Items kept per category while they cannot be sent; the oldest go first.
    static constexpr int MAX_STATS_ITEMS = 500;

    // Where statistics go, named by this run's login reply; while unset nothing is recorded or sent.
    core::OptString STATS_ENDPOINT;
    // The player took boosters into the current level or bought one in it.
    bool isBuyer = false;
    // The moves left when the current level was won.
    int movesLeftAtEnding = 0;

    explicit CallsMap(CallsMapServices services);
    virtual ~CallsMap();
    CallsMap(const CallsMap&) = delete;
    CallsMap& operator=(const CallsMap&) = delete;

    // Web endpoints.
    void getFBData(core::ScriptCaller::Completion onReply);
    void deleteApprequests(const platform::Value& ids);
    void deleteApprequests(const std::vector<std::string>& ids);
    void changeLocale(const std::string& language);
    void sendXpromoStats(const std::string& promotedGame);
    void sendLog(const std::string& booster, int balanceBefore);
    void sendFunnelStats(const std::string& step);

    // Statistics. The caller's data object gets the common members (and the item's own id).
    void addStatsEvent(const std::string& type, platform::Value data = platform::Value::object(),
                       const std::string& category = APP_STATS_CATEGORY);
    // Sends the buffer, or the given list of category records.
    void sendStatsEvents(const platform::Value& list = platform::Value());
    static std::string starsAchieved(int stars);
    // Items of the buffer whose post is under way.
    size_t statsInFlight() const { return inFlight_.size(); }

    // Social operations; the device's calls map gives them their behaviour.
    virtual void shareLevelComplete(int level, int score, int stars) {}
    virtual void shareUnlockZone(int zone) {}
    virtual void shareUnlockBooster(const std::string& booster) {}
    virtual void shareWinBonus(int amount) {}
    virtual void sharePassFriend(const std::string& friendId, int level) {}
    virtual void shareHighscore(const std::string& playerId, int score) {}
    virtual void shareBeatABoss(int level) {}
    virtual void inviteFriends(const std::vector<std::string>& ids) {}
    virtual void sendGifts(const std::string& giftType, const std::vector<std::string>& ids) {}
    virtual void likeMe() {}
    virtual void rateGame() {}

    // Replies of the story posts; ignored.
    static void onPostComplete(const std::string&) {}
    static void onPostError() {}

    // The signature of a request: MD5 of the parts joined, an absent part entering as "null".
    static std::string sign(const std::vector<core::OptString>& parts);

protected:
    CallsMapServices services_;

    CallsSettings settings() const;
    // The settings' social-data key and booster log address (CallsSettings); never logged.
    std::string FB_DATA_SECRET_KEY() const { return settings().fbDataSecretKey; }
    std::string BOOSTER_LOG_ENDPOINT() const { return settings().boosterLogEndpoint; }
    core::OptString userId() const;
    core::OptString token() const;
    bool isFBConnected() const;
    // The form's text of a maybe-absent value: null when absent.
    static platform::Value textOrNull(const core::OptString& v);
    // API_PATH followed by the path; none while the base is unset.
    core::OptString apiAddress(const std::string& path) const;
    void post(const std::string& url, core::ScriptCaller::Completion onReply, core::ScriptCaller::Failure onFail,
              const platform::Value& values);

private:
    // Items posted and not yet confirmed; the stored buffer keeps them until the post succeeds.
    std::vector<platform::Value> inFlight_;
    // Guards the post callbacks against a calls map that is gone.
    std::shared_ptr<bool> alive_;

    // The account record's count of the statistics it has made (for their ids).
    static constexpr const char* EVENT_SEQ_KEY = "statsSeq";

    platform::Value statsBuffer(platform::Value record, bool create);
    std::string nextEventId(platform::Value record, double wallMs) const;
    static platform::Value wireItem(const platform::Value& item);
    bool isInFlight(const platform::Value& item) const;
    void settleStats(const platform::Value& record, const std::vector<platform::Value>& items, bool posted);
    std::string platformTag() const;
};

} // namespace game
