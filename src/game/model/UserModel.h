#pragma once

#include "platform/value/Value.h"

#include <vector>

namespace game {

// The player record as level play reads it: stars and best scores per level, the opened map
// areas, and the level being played.
class UserModel {
public:
    // Takes the record's `highScores`, `levelStars` and `areas` (an empty or missing list of
    // areas becomes [1]).
    void loadUserData(const platform::Value& data);

    int currentLevel() const { return currentLevel_; }
    void setCurrentLevel(int level) { currentLevel_ = level; }

    int getLevelStars(int level) const;
    int getBestScore(int level) const;
    // The last entry of the opened areas, 0 when there is none.
    int lastUnlockedArea() const;
    const std::vector<int>& areas() const { return areas_; }

private:
    int currentLevel_ = 0;
    platform::Value highScores_;
    platform::Value levelStars_;
    std::vector<int> areas_;
};

} // namespace game
