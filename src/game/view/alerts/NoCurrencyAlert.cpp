/*
 * Picks the cash or the coin wording from the init object and leaves the building and closing to
 * ShortageAlert.
 */
#include "game/view/alerts/NoCurrencyAlert.h"

#include "game/model/UserModel.h"

namespace game {

void NoCurrencyAlert::createChildren()
{
    // Any value but the cash name, a missing one included, gives the coin texts.
    const bool cash = initObj.isString() && initObj.asString() == UserModel::CASH_CURRENCY;
    build({"NoCurrencyAlert", cash ? "alert_noCash_title" : "alert_noCoins_title",
           cash ? "alert_noCash_body" : "alert_noCoins_body", "panels/boyIdle", "icons/coins3"});
}

} // namespace game
