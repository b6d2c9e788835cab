#include "game/view/bars/CollectablesBar.h"

#include "core/managers/LayoutManager.h"
#include "core/utils/DisplayUtil.h"
#include "game/events/ScoreEvent.h"
#include "game/model/GameModel.h"
#include "platform/event/EventDispatcher.h"

#include <string>

namespace game {

CollectablesBar::CollectablesBar(const BarServices& services) : GoalItem("CollectablesBar", services)
{
    txtObjective =
        core::DisplayUtil::createTextFieldFromStyle(core::LayoutManager::askStyle("CollectablesBar.txtObjective"));
    txtObjective->setText(services_.text("goal_collect"));
    addChild(txtObjective);
    // A level that lists nothing to collect keeps an empty icon and shows 0/0 without a check mark.
    if (services_.gameModel && !services_.gameModel->collectables().empty()) {
        setIconPicture(picture("gems/quill"), false);
        setTooltip(services_.text("tooltip_taskCollect"));
    }
    if (auto* d = services_.dispatcher)
        d->on<ScoreEvent>(ScoreEvent::COLLECTABLE_UPDATE, this, [this](ScoreEvent& e) {
            if (const auto from = e.stagePoint())
                flyIn(picture("gems/quill"), *from, iconScale(), [this] { updateCounter(); });
            else
                updateCounter();
        });
    updateCounter();
    hitAreaOnTop();
}

void CollectablesBar::updateCounter()
{
    if (!services_.gameModel)
        return;
    int total = 0, left = 0;
    for (const auto& [code, c] : services_.gameModel->collectables()) {
        total += c.total;
        // An entry past its goal counts as done, as the model counts it.
        left += c.left > 0 ? c.left : 0;
    }
    showStatus(std::to_string(total - left) + "/" + std::to_string(total));
    if (left <= 0 && total > 0)
        markComplete(2);
}

} // namespace game
