#include "game/model/UserModel.h"

namespace game {

namespace {
int entryOf(const platform::Value& list, int level)
{
    if (level < 1 || !list.isArray())
        return 0;
    return list.get(static_cast<size_t>(level - 1)).toInt32();
}
} // namespace

void UserModel::loadUserData(const platform::Value& data)
{
    highScores_ = data.get("highScores");
    levelStars_ = data.get("levelStars");
    areas_.clear();
    const platform::Value areas = data.get("areas");
    if (areas.isArray())
        for (size_t i = 0; i < areas.length(); ++i)
            areas_.push_back(areas.get(i).toInt32());
    if (areas_.empty())
        areas_.push_back(1);
}

int UserModel::getLevelStars(int level) const { return entryOf(levelStars_, level); }

int UserModel::getBestScore(int level) const { return entryOf(highScores_, level); }

int UserModel::lastUnlockedArea() const { return areas_.empty() ? 0 : areas_.back(); }

} // namespace game
