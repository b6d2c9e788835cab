#pragma once

#include "game/model/vos/FriendVO.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

// The player's friends who play the game, as level play asks about them.
class FriendsModel {
public:
    // Replaces the game friends with one record for each object of the list (others are
    // skipped), ordered by name; a list that is not a list changes nothing.
    void loadGameFriends(const platform::Value& list);

    // Forgets every friend (a logout).
    void clearAllFriends() { gameFriends_.clear(); }

    const std::vector<std::shared_ptr<FriendVO>>& gameFriends() const { return gameFriends_; }
    // That friend's score on the level; 0 when none or not a game friend.
    int getBestScore(const std::string& friendId, int level) const;
    // The friend with the strictly highest score above 0 on the level (first in list order on
    // ties), or none.
    std::shared_ptr<FriendVO> getLevelOpponent(int level) const;

private:
    std::vector<std::shared_ptr<FriendVO>> gameFriends_;
};

} // namespace game
