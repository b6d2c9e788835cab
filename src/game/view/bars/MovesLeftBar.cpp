/*
 * Keeps a number of moves in step with the game model. START_GAME sets the text straight to the
 * model's value, while GAME_STARTED and SCORE_UPDATE go through countToModel, which hands the new
 * value to the tweened text. An EXECUTE_HELPER event with one of the two moves ids raises the
 * model first and then counts to the sum. The listeners are registered with this bar as owner and
 * are dropped by dispose or the destructor, whichever comes first.
 */
#include "game/view/bars/MovesLeftBar.h"

#include "core/managers/LayoutManager.h"
#include "core/utils/DisplayUtil.h"
#include "game/events/GameEvent.h"
#include "game/events/HelperEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/model/GameModel.h"
#include "core/ui/UiSettings.h"
#include "platform/anim/Juggler.h"
#include "platform/event/EventDispatcher.h"

#include <cmath>

namespace game {

using core::LayoutManager;

MovesLeftBar::MovesLeftBar(const BarServices& services) : services_(services)
{
    support = std::make_shared<platform::Image>(services_.texture("movesBar"));
    LayoutManager::apply(support.get(), "MovesLeftBar.support");
    addChild(support);
    lblMovesLeft = core::DisplayUtil::createTextFieldFromStyle(LayoutManager::askStyle("MovesLeftBar.lblMovesLeft"));
    lblMovesLeft->setText(services_.text("movesLeft_label"));
    addChild(lblMovesLeft);
    txtMovesLeft = core::DisplayUtil::createTextFieldFromStyle(LayoutManager::askStyle("MovesLeftBar.txtMovesLeft"));
    txtMovesLeft->setText("-");
    addChild(txtMovesLeft);
    movesLeft = std::make_unique<core::TweenedTextField>(txtMovesLeft, core::TweenedTextField::FIXED_DELAY, 1.0);

    if (auto* d = services_.dispatcher) {
        d->on<GameEvent>(GameEvent::START_GAME, this, [this](GameEvent&) { onStartGame(); });
        d->on<GameEvent>(GameEvent::GAME_STARTED, this, [this](GameEvent&) { countToModel(); });
        d->on<ScoreEvent>(ScoreEvent::SCORE_UPDATE, this, [this](ScoreEvent&) { countToModel(); });
        d->on<HelperEvent>(HelperEvent::EXECUTE_HELPER, this,
                           [this](HelperEvent& e) { onExecuteHelper(e.helper.value_or("")); });
        subscribed_ = true;
    }
}

MovesLeftBar::~MovesLeftBar() { unsubscribe(); }

// Called by both dispose and the destructor. The flag makes the second call do nothing, so freeing
// a disposed bar no longer touches the dispatcher.
void MovesLeftBar::unsubscribe()
{
    if (subscribed_ && services_.dispatcher)
        services_.dispatcher->removeListenersOf(this);
    subscribed_ = false;
}

void MovesLeftBar::dispose()
{
    if (isDisposed())
        return;
    unsubscribe();
    if (movesLeft)
        movesLeft->dispose();
    platform::Sprite::dispose();
}

platform::Point MovesLeftBar::extraMovesReceiver() const
{
    if (!txtMovesLeft || isDisposed())
        return {0, 0};
    return {std::round(txtMovesLeft->x() + txtMovesLeft->width() / 2),
            std::round(txtMovesLeft->y() + txtMovesLeft->height() / 2)};
}

void MovesLeftBar::onStartGame()
{
    if (!services_.gameModel)
        return;
    core::UiSettings::current().tweens().removeByOwner(movesLeft.get()); // a count still running ends here
    movesLeft->setInitialText(services_.gameModel->movesLeft());
}

void MovesLeftBar::countToModel()
{
    if (services_.gameModel)
        movesLeft->setText(services_.gameModel->movesLeft());
}

void MovesLeftBar::onExecuteHelper(const std::string& id)
{
    if (id != EXTRA_MOVES && id != ADDITIONAL_MOVES)
        return;
    // Without a helperParams lookup n is 0: no sound is scheduled and the moves keep their value.
    const int n = services_.helperParams ? services_.helperParams(id).extraMoves : 0;
    // Spreads n sounds evenly up to 1, the time the number takes to count: n = 5 gives 0.2, 0.4,
    // 0.6, 0.8 and 1.0. The cast avoids integer division, which would put all but the last at 0.
    for (int k = 1; k <= n; ++k)
        services_.jug().delayCall(this, static_cast<double>(k) / n, [this] { services_.sound("addTimeMoves"); });
    if (services_.gameModel) {
        // Raised before counting, since countToModel takes its target from the model: 7 moves and
        // n = 5 count to 12.
        services_.gameModel->setMovesLeft(services_.gameModel->movesLeft() + n);
        countToModel();
    }
}

} // namespace game
