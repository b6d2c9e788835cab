/*
 * Draws one line of the pay table from its prize and symbol numbers. Everything is built in the
 * constructor and stays as it is; children are added from back to front, with the background
 * first. Sizes and offsets come from the layout, with the defaults written here used when an entry
 * is absent.
 */
#include "game/view/components/PayTableItem.h"

#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/DisplayUtil.h"
#include "core/utils/StringUtil.h"
#include "game/view/components/DialogParts.h"

#include <cmath>

namespace game {

using platform::Value;

std::string PayTableItem::prizeLabel(int prize)
{
    return prize > 9999 ? core::StringUtil::compressNumber(prize) : core::StringUtil::addDigitSeparators(prize);
}

PayTableItem::PayTableItem(const ViewServices& services, const PayTableRow& row)
    : services_(services), prize_(row.prize), combination_(row.combination)
{
    setTouchable(false);
    // The background is optional; without its texture the row simply has none.
    if (auto back = services_.texture("slots/payTableRow")) {
        auto b = std::make_shared<platform::Image>(back);
        addChild(b);
    }
    coinIcon_ = std::make_shared<platform::Image>(services_.texture("bars/coin"));
    core::LayoutManager::apply(coinIcon_.get(), "PayTableItem.coinIcon");
    addChild(coinIcon_);
    txtPrize_ = core::DisplayUtil::createTextFieldFromStyle(core::LayoutManager::askStyle("PayTableItem.txtPrize"));
    txtPrize_->setText(prizeLabel(prize_));
    addChild(txtPrize_);
    // Three equal slots, each symbol fitted into one and centred vertically in the row.
    const float sw = DialogParts::number("PayTableItem.symbolsGroup.width", 40);
    const float sh = DialogParts::number("PayTableItem.symbolsGroup.height", 40);
    const float gap = DialogParts::number("PayTableItem.symbolsGroup.gap", 4);
    const float x0 = DialogParts::number("PayTableItem.symbolsGroup.x", 150);
    const float rowHeight = DialogParts::number("PayTableItem.height", 48);
    // One picture per number in the combination, however many there are. With the defaults a slot
    // takes 40 + 4, so symbol 2 stands at 150 + 2 * 44 = 238, and y is (48 - 40) / 2 = 4.
    for (size_t i = 0; i < combination_.size(); ++i) {
        auto symbol = std::make_shared<platform::Image>(services_.texture("slots/symbol" + std::to_string(combination_[i])));
        // Width and height are both forced to the slot's size, whatever the proportions of the
        // picture.
        symbol->setWidth(sw);
        symbol->setHeight(sh);
        symbol->setPosition(x0 + static_cast<float>(i) * (sw + gap), std::round((rowHeight - sh) / 2));
        addChild(symbol);
    }
}

} // namespace game
