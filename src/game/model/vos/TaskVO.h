#pragma once

#include "platform/value/Value.h"

#include <string>

namespace game {

// One goal of a tasks-mode level and the progress made on it in the level being played.
class TaskVO {
public:
    static constexpr const char* LETTER_TASK = "useLetter";
    static constexpr const char* WORD_TASK = "makeWord";

    TaskVO() = default;
    explicit TaskVO(const platform::Value& source) { fromObject(source); }

    void fromObject(const platform::Value& source);
    platform::Value toObject() const;

    std::string taskType;
    // A letter for a letter task; 4 or 5 (the bomb made by a long word) for a word task.
    platform::Value target;
    int amount = 0;
    int achieved = 0;
};

} // namespace game
