/*
 * Configures ContinueAlert for a level that ran out of time, supplying texts, pictures, the end
 * reason and the helper parameter to read.
 */
#include "game/view/alerts/OutOfTimeAlert.h"

#include "game/model/GameModel.h"

namespace game {

OutOfTimeAlert::OutOfTimeAlert(const ViewServices& services)
    : ContinueAlert(describe(), services, ContinueServices::from(services.models))
{
}

ContinueAlert::Description OutOfTimeAlert::describe()
{
    // Matched by position to Description; the last entry is a pointer to member, not a number of
    // seconds.
    return {"OutOfTimeAlert",
            "alert_outOfTime_title",
            "alert_outOfTime_body",
            {{"panels/boySad", ".characterBoy"}, {"panels/girlSad", ".characterGirl"}},
            "button_buyTime",
            "extraTime",
            true,
            "timeMode",
            GameModel::END_TIMEOUT,
            &HelperParams::extraTime};
}

} // namespace game
