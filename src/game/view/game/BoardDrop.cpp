/*
 * Runs the board's settling cycle as a chain of timed steps. A drop lets the tiles fall, staggers
 * the column refills and sets a recheck; the recheck either starts another drop because quills
 * were taken, or passes on to the stable board, where the level's end is checked before hints,
 * vials and tutorial. Because timers link these steps, each one returns at once when the board is
 * disposed.
 */
#include "game/view/game/Board.h"

#include "game/events/BoardEvent.h"
#include "game/events/HelperEvent.h"
#include "game/events/TutorialEvent.h"
#include "game/model/GameModel.h"
#include "game/view/game/GameAssets.h"

namespace game {

using namespace platform;

void Board::dropItems(std::vector<spBoardTile> bonusTiles)
{
    // A newer drop replaces the waiting recheck, so onDropComplete is timed from the latest drop.
    if (dropCompleteTimeout_)
        dropCompleteTimeout_->cancel();
    if (disposed_)
        return;
    moving_ = true;
    hideHint();
    const std::vector<spBoardTile> waiting = bombs_->placeBonus(bonusTiles);
    grid_->fall();
    bombs_->dropWaiting(waiting);
    // Every column fills, also one that only rows below the first reach.
    for (int c = 0; c < grid_->widestRow(); ++c)
        later((FILL_START_MS + FILL_COLUMN_STEP_MS * c) / 1000.0, [this, c] { fillItems(c); });
    services_.assets->playSound("lettersDrop");
    dropCompleteTimeout_ = later(RECHECK_DELAY, [this] { onDropComplete(); });
}

// Column c is filled 70 + 35 * c milliseconds after the drop: column 0 at 70, column 4 at 210.
void Board::fillItems(int column)
{
    if (disposed_)
        return;
    moving_ = true;
    refill_->fillColumn(column, FILL_DELAY);
}

void Board::onDropComplete()
{
    if (disposed_)
        return;
    moving_ = false;
    // Another pass follows, and the board counts as moving meanwhile, until a pass takes no
    // quills.
    if (obstacles_->collectQuills()) {
        moving_ = true;
        if (dropItemsTimeout_)
            dropItemsTimeout_->cancel();
        dropItemsTimeout_ = later(DROP_DELAY, [this] { dropItems(); });
        return;
    }
    onStableBoard();
}

void Board::onStableBoard()
{
    if (disposed_)
        return;
    if (!modelPlaying()) {
        if (services_.dispatcher) {
            BoardEvent e(BoardEvent::STABLE_BOARD);
            services_.dispatcher->dispatchEvent(e);
        }
        return;
    }
    // This check may end the level or dispose the board, so both are tested again before anything
    // else starts.
    model().checkGameEnding();
    if (disposed_ || !modelPlaying())
        return;
    startHint();
    obstacles_->blowSpentVials();
    const int level = services_.currentLevel ? services_.currentLevel() : levelVO_->number;
    if (services_.triggerTutorial) {
        services_.triggerTutorial("stableBoard", Value(level));
    } else if (services_.dispatcher) {
        TutorialEvent e(TutorialEvent::TRIGGER_TUTORIAL);
        e.trigger = std::string("stableBoard");
        e.triggerValue = Value(level);
        services_.dispatcher->dispatchEvent(e);
    }
}

// Only one scheduled drop waits at a time: asking for 1.5 and then 0.3 seconds leaves just the
// second.
void Board::scheduleDrop(double seconds)
{
    if (dropItemsTimeout_)
        dropItemsTimeout_->cancel();
    dropItemsTimeout_ = later(seconds, [this] { dropItems(); });
}

void Board::sendHelperComplete(const std::string& helper)
{
    if (!services_.dispatcher || disposed_)
        return;
    Value data = Value::object();
    data.set("helper", helper);
    HelperEvent e(HelperEvent::COMPLETE_HELPER, data);
    services_.dispatcher->dispatchEvent(e);
}

} // namespace game
