/*
 * Shows one task as an icon with the amount still to do, and keeps it current from score events.
 * The constructor picks icon and tooltip by task type and subscribes to TASKS_UPDATE. onTaskUpdate
 * then refreshes the counter directly or passes updateCounter as the callback of a picture flying
 * in. The count is read from the shared task, which this class does not change.
 */
#include "game/view/components/TaskItem.h"

#include "core/utils/AlignUtil.h"
#include "game/events/ScoreEvent.h"
#include "game/model/GameModel.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <string>

namespace game {

TaskItem::TaskItem(std::shared_ptr<TaskVO> task, const BarServices& services)
    : GoalItem("TaskItem", services, false), task_(std::move(task))
{
    // A null task yields an empty type and an amount of 0, so neither branch below dereferences
    // it.
    const std::string type = task_ ? task_->taskType.value_or("") : std::string();
    const std::string amount = std::to_string(task_ ? task_->amount : 0);
    if (type == TaskVO::WORD_TASK) {
        setIconPicture(bombPicture(), true);
        // A target of 5 selects the area text, any other the cross text. bombPicture makes the
        // same test, so the two must be changed together.
        setTooltip(services_.text(task_->target.toInt32() == 5 ? "tooltip_taskSpellArea" : "tooltip_taskSpellCross",
                                  {platform::Value(amount)}));
    } else if (type == TaskVO::LETTER_TASK) {
        setIconPicture(makeTile(task_->target.toString()), true);
        setTooltip(services_.text("tooltip_taskLetterCollect", {platform::Value(amount), task_->target}));
    }
    // Drawn once: the icon never changes.
    icon->flatten();
    showStatus(amount);
    if (auto* d = services_.dispatcher)
        d->on<ScoreEvent>(ScoreEvent::TASKS_UPDATE, this, [this](ScoreEvent& e) { onTaskUpdate(&e); });
    hitAreaOnTop();
}

platform::spDisplayObject TaskItem::bombPicture() const
{
    return picture(task_ && task_->target.toInt32() == 5 ? "gems/wrappedBomb" : "gems/crossBomb");
}

// The tile back with the letter centred on it.
platform::spDisplayObject TaskItem::makeTile(const std::string& letter) const
{
    auto tile = std::make_shared<platform::Sprite>();
    auto back = picture("itemBack");
    tile->addChild(back);
    auto ch = picture("alphabet/char" + letter);
    tile->addChild(ch);
    core::AlignUtil::centerMiddle(back, ch);
    return tile;
}

void TaskItem::onTaskUpdate(ScoreEvent* e)
{
    if (!services_.gameModel || !services_.gameModel->playing())
        return;
    const std::optional<platform::Point> from = e ? e->stagePoint() : std::nullopt;
    // A flight needs a stage point and an event for this very task object, compared by pointer;
    // other updates only refresh the number.
    if (from && e->task == task_ && task_) {
        const std::string type = task_->taskType.value_or("");
        if (type == TaskVO::LETTER_TASK) {
            // The flying tile bears the event's letter, not the task's target.
            flyIn(makeTile(e->char_.value_or("")), *from, 0.6f, [this] { updateCounter(); });
            return;
        }
        if (type == TaskVO::WORD_TASK) {
            flyIn(bombPicture(), *from, 0.6f, [this] { updateCounter(); });
            return;
        }
    }
    updateCounter();
}

void TaskItem::updateCounter()
{
    if (!task_)
        return;
    // Clamped at zero: 3 of 5 achieved shows 2, while 7 of 5 shows 0 and marks the task complete.
    showStatus(std::to_string(std::max(0, task_->amount - task_->achieved)));
    if (task_->achieved >= task_->amount)
        markComplete(2);
}

} // namespace game
