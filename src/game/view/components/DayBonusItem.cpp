/*
 * Puts together one day's cell in the constructor, from back to front: skin, day picture, coin
 * icon and coin count; nothing in it changes afterwards.
 */
#include "game/view/components/DayBonusItem.h"

#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/DisplayUtil.h"
#include "core/utils/StringUtil.h"
#include "game/view/components/DialogParts.h"

#include <cmath>

namespace game {

DayBonusItem::DayBonusItem(const ViewServices& services, int dayIndex, bool active, int coins)
    : services_(services), dayIndex_(dayIndex), active_(active)
{
    setTouchable(false);
    auto back = std::make_shared<platform::Image>(services_.texture(active ? "panels/dayBonusItemActive" : "panels/dayBonusItem"));
    addChild(back);
    // dayIndex counts from 0 but the pictures from 1, so index 0 loads "slots/day1".
    auto day = std::make_shared<platform::Image>(services_.texture("slots/day" + std::to_string(dayIndex + 1)));
    // Rounded to a whole pixel: a picture 61 wide on a cell 100 wide stands at x 20, not 19.5.
    day->setPosition(std::round((back->width() - day->width()) / 2), 6);
    addChild(day);
    coinIcon_ = std::make_shared<platform::Image>(services_.texture("bars/coin"));
    core::LayoutManager::apply(coinIcon_.get(), "DayBonusItem.coinIcon");
    addChild(coinIcon_);
    auto txt = core::DisplayUtil::createTextFieldFromStyle(core::LayoutManager::askStyle("DayBonusItem.txtCoins"));
    txt->setText(core::StringUtil::addDigitSeparators(coins));
    addChild(txt);
}

} // namespace game
