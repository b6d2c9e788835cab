#pragma once

#include "game/events/OpenAlertEvent.h"
#include "game/model/ModelServices.h"
#include "game/model/vos/HelperVO.h"
#include "game/model/vos/MessageVO.h"
#include "platform/anim/Timer.h"
#include "platform/value/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {
class Juggler;
}

namespace game {

class LivesModel;
class UserModel;

// The boosters: the catalogue from the game data, how many of each the player owns, their use in
// a level (from stock or paid), the gift cooldowns, the tutorials' temporary zero price, and the
// inbox of boosters and lives that friends sent.
class HelpersModel {
public:
    static constexpr const char* LIFE_GIFT = "life";
    static constexpr const char* EXTRA_MOVES = "extraMoves";
    static constexpr const char* EXTRA_TIME = "extraTime";
    static constexpr const char* NEUTRALIZE_BOMB = "neutralizeBomb";
    // Keys of the active account record.
    static constexpr const char* STORAGE_KEY = "helpers";
    static constexpr const char* ACCEPTED_GIFTS_KEY = "acceptedGifts";
    // Accepted request ids kept against a rebuilt inbox; the oldest go first.
    static constexpr size_t MAX_ACCEPTED_KEPT = 500;

    using HelperList = std::vector<std::shared_ptr<HelperVO>>;
    using MessageList = std::vector<std::shared_ptr<MessageVO>>;
    // Reports whether a gift really went to the friend.
    using SendDone = std::function<void(bool sent)>;

    // What the model reaches beyond the shared model services; a part left empty is skipped.
    struct Links {
        UserModel* user = nullptr;
        LivesModel* lives = nullptr;
        // The booster-use statistic, the statistics' sending and the booster-use log.
        std::function<void(const std::string& name, const platform::Value& data)> addStatsEvent;
        std::function<void()> sendStatsEvents;
        std::function<void(const std::string& booster, int balanceBefore)> sendLog;
        // The player bought something this run (the level-end statistic reports it).
        std::function<void()> markBuyer;
        // Deletes the social requests of accepted gifts; the answer is not awaited.
        std::function<void(const std::vector<std::string>& requestIds)> deleteRequests;
        // A life back to a friend, and a booster back through the social request dialog.
        std::function<void(const std::vector<std::string>& ids, SendDone done)> sendLife;
        std::function<void(const std::string& gift, const std::vector<std::string>& ids, SendDone done)> sendGifts;
        // An alert request (the no-currency alert).
        std::function<void(OpenAlertEvent request)> openAlert;
    };

    // The cooldown ticker runs on the juggler for the model's whole life.
    explicit HelpersModel(platform::Juggler& juggler);
    HelpersModel(const HelpersModel&) = delete;
    HelpersModel& operator=(const HelpersModel&) = delete;

    void setServices(ModelServices services) { services_ = std::move(services); }
    const ModelServices& services() const { return services_; }
    void setLinks(Links links) { links_ = std::move(links); }
    const Links& links() const { return links_; }

    // The HELPERS rows of the game data; a row that is not a list is skipped.
    void loadHelpers(const platform::Value& rows);
    // Amounts and cooldowns from the init reply or the stored record; ignored before the catalogue.
    void loadUserHelpers(const platform::Value& list);

    // An in-game or fixed booster: one from stock when qnt > 0 and the player owns one, else
    // paid in its currency. True when its effect may start ("executeHelper" was sent).
    bool useHelper(const std::string& name, int qnt = 0);

    void acceptGift(const std::string& gift, const std::string& requestId);
    // The message leaves the inbox once the gift really went back.
    void sendGiftBack(const std::shared_ptr<MessageVO>& message);

    void makeZeroCost(const std::string& name);
    void restoreNormalCost(const std::string& name);

    std::shared_ptr<HelperVO> getHelper(const std::string& name) const;
    int getCooldown(const std::string& name) const;
    bool maxReached(const std::string& gift) const;
    // The boosters a level of that number offers, order kept.
    HelperList filterByMode(const HelperList& helpers, int levelNo) const;

    // Rebuilds the inbox from the social requests; a list that is not a list (the logout) empties
    // it without an event. Gifts accepted before, also in an earlier run, stay accepted.
    void registerMessages(const platform::Value& requests);

    HelperList preLevelHelpers() const { return ofType(HelperVO::PRE_LEVEL_TYPE); }
    HelperList inGameHelpers() const { return ofType(HelperVO::IN_GAME_TYPE); }
    HelperList giftHelpers() const;
    const HelperList& helpers() const { return helpers_; }
    bool hasInbox() const { return inboxBuilt_; }
    const MessageList& messages() const { return messages_; }
    int notAcceptedMessagesNum() const;

    // Gift cooldown in seconds by booster name, from the rows' "coolDown"; 0 without one.
    int cooldownFor(const std::string& name) const;

    // Whether life gifts may enter the inbox at all.
    bool lifeGiftEnabled() const { return lifeGiftEnabled_; }
    void setLifeGiftEnabled(bool on) { lifeGiftEnabled_ = on; }

    // One second of every running cooldown; the ticker calls it.
    void onTick();

private:
    ModelServices services_;
    Links links_;
    platform::Timer ticker_;
    HelperList helpers_;
    MessageList messages_;
    bool inboxBuilt_ = false;
    bool lifeGiftEnabled_ = true;
    std::map<std::string, int> cooldowns_;
    std::map<std::string, int> normalCosts_;
    // Also kept in memory: an account without storage must not be credited twice either.
    std::vector<std::string> acceptedThisRun_;

    HelperList ofType(const char* type) const;
    void send(const char* type, const std::optional<std::string>& helper = std::nullopt);
    void carryOut(const std::string& name, int balanceBefore);
    void updateSO();
    std::vector<std::string> acceptedIds() const;
    std::vector<std::string> storedAccepted() const;
    void rememberAccepted(const std::string& requestId);
    void dropMessage(const std::shared_ptr<MessageVO>& message);
};

} // namespace game
