/*
 * Ties each level dialog's class to the name by which a request asks for it, so the code that
 * sends requests needs no knowledge of the classes.
 */
#include "game/view/alerts/LevelDialogs.h"

#include "game/controller/EventsMap.h"
#include "game/view/alerts/ExitGameAlert.h"
#include "game/view/alerts/MovesBombAlert.h"
#include "game/view/alerts/OutOfMovesAlert.h"
#include "game/view/alerts/OutOfTimeAlert.h"
#include "game/view/alerts/PausedGameAlert.h"
#include "game/view/panels/LevelEndPanel.h"
#include "game/view/panels/LevelFailedPanel.h"

namespace game {

void LevelDialogs::install()
{
    // The string is the lookup key and must match the request's name exactly. Install has to run
    // before the first such request.
    EventsMap::registerDialogClass<OutOfMovesAlert>("OutOfMovesAlert");
    EventsMap::registerDialogClass<OutOfTimeAlert>("OutOfTimeAlert");
    EventsMap::registerDialogClass<MovesBombAlert>("MovesBombAlert");
    EventsMap::registerDialogClass<ExitGameAlert>("ExitGameAlert");
    EventsMap::registerDialogClass<PausedGameAlert>("PausedGameAlert");
    EventsMap::registerDialogClass<LevelEndPanel>("LevelEndPanel");
    EventsMap::registerDialogClass<LevelFailedPanel>("LevelFailedPanel");
}

} // namespace game
