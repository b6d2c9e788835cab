#pragma once

#include "game/model/vos/MapPoint.h"
#include "game/model/vos/TaskVO.h"
#include "platform/value/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

// The record of one level, built once from its row of the level table.
class LevelVO {
public:
    // What a collect-mode level asks to bring down: a collectable id ("q1", "j1") and a count.
    struct CollectGoal {
        std::string id;
        int qnt = 0;
        bool operator==(const CollectGoal&) const = default;
    };

    LevelVO() = default;
    explicit LevelVO(const platform::Value& source) { fromObject(source); }

    // Copies the scalar fields the source names; the typed lists (stars, tasks, collect,
    // layout) and pos are set by the level table.
    void fromObject(const platform::Value& source);
    platform::Value toObject() const;

    int number = 0;
    std::string mode;
    // Percentages of the 1-, 2- and 3-star thresholds (with 100 appended to the row's list).
    std::vector<double> stars;
    int score = 0;
    int time = 0;
    int moves = 0;
    std::vector<std::shared_ptr<TaskVO>> tasks;
    std::vector<CollectGoal> collect;
    int collectablesMax = 0;
    int collectablesRate = 0;
    platform::Value layout;
    MapPoint pos;
    int items = 0;
    int currLetters = 0;
    int words = 0;
    int flyingMax = 0;
    int blockingBatMax = 0;
    int bossHits = 0;
    int vialMoves = 0;
    int vialRate = 0;
    int top5Frequency = 0;
    int bottom5Frequency = 0;
    int doubleLettersRate = 0;
    int doubleLettersMax = 0;
};

} // namespace game
