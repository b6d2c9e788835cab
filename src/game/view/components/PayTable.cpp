#include "game/view/components/PayTable.h"

#include "core/managers/LayoutManager.h"
#include "game/controller/Context.h"
#include "game/model/DailyBonusModel.h"

#include <algorithm>

namespace game {

using platform::Value;

namespace {

float number(const char* key, float fallback)
{
    const Value v = core::LayoutManager::ask(key);
    return v.isNumber() ? static_cast<float>(v.toNumber()) : fallback;
}

} // namespace

PayTable::PayTable()
{
    setTouchable(false);
    const int columns = std::max(1, static_cast<int>(number("PayTable.itemsGroup.requestedColumns", 2)));
    const float hGap = number("PayTable.itemsGroup.horizontalGap", 10);
    const float vGap = number("PayTable.itemsGroup.verticalGap", 4);
    const float w = number("PayTableItem.width", 300);
    const float h = number("PayTableItem.height", 48);
    for (const auto& row : DailyBonusModel::PAY_TABLE) {
        auto item = std::make_shared<PayTableItem>(row);
        const int i = static_cast<int>(items_.size());
        item->setPosition(static_cast<float>(i % columns) * (w + hGap), static_cast<float>(i / columns) * (h + vGap));
        addChild(item);
        items_.push_back(item);
    }
}

spPayTableItem PayTable::getWinningSlot() const
{
    const DailyBonusModel* model = Context::dailyBonusModel();
    const int slot = model ? model->winningSlot() : -1;
    return slot >= 0 && slot < static_cast<int>(items_.size()) ? items_[static_cast<size_t>(slot)] : nullptr;
}

} // namespace game
