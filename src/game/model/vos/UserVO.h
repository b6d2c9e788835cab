#pragma once

#include "core/vos/GenericVO.h"
#include "platform/value/Value.h"

namespace game {

// The player record. A record made without data is the default account record; lists are fresh
// for every record, so no two records share one.
class UserVO : public core::GenericVO {
public:
    explicit UserVO(const platform::Value& source = {}) { fromObject(source); }

    core::OptString userId = "unidentified";
    core::OptString username = "Anonymous";
    core::OptString photoPath = "anonymous";
    int32_t points = 0;
    int32_t xpLevel = 1;
    int32_t coins = 0;
    int32_t cash = 0;
    int32_t value = 0;
    // Best score of level n at index n - 1; an empty entry (undefined or null) is a level never
    // played, 0 a level played for no points.
    platform::Value highScores = platform::Value::array();
    // Stars of level n at index n - 1, with the same empty entries.
    platform::Value levelStars = platform::Value::array();
    platform::Value chests = platform::Value::array();
    platform::Value areas = platform::Value::array(std::vector<platform::Value>{1});
    // Platform name -> true, in the associative part of a list.
    platform::Value ratings = platform::Value::array();

    CORE_FIELDS(UserVO, core::GenericVO, userId, username, photoPath, points, xpLevel, coins, cash, value,
                highScores, levelStars, chests, areas, ratings)
};

} // namespace game
