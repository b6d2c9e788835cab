/*
 * Writes the game model's score into one text field, which shows 0 until the first event.
 * START_GAME and SCORE_UPDATE share one handler that reads the score afresh from the model, so the
 * event's own contents play no part, and without a model the text stays as it is.
 */
#include "game/view/bars/ScoreBar.h"

#include "core/managers/LayoutManager.h"
#include "core/utils/DisplayUtil.h"
#include "core/utils/StringUtil.h"
#include "game/events/GameEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/model/GameModel.h"
#include "platform/event/EventDispatcher.h"

namespace game {

ScoreBar::ScoreBar(const BarServices& services) : services_(services)
{
    txtScore = core::DisplayUtil::createTextFieldFromStyle(core::LayoutManager::askStyle("ScoreBar.txtScore"));
    addChild(txtScore);
    show(0);
    if (auto* d = services_.dispatcher) {
        auto fromModel = [this](platform::Event&) {
            if (services_.gameModel)
                show(services_.gameModel->score());
        };
        d->addEventListener(GameEvent::START_GAME, fromModel, this);
        d->addEventListener(ScoreEvent::SCORE_UPDATE, fromModel, this);
    }
}

// A disposed bar has let go already; the dispatcher may be gone by the time it is freed.
ScoreBar::~ScoreBar()
{
    if (!isDisposed() && services_.dispatcher)
        services_.dispatcher->removeListenersOf(this);
}

void ScoreBar::dispose()
{
    if (isDisposed())
        return;
    // Dropped before the base class disposes the sprite, so no later event can call show on it.
    if (services_.dispatcher)
        services_.dispatcher->removeListenersOf(this);
    platform::Sprite::dispose();
}

void ScoreBar::show(int score)
{
    // The digits are grouped first, then passed as the label's single parameter.
    txtScore->setText(services_.text("score_label", {platform::Value(core::StringUtil::addDigitSeparators(score))}));
}

} // namespace game
