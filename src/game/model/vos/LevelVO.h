#pragma once

#include "core/vos/GenericVO.h"
#include "game/model/LevelMode.h"
#include "platform/display/Point.h"
#include "game/model/vos/TaskVO.h"
#include "game/model/Serializer.h"
#include "platform/value/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

// The record of one level, built once from its row of the level table. The scalar fields are
// declared and filled from a plain object; the lists, the layout and the map position are typed
// members that the level table sets.
class LevelVO : public core::GenericVO {
public:
    // What a collect-mode level asks to bring down: a collectable id ("q1", "j1") and a count.
    struct CollectGoal {
        std::string id;
        int qnt = 0;
        bool operator==(const CollectGoal&) const = default;
    };

    explicit LevelVO(const platform::Value& source = {}) { fromObject(source); }

    int number = 0;
    core::OptString mode;
    // The mode as a type; the text stays as the level table spells it.
    LevelMode levelMode() const { return parseLevelMode(mode.value_or(std::string())); }
    // Percentages of the 1-, 2- and 3-star thresholds (with 100 appended to the row's list).
    std::vector<double> stars;
    int score = 0;
    int time = 0;
    int moves = 0;
    std::vector<std::shared_ptr<TaskVO>> tasks;
    std::vector<CollectGoal> collect;
    int collectablesMax = 0;
    int collectablesRate = 0;
    std::vector<std::vector<Serializer::LayoutCell>> layout;
    platform::Point pos;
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

    CORE_FIELDS(LevelVO, core::GenericVO, number, mode, score, time, moves, collectablesMax, collectablesRate, items,
                currLetters, words, flyingMax, blockingBatMax, bossHits, vialMoves, vialRate, top5Frequency,
                bottom5Frequency, doubleLettersRate, doubleLettersMax)
};

} // namespace game
