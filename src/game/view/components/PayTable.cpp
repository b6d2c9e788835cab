/*
 * Lays out one row item per entry of the model's prize table and finds the item of the last win.
 * Items are stored in table order, so the model's winning slot serves directly as an index into
 * them.
 */
#include "game/view/components/PayTable.h"

#include "core/managers/LayoutManager.h"
#include "game/view/components/DialogParts.h"
#include "game/model/DailyBonusModel.h"

#include <algorithm>

namespace game {

using platform::Value;

PayTable::PayTable(const ViewServices& services, const DailyBonusModel* model)
    : services_(services), model_(model)
{
    setTouchable(false);
    // At least one column, as the count is a divisor below.
    const int columns = std::max(1, static_cast<int>(DialogParts::number("PayTable.itemsGroup.requestedColumns", 2)));
    const float hGap = DialogParts::number("PayTable.itemsGroup.horizontalGap", 10);
    const float vGap = DialogParts::number("PayTable.itemsGroup.verticalGap", 4);
    const float w = DialogParts::number("PayTableItem.width", 300);
    const float h = DialogParts::number("PayTableItem.height", 48);
    if (!model_)
        return;
    for (const auto& row : model_->PAY_TABLE) {
        auto item = std::make_shared<PayTableItem>(services_, row);
        const int i = static_cast<int>(items_.size());
        item->setPosition(static_cast<float>(i % columns) * (w + hGap), static_cast<float>(i / columns) * (h + vGap));
        addChild(item);
        items_.push_back(item);
    }
}

spPayTableItem PayTable::getWinningSlot() const
{
    const int slot = model_ ? model_->winningSlot() : -1;
    // No model, no win (a negative slot) or a slot beyond the table gives null.
    return slot >= 0 && slot < static_cast<int>(items_.size()) ? items_[static_cast<size_t>(slot)] : nullptr;
}

} // namespace game
