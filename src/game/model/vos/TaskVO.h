#pragma once

#include "core/vos/GenericVO.h"
#include "platform/value/Value.h"

namespace game {

// One goal of a tasks-mode level and the progress made on it in the level being played.
class TaskVO : public core::GenericVO {
public:
    static constexpr const char* LETTER_TASK = "useLetter";
    static constexpr const char* WORD_TASK = "makeWord";

    explicit TaskVO(const platform::Value& source = {}) { fromObject(source); }

    core::OptString taskType;
    // A letter for a letter task; 4 or 5 (the bomb made by a long word) for a word task.
    platform::Value target;
    int amount = 0;
    int achieved = 0;

    CORE_FIELDS(TaskVO, core::GenericVO, taskType, target, amount, achieved)
};

} // namespace game
