/*
 * Fills in the continue dialog for an exploded moves bomb: describe() supplies its texts, pictures
 * and booster, and onPaid() clears the explosion once the coin has landed.
 */
#include "game/view/alerts/MovesBombAlert.h"

#include "game/events/HelperEvent.h"
#include "game/model/GameModel.h"
#include "platform/event/EventDispatcher.h"

namespace game {

MovesBombAlert::MovesBombAlert(const ViewServices& services)
    : ContinueAlert(describe(), services, ContinueServices::from(services.models))
{
}

ContinueAlert::Description MovesBombAlert::describe()
{
    // The values follow the field order of Description. The false prints a price of 1500 as plain
    // "1500", and the amount left out stays null, so the message takes no argument.
    return {"MovesBombAlert",
            "alert_movesBomb_title",
            "alert_movesBomb_body",
            {{"panels/boySad", ".boySad"}, {"panels/girlSad", ".girlSad"}, {"panels/skull", ".skull"}},
            "button_buy",
            "neutralizeBomb",
            false,
            "helpers/movesBombIcon",
            GameModel::END_BLOW};
}

// Runs before the base closes the dialog, so the flag is down by the time the level resumes.
void MovesBombAlert::onPaid()
{
    // The end test speaks again at the next settle; the boosters bar takes its buttons back.
    if (GameModel* model = services_.models.game)
        model->setMovesBombExploded(false);
    if (auto* d = services_.dispatcher) {
        platform::Value data = platform::Value::object();
        data.set("helper", "neutralizeBomb");
        HelperEvent e(HelperEvent::COMPLETE_HELPER, data);
        d->dispatchEvent(e);
    }
}

} // namespace game
