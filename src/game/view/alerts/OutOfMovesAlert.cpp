/*
 * Configures ContinueAlert for a level that ran out of moves; all behaviour stays in the base
 * class.
 */
#include "game/view/alerts/OutOfMovesAlert.h"

#include "game/model/GameModel.h"

namespace game {

// describe() is static, so it can run before the base object exists.
OutOfMovesAlert::OutOfMovesAlert(const ViewServices& services)
    : ContinueAlert(describe(), services, ContinueServices::from(services.models))
{
}

ContinueAlert::Description OutOfMovesAlert::describe()
{
    // The values are matched by position, so their order must follow the fields of Description.
    return {"OutOfMovesAlert",
            "alert_outOfMoves_title",
            "alert_outOfMoves_body",
            {{"panels/boySad", ".characterBoy"}, {"panels/girlSad", ".characterGirl"}},
            "button_buyMoves",
            "extraMoves",
            true,
            "panels/add3moves",
            GameModel::END_MOVESOUT,
            &HelperParams::extraMoves};
}

} // namespace game
