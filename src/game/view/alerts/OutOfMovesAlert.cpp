#include "game/view/alerts/OutOfMovesAlert.h"

#include "game/model/GameModel.h"

namespace game {

OutOfMovesAlert::OutOfMovesAlert(ContinueServices services) : ContinueAlert(describe(), std::move(services)) {}

ContinueAlert::Description OutOfMovesAlert::describe()
{
    return {"OutOfMovesAlert",
            "alert_outOfMoves_title",
            "alert_outOfMoves_body",
            {{"panels/boySad", ".characterBoy"}, {"panels/girlSad", ".characterGirl"}},
            "button_buyMoves",
            "extraMoves",
            true,
            "panels/add3moves",
            GameModel::END_MOVESOUT,
            "extraMoves"};
}

} // namespace game
