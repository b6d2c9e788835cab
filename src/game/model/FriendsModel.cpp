#include "game/model/FriendsModel.h"

#include <algorithm>

namespace game {

namespace {
int scoreOn(const FriendVO& f, int level)
{
    if (level < 1 || !f.highScores.isArray())
        return 0;
    return f.highScores.get(static_cast<size_t>(level - 1)).toInt32();
}

} // namespace

void FriendsModel::loadGameFriends(const platform::Value& list)
{
    if (!list.isArray())
        return;
    gameFriends_.clear();
    for (size_t i = 0; i < list.length(); ++i) {
        const platform::Value row = list.get(i);
        if (!row.isObject())
            continue;
        gameFriends_.push_back(std::make_shared<FriendVO>(row));
    }
    std::stable_sort(gameFriends_.begin(), gameFriends_.end(),
                     [](const auto& a, const auto& b) { return a->username.value_or("") < b->username.value_or(""); });
}

int FriendsModel::getBestScore(const std::string& friendId, int level) const
{
    for (const auto& f : gameFriends_)
        if (f->userId && *f->userId == friendId)
            return std::max(0, scoreOn(*f, level));
    return 0;
}

std::shared_ptr<FriendVO> FriendsModel::getLevelOpponent(int level) const
{
    std::shared_ptr<FriendVO> best;
    int bestScore = 0;
    for (const auto& f : gameFriends_) {
        int s = scoreOn(*f, level);
        if (s > bestScore) {
            best = f;
            bestScore = s;
        }
    }
    return best;
}

} // namespace game
