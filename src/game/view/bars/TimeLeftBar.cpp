/*
 * Counts a level's seconds down with a timer and passes each value to the text and the game model.
 * The timer's repeat count is the length of the run and its current count the seconds gone, so
 * their difference is the time left. START_GAME loads the length with the clock stopped,
 * GAME_STARTED and RESUME_GAME let it run, PAUSE_GAME and END_GAME stop it. A time booster turns
 * what is left plus the extra seconds into a new run.
 */
#include "game/view/bars/TimeLeftBar.h"

#include "core/managers/LayoutManager.h"
#include "core/utils/DisplayUtil.h"
#include "core/utils/StringUtil.h"
#include "game/events/GameEvent.h"
#include "game/events/HelperEvent.h"
#include "game/model/GameModel.h"
#include "game/model/LevelsModel.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <cmath>

namespace game {

using core::LayoutManager;

// Registers no listeners: the text stays at "-" and the clock at rest until setupListeners is
// called.
TimeLeftBar::TimeLeftBar(const BarServices& services) : services_(services)
{
    support = std::make_shared<platform::Image>(services_.texture("movesBar"));
    LayoutManager::apply(support.get(), "TimeLeftBar.support");
    addChild(support);
    lblTimeLeft = core::DisplayUtil::createTextFieldFromStyle(LayoutManager::askStyle("TimeLeftBar.lblTimeLeft"));
    lblTimeLeft->setText(services_.text("timeLeft_label"));
    addChild(lblTimeLeft);
    txtTimeLeft = core::DisplayUtil::createTextFieldFromStyle(LayoutManager::askStyle("TimeLeftBar.txtTimeLeft"));
    txtTimeLeft->setText("-");
    addChild(txtTimeLeft);
    timer = std::make_unique<platform::Timer>(services_.jug(), 1000, 0, this);
    timer->onTimer([this] { onTick(); });
}

TimeLeftBar::~TimeLeftBar() { setupListeners(false); }

void TimeLeftBar::dispose()
{
    if (isDisposed())
        return;
    setupListeners(false);
    if (timer)
        timer->stop();
    platform::Sprite::dispose();
}

void TimeLeftBar::setupListeners(bool add)
{
    auto* d = services_.dispatcher;
    // A repeated call with the same value does nothing, so no handler is registered twice and the
    // destructor leaves the dispatcher alone after dispose.
    if (!d || add == subscribed_)
        return;
    subscribed_ = add;
    if (!add) {
        d->removeListenersOf(this);
        return;
    }
    d->on<GameEvent>(GameEvent::START_GAME, this, [this](GameEvent& e) { onStartGame(e.level); });
    d->on<GameEvent>(GameEvent::GAME_STARTED, this, [this](GameEvent&) { onGameStarted(); });
    d->on<GameEvent>(GameEvent::PAUSE_GAME, this, [this](GameEvent&) { timer->stop(); });
    d->on<GameEvent>(GameEvent::END_GAME, this, [this](GameEvent&) { timer->stop(); });
    d->on<GameEvent>(GameEvent::RESUME_GAME, this, [this](GameEvent&) { startTimer(); });
    d->on<HelperEvent>(HelperEvent::EXECUTE_HELPER, this,
                       [this](HelperEvent& e) { onExecuteHelper(e.helper.value_or("")); });
}

platform::Point TimeLeftBar::extraTimeReceiver() const
{
    if (!txtTimeLeft || isDisposed())
        return {0, 0};
    return {std::round(txtTimeLeft->x() + txtTimeLeft->width() / 2),
            std::round(txtTimeLeft->y() + txtTimeLeft->height() / 2)};
}

int TimeLeftBar::secondsLeft() const
{
    return std::max(0, timer->repeatCount() - timer->currentCount());
}

void TimeLeftBar::onTick()
{
    // An armed warning sounds at the first tick with 10 seconds or fewer left and is then
    // disarmed: silent at 11, heard at 10, silent again at 9.
    int left = timer->repeatCount() - timer->currentCount();
    if (left < 0) {
        left = 0;
    } else if (left <= WARNING_SECONDS && playWarning_) {
        services_.sound("timeWarning");
        playWarning_ = false;
    }
    txtTimeLeft->setText(core::StringUtil::mmssFormatTime(left));
    if (services_.gameModel)
        services_.gameModel->setTimeLeft(left);
}

// A run of no seconds has nothing to count: the timer would otherwise tick without end.
void TimeLeftBar::startTimer()
{
    if (timer->repeatCount() > 0 && timer->currentCount() < timer->repeatCount())
        timer->start();
}

void TimeLeftBar::onStartGame(int level)
{
    int seconds = 0;
    if (services_.levelsModel)
        if (auto record = services_.levelsModel->getLevel(level))
            seconds = std::max(0, record->time);
    // The reset brings the current count back to 0, so the full new length is left. The onTick
    // call then shows it before the clock runs.
    timer->stop();
    timer->setRepeatCount(seconds);
    timer->reset();
    onTick();
}

void TimeLeftBar::onGameStarted()
{
    // Armed before onTick, which already sounds the warning when a level starts with 10 seconds or
    // fewer.
    playWarning_ = true;
    startTimer();
    onTick();
}

void TimeLeftBar::onExecuteHelper(const std::string& id)
{
    if (id != EXTRA_TIME && id != ADDITIONAL_TIME)
        return;
    services_.sound("addTimeMoves");
    const int extra = services_.helperParams ? services_.helperParams(id).extraTime : 0;
    // Read before the reset wipes the seconds gone. With 45 of 60 seconds used and 20 extra, the
    // new run is 15 + 20 = 35. A run that had reached 0 starts again with just the extra seconds.
    const int left = secondsLeft();
    timer->stop();
    timer->setRepeatCount(left + extra);
    timer->reset();
    startTimer();
    onTick();
}

} // namespace game
