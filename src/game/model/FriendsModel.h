#pragma once

#include "game/model/vos/FriendVO.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace core {
class ServerQueue;
}

namespace platform {
class EventDispatcher;
class Juggler;
class Timer;
} // namespace platform

namespace game {

class UserModel;

// What the friends model reaches; the locator fills it, tests hand in fakes. A part left empty is
// skipped (no event, no call, no ticker).
struct FriendsServices {
    platform::EventDispatcher* dispatcher = nullptr;
    core::ServerQueue* queue = nullptr;
    // The player record, for the player's own entry.
    const UserModel* user = nullptr;
    // The cooldown ticker runs on it; none: no ticker.
    platform::Juggler* juggler = nullptr;
    // Milliseconds of the run-time clock; the juggler's time when empty.
    std::function<double()> nowMs;
    // CONFIG SEND_LIFE_COOLDOWN in hours.
    std::function<double()> sendLifeCooldownHours;
    // Whether lives may be gifted at all.
    std::function<bool()> lifeGiftEnabled;
    // The social gift request for a kind to the ids.
    std::function<void(const std::string& kind, const std::vector<std::string>& ids)> sendGifts;
};

using spFriendVO = std::shared_ptr<FriendVO>;

// The player's social-network friends: those who play (from the init reply) and those who may be
// invited (from the social data), kept apart; the per-level questions of the views and level
// play, and lives sent with a per-friend cooldown counted down once a second.
class FriendsModel {
public:
    static constexpr const char* LIFE_GIFT = "life";
    static constexpr double TICK_MS = 1000;

    explicit FriendsModel(FriendsServices services = {});
    ~FriendsModel();
    FriendsModel(const FriendsModel&) = delete;
    FriendsModel& operator=(const FriendsModel&) = delete;
    // Takes the services (and starts the ticker when a juggler is given and none runs).
    void setServices(FriendsServices services);

    // The init reply's friends; a list that is not a list changes nothing.
    void loadGameFriends(const platform::Value& list);
    // The social data's invitable friends ({uid, first_name, pic_square}); not a list: only empties.
    void registerFacebookFriends(const platform::Value& list);
    void clearAllFriends();

    const std::vector<spFriendVO>& gameFriends() const { return gameFriends_; }
    const std::vector<spFriendVO>& invitedFriends() const { return invitedFriends_; }
    std::vector<spFriendVO> allFriends() const;
    // A new record of the player on every read; null with no player record.
    spFriendVO myself() const;
    spFriendVO getFriendById(const std::string& id) const;
    spFriendVO getInvitedFriendById(const std::string& id) const;
    bool isGameFriend(const std::string& id) const { return getFriendById(id) != nullptr; }
    std::string getFriendPhoto(const std::string& id) const;
    int getBestScore(const std::string& friendId, int level) const;
    // Game friends (and the player) with a score above 0 on the level, best first.
    std::vector<spFriendVO> getTopScoresProvider(int level) const;
    // Game friends whose furthest level is this one, best first.
    std::vector<spFriendVO> getLevelFriends(int level) const;
    spFriendVO getLevelOpponent(int level) const;
    bool canSendLife(const FriendVO& f) const;

    // Sends a life to each id that may have one now; the others are taken out of ids.
    void sendLife(std::vector<std::string>& ids);
    // One step of the cooldown ticker at the juggler's time (the ticker calls it each second).
    void tickCooldowns();

    bool shownAutomatically = false;

private:
    FriendsServices s_;
    std::vector<spFriendVO> gameFriends_;
    std::vector<spFriendVO> invitedFriends_;
    std::unique_ptr<platform::Timer> ticker_;
    double lastTickMs_ = 0;
    bool ticked_ = false;

    std::string ownId() const;
    void dispatch(const char* type);
};

} // namespace game
