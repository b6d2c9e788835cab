#pragma once

#include "core/events/GenericEvent.h"
#include "game/model/vos/UserVO.h"
#include "platform/value/Value.h"

#include <memory>
#include <string>

namespace game {

// Changes of the player record, the player models loaded, login and logout, a zone opened, the
// language, the invitable friends and lives sent to friends.
class UserEvent : public core::GenericEvent {
public:
    static constexpr const char* USER_DATA_CHANGE = "userData";
    static constexpr const char* USER_LOADED = "userLoaded";
    static constexpr const char* USER_LOGIN = "userLogin";
    static constexpr const char* USER_LOGIN_FAILED = "userLoginFailed";
    static constexpr const char* USER_LOGOUT = "userLogout";
    static constexpr const char* USER_LOCK_REMOVED = "userLockRemoved";
    static constexpr const char* LOCALE_CHANGE = "localeChange";
    static constexpr const char* FRIENDS_CHANGE = "friendsChange";
    static constexpr const char* FRIENDS_LIVES_SENT = "friendsLivesSent";

    explicit UserEvent(std::string type, const platform::Value& data = {}) : GenericEvent(std::move(type))
    {
        fill(data);
    }
    // A record cannot travel in a plain object, so it is passed directly.
    UserEvent(std::string type, std::shared_ptr<UserVO> user) : GenericEvent(std::move(type)), user(std::move(user)) {}

    std::shared_ptr<UserVO> user;
    // Why a login failed ("userLoginFailed"): refused, cancelled, profileFailed, mergeFailed.
    core::OptString reason;

    CORE_FIELDS(UserEvent, core::GenericEvent, reason)
};

} // namespace game
