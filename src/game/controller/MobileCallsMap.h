#pragma once

#include "game/controller/CallsMap.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class LinkOpener;
class RatingPrompt;
class SocialBridge;
} // namespace platform

namespace game {

// What the device's calls map reaches beyond the web endpoints. A bridge left null is a device
// without it: its actions do nothing.
struct MobileCallsServices {
    platform::SocialBridge* social = nullptr;
    platform::RatingPrompt* rating = nullptr;
    platform::LinkOpener* links = nullptr;
    // The current language's text for a key; the key itself when empty.
    std::function<std::string(const std::string& key)> getLang;
    // Asks the social network for the publish permission (the user model's request).
    std::function<void()> requestPublishPermissions;
    struct Device {
        std::string os;
        std::string manufacturer;
        std::string model;
    };
    // The device's details; empty texts when empty.
    std::function<Device()> deviceInfo;
    // The hardware address of the first network interface that has one; empty when none.
    std::function<std::string()> macAddress;
};

// A story post waiting for the publish permission.
struct PendingOGCall {
    std::string endpoint;
    platform::Value data;
};

// The calls map of the device: the signed login requests, the story posts held until the publish
// permission, the social request dialogs, the product page, the rating page and the feedback mail.
class MobileCallsMap : public CallsMap {
public:
    MobileCallsMap(CallsMapServices services, MobileCallsServices mobile);

    bool hasPublishPermissions = false;

    void initMobi(core::ScriptCaller::Completion onReply, core::ScriptCaller::Failure onFail);
    void initMobiGuest(core::ScriptCaller::Completion onReply, core::ScriptCaller::Failure onFail);
    void mergeGuestToFB(const std::string& guestId, core::ScriptCaller::Completion onReply,
                        core::ScriptCaller::Failure onFail);

    void shareLevelComplete(int level, int score, int stars) override;
    void shareUnlockZone(int zone) override;
    void shareUnlockBooster(const std::string& booster) override;
    void shareWinBonus(int amount) override;
    void sharePassFriend(const std::string& friendId, int level) override;
    void shareHighscore(const std::string& playerId, int score) override;
    void shareBeatABoss(int level) override;
    void executePendingOGCalls();
    // None until the first story post of the run.
    const std::optional<std::vector<PendingOGCall>>& pendingOGCalls() const { return pendingOGCalls_; }

    void inviteFriends(const std::vector<std::string>& ids) override;
    void sendGifts(const std::string& giftType, const std::vector<std::string>& ids) override;
    void likeMe() override;
    void rateGame() override;
    void contactUs(const std::string& name, const std::string& id);

    // "aws" for "Amazon", otherwise the platform name.
    std::string platformName() const;
    // The mail address the feedback mail opens, with its subject percent-encoded.
    std::string contactUsAddress(const std::string& name, const std::string& id) const;
    // The gift dialog's data text.
    static std::string giftData(const std::string& giftType);

private:
    MobileCallsServices mobile_;
    std::optional<std::vector<PendingOGCall>> pendingOGCalls_;

    MobileCallsServices::Device device() const;
    // The services password stored for the account `id`; empty when none.
    std::string passwordOf(const std::string& id) const;
    void queueStory(const std::string& action, platform::Value form);
    bool socialReady() const;
    std::string text(const std::string& key) const;
    static std::vector<std::string> firstFriends(const std::vector<std::string>& ids);
    static std::string joined(const std::vector<std::string>& ids);
};

} // namespace game
