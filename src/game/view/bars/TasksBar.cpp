/*
 * Builds one item per task of the game model and arranges the items with a label and a stretched
 * support picture. The items are made once, in the constructor; layout can run again and again,
 * replacing the support and moving the rest by keys that depend on orientation and item count. It
 * runs at the end of construction and on each RESIZE event.
 */
#include "game/view/bars/TasksBar.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/DisplayUtil.h"
#include "game/model/GameModel.h"
#include "platform/event/EventDispatcher.h"

#include <string>

namespace game {

using core::LayoutManager;

TasksBar::TasksBar(const BarServices& services) : services_(services)
{
    lblTasks = core::DisplayUtil::createTextFieldFromStyle(LayoutManager::askStyle("TasksBar.lblTasks"));
    lblTasks->setText(services_.text("tasks_label"));
    addChild(lblTasks);
    // The model must already hold its tasks at this point. Without a model the list stays empty
    // and layout makes no support.
    if (services_.gameModel)
        for (const auto& task : services_.gameModel->tasks()) {
            auto item = std::make_shared<TaskItem>(task, services_);
            addChild(item);
            items.push_back(item);
        }
    if (auto* d = services_.dispatcher)
        d->addEventListener(core::ScreenEvent::RESIZE, [this](platform::Event&) { layout(); }, this);
    layout();
}

// A disposed bar has let go already; the dispatcher may be gone by the time it is freed.
TasksBar::~TasksBar()
{
    if (!isDisposed() && services_.dispatcher)
        services_.dispatcher->removeListenersOf(this);
}

void TasksBar::dispose()
{
    if (isDisposed())
        return;
    if (services_.dispatcher)
        services_.dispatcher->removeListenersOf(this);
    platform::Sprite::dispose();
}

void TasksBar::layout()
{
    const bool landscape = services_.landscape();
    const std::string prefix = landscape ? "TasksBar" : "TasksBar_Portrait";
    const int n = static_cast<int>(items.size());
    // The key, and with it grid and size, can change with the orientation, so the old picture is
    // replaced rather than adjusted.
    if (support) {
        support->removeFromParent(true);
        support.reset();
    }
    if (n > 0) {
        // Two tasks in portrait give "TasksBar_Portrait.support2".
        const std::string key = prefix + ".support" + std::to_string(n);
        const auto grid = LayoutManager::askRectangle(key + ".grid");
        if (auto tex = services_.texture("taskSupport1")) {
            // Without a grid in the layout, the whole texture serves as the grid.
            support = std::make_shared<platform::Scale9Image>(tex, grid.value_or(platform::Rectangle(0, 0, tex->width(), tex->height())));
            LayoutManager::apply(support.get(), key);
            // Index 0 keeps the new support behind the label and items, which were added before
            // it.
            addChildAt(support, 0);
        }
    }
    LayoutManager::position(lblTasks.get(), prefix + ".lblTasks");
    platform::Point offset{0, 0};
    // In portrait, one or two items are shifted right of their layout positions; three or more use
    // them as they are.
    if (!landscape && n == 1)
        offset = {86, 0};
    else if (!landscape && n == 2)
        offset = {40, 0};
    for (int i = 0; i < n; ++i)
        LayoutManager::position(items[i].get(), prefix + ".task" + std::to_string(i + 1), offset);
}

} // namespace game
