#pragma once

#include "game/view/bars/BarServices.h"
#include "game/view/components/TaskItem.h"
#include "platform/display/Scale9Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <memory>
#include <vector>

namespace game {

// The goal of a tasks-mode level: one item per task on one support, laid out for the
// orientation and again on every resize.
class TasksBar : public platform::Sprite {
public:
    explicit TasksBar(const BarServices& services);
    ~TasksBar() override;
    void dispose() override;

    void layout();

    platform::spTextField lblTasks;
    platform::spScale9Image support;
    std::vector<spTaskItem> items;

private:
    BarServices services_;
};

using spTasksBar = std::shared_ptr<TasksBar>;

} // namespace game
