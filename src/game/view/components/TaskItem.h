#pragma once

#include "game/model/vos/TaskVO.h"
#include "game/view/bars/GoalItem.h"

#include <memory>

namespace game {

class ScoreEvent;

// One task of a tasks-mode level: its picture, what is left of it and its check mark.
class TaskItem : public GoalItem {
public:
    explicit TaskItem(std::shared_ptr<TaskVO> task, const BarServices& services);

    const std::shared_ptr<TaskVO>& task() const { return task_; }
    void onTaskUpdate(ScoreEvent* e);

private:
    std::shared_ptr<TaskVO> task_;

    platform::spDisplayObject makeTile(const std::string& letter) const;
    platform::spDisplayObject bombPicture() const;
    void updateCounter();
};

using spTaskItem = std::shared_ptr<TaskItem>;

} // namespace game
