#pragma once

#include "core/events/GenericEvent.h"
#include "platform/value/Value.h"

#include <functional>
#include <string>

namespace game {

// A request to open a panel; the type names the panel.
class OpenPanelEvent : public core::GenericEvent {
public:
    static constexpr const char* DEFEAT_BOSS_PANEL = "defeatBossPanel";
    static constexpr const char* DAILY_BONUS_PANEL = "dailyBonusPanel";
    static constexpr const char* GIFTS_PANEL = "giftsPanel";
    static constexpr const char* RATE_PANEL = "ratePanel";
    static constexpr const char* PASSED_FRIEND_PANEL = "passedFriendPanel";
    static constexpr const char* INVITE_FRIENDS_PANEL = "inviteFriendsPanel";
    static constexpr const char* LEVEL_COMPLETE_PANEL = "levelCompletePanel";
    static constexpr const char* LEVEL_END_PANEL = "levelEndPanel";
    static constexpr const char* LEVEL_FAILED_PANEL = "levelFailedPanel";
    // One letter short of the constant's name; the string is what travels.
    static constexpr const char* LEVEL_START_PANEL = "levelStarPanel";
    static constexpr const char* LOCALES_PANEL = "localesPanel";
    static constexpr const char* UNLOCK_ZONE_PANEL = "unlockZonePanel";
    static constexpr const char* UNLOCK_BOOSTER_PANEL = "unlockBoosterPanel";
    static constexpr const char* PROFILE_PANEL = "profilePanel";
    static constexpr const char* TUTORIAL_PANEL = "tutorialPanel";
    static constexpr const char* CONNECTING_PANEL = "connectingPanel";
    static constexpr const char* CONFIRM_BUY_PANEL = "confirmBuyPanel";
    static constexpr const char* WELCOME_PANEL = "welcomePanel";

    explicit OpenPanelEvent(std::string type, const platform::Value& data = {}, std::function<void()> callback = {})
        : GenericEvent(std::move(type)), callback(std::move(callback))
    {
        fill(data);
    }

    // A panel opened with a typed value (BeatBossRequest, ...): its toInit is the init object.
    template <class Request>
    static OpenPanelEvent with(std::string type, const Request& request)
    {
        OpenPanelEvent e(std::move(type));
        e.initObj = request.toInit();
        return e;
    }

    // The level-start panel of a level.
    static OpenPanelEvent levelStart(int levelNo)
    {
        OpenPanelEvent e(LEVEL_START_PANEL);
        e.initObj = platform::Value(levelNo);
        return e;
    }

    platform::Value initObj;
    // {x, y}; the routing ignores it.
    platform::Value pos;
    // A function cannot travel in a plain object: the init object's function (the language
    // panel's onClose) rides here and reaches the panel beside its init object.
    std::function<void()> callback;

    CORE_FIELDS(OpenPanelEvent, core::GenericEvent, initObj, pos)
};

} // namespace game
