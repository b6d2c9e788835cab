/*
 * Builds the row of booster buttons from the helpers model at level start and again on resize,
 * then lets dispatcher events decide which buttons may act. build() fills the lists of buttons,
 * slots and armatures, and clear() empties them together, so a slot pointer lasts only until the
 * next build. A touch runs through onButtonTouch, which tells a tap from a hold by time and ends
 * in useBooster or showTooltip. Listeners and delayed calls carry this bar as their owner, which
 * is how dispose() finds and removes them.
 */
#include "game/view/bars/HelpersBar.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/AnimationsManager.h"
#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/DisplayUtil.h"
#include "core/utils/Random.h"
#include "game/events/DialogRequests.h"
#include "game/events/GameEvent.h"
#include "game/events/HelperEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/events/TutorialEvent.h"
#include "game/model/GameModel.h"
#include "game/model/HelpersModel.h"
#include "game/model/TutorialsModel.h"
#include "game/model/UserModel.h"
#include "game/view/components/BoosterToolTip.h"
#include "platform/anim/Juggler.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/display/Touch.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <cmath>

namespace game {

using core::LayoutManager;
using platform::Value;

namespace {

// Only these ids lock the whole row in onExecuteHelper; any other helper runs without touching the
// buttons.
const char* const kBoardBoosters[] = {HelpersBar::RESHUFFLE_BOARD, HelpersBar::SMASH_TILE, HelpersBar::EXPLODE_BOMBS,
                                      HelpersBar::SWAP_TILES, HelpersBar::REMOVE_LOCKER};
// While one of these steps is showing, a press starts no tooltip timer; a tap still uses the
// booster.
const char* const kTutorialSteps[] = {"level14_1_switch", "level24_1_removeLocker", "level30_1_detonator",
                                      "level38_1_smash", "level44_1_shuffle"};

bool isBoardBooster(const std::string& id)
{
    return std::any_of(std::begin(kBoardBoosters), std::end(kBoardBoosters), [&](const char* b) { return id == b; });
}

} // namespace

HelpersBar::Services HelpersBar::Services::from(const ViewServices& view)
{
    Services s;
    s.bars = BarServices::from(view);
    s.helpers = view.models.helpers;
    s.user = view.models.user;
    s.animations = view.animations;
    s.assets = view.assets;
    s.gameAtlases = view.atlases("game");
    // The model pointer is copied into the lambda, so it does not depend on view outliving this
    // call. Without a tutorials model the answer is false.
    s.tutorialDisplayed = [tutorials = view.models.tutorials](const std::string& step) {
        return tutorials && tutorials->isTutorialDisplayed(step);
    };
    return s;
}

// Only registers listeners: no button exists until START_GAME or a direct call to build().
HelpersBar::HelpersBar(Services services) : s_(std::move(services))
{
    platform::EventDispatcher* d = s_.bars.dispatcher;
    if (!d)
        return;
    // The level number is kept because a later resize builds from it. running_ is cleared before
    // build(), since applyRules() inside it would otherwise keep the row off for a booster left
    // running in the previous level.
    d->on<GameEvent>(GameEvent::START_GAME, this, [this](GameEvent&) {
        levelNo_ = s_.user ? s_.user->currentLevel() : s_.bars.level();
        running_ = false;
        build();
    });
    // The build's own pass over the rules may have run before the model was playing, which leaves
    // every button off. This pass turns on those that qualify.
    d->on<GameEvent>(GameEvent::GAME_STARTED, this, [this](GameEvent&) { applyRules(); });
    // The finale and the level's end: nothing more may be set off.
    d->on<GameEvent>(GameEvent::GAME_COMPLETE, this, [this](GameEvent&) { disableAll(); });
    d->on<GameEvent>(GameEvent::END_GAME, this, [this](GameEvent&) {
        hideTooltip();
        disableAll();
    });
    d->on<HelperEvent>(HelperEvent::EXECUTE_HELPER, this, [this](HelperEvent& e) { onExecuteHelper(e.helper.value_or("")); });
    d->on<HelperEvent>(HelperEvent::COMPLETE_HELPER, this, [this](HelperEvent&) { onCompleteHelper(); });
    // followData_ is set at the end of the first completed build, so stock changes before that are
    // ignored.
    d->on<HelperEvent>(HelperEvent::HELPERS_DATA_CHANGE, this, [this](HelperEvent& e) {
        if (followData_)
            onHelpersDataChange(e.helper.value_or(""));
    });
    d->on<ScoreEvent>(ScoreEvent::LOCKS_LEFT_CHANGE, this, [this](ScoreEvent&) {
        if (followLocks_)
            applyRules();
    });
    d->on<ScoreEvent>(ScoreEvent::BOMBS_LEFT_CHANGE, this, [this](ScoreEvent&) {
        if (followBombs_)
            applyRules();
    });
    // A level number of 0 means no level has started, so there is nothing to lay out again. The
    // tooltip goes first because its place belongs to the old layout.
    d->addEventListener(core::ScreenEvent::RESIZE, [this](platform::Event&) {
        hideTooltip();
        if (levelNo_ != 0)
            build();
    }, this);
}

HelpersBar::~HelpersBar()
{
    if (!isDisposed())
        dispose();
}

// Listeners and delayed calls are removed before the children, so no callback can reach a
// half-emptied bar. The isDisposed() check lets the destructor and an explicit call both lead
// here.
void HelpersBar::dispose()
{
    if (isDisposed())
        return;
    if (auto* d = s_.bars.dispatcher)
        d->removeListenersOf(this);
    s_.bars.jug().removeByOwner(this);
    idleTimer_.reset();
    tooltipTimer_.reset();
    clear();
    if (tooltip_) {
        hideTooltip();
        tooltip_->dispose();
        tooltip_.reset();
    }
    platform::Sprite::dispose();
}

const HelpersBar::Slot* HelpersBar::slot(const std::string& id) const
{
    auto it = std::find_if(slots_.begin(), slots_.end(), [&id](const Slot& s) { return s.helper == id; });
    return it == slots_.end() ? nullptr : &*it;
}

// Matches by object identity, not by name. The pointer goes into slots_ and is invalid once the
// list is cleared or refilled.
HelpersBar::Slot* HelpersBar::slotOf(const core::Button& b)
{
    auto it = std::find_if(slots_.begin(), slots_.end(), [&b](const Slot& s) { return s.button.get() == &b; });
    return it == slots_.end() ? nullptr : &*it;
}

core::spButton HelpersBar::button(const std::string& id) const
{
    const Slot* s = slot(id);
    return s ? s->button : nullptr;
}

std::string HelpersBar::counterText(const std::string& id) const
{
    const Slot* s = slot(id);
    return s ? s->counter->text() : std::string();
}

// Armatures are stopped and handed back to the manager before the buttons that hold their displays
// are removed. followData_ and idleTimerSet_ are deliberately untouched here: the latter is how
// startIdle() tells a rebuild from the first build.
void HelpersBar::clear()
{
    if (idleTimer_)
        idleTimer_->cancel();
    core::AnimationsManager* anims = s_.animations;
    for (auto& a : armatures_) {
        a->stop();
        if (anims)
            anims->disposeArmature(a);
    }
    armatures_.clear();
    for (auto& b : buttons_)
        b->removeFromParent(true);
    buttons_.clear();
    slots_.clear();
    followLocks_ = followBombs_ = false;
}

// The old row is always dropped first, so without a helpers model the bar ends up empty.
void HelpersBar::build()
{
    clear();
    if (!s_.helpers)
        return;
    const std::string prefix = s_.bars.landscape() ? "HelpersBar" : "HelpersBar_Portrait";
    const auto list = s_.helpers->filterByMode(s_.helpers->inGameHelpers(), levelNo_);
    core::AnimationsManager* anims = s_.animations;
    const core::AssetsManager* assets = s_.assets;
    // Animations are used only when the list of atlases is non-empty and all the managers are
    // there; otherwise each booster falls back to its still picture.
    const bool gameAtlas = anims && assets && !s_.gameAtlases.empty() && assets->hasAtlases(s_.gameAtlases);
    auto disabled = std::make_shared<core::ButtonEffect>();
    disabled->saturation = -1;
    // Helpers past the limit get no button: a list of 7 gives 5, in the model's order.
    const size_t n = std::min<size_t>(MAX_BUTTONS, list.size());
    for (size_t i = 0; i < n; ++i) {
        const auto& h = list[i];
        const std::string id = h->id();
        auto b = core::Button::createButton(
            s_.bars.texture(h->amount > 0 ? "bars/helperHolderActive" : "bars/helperHolder"));
        b->setDisabledEffect(disabled);
        b->rawTouch = [this](platform::TouchEvent& e, core::Button& button) { onButtonTouch(e, button); };
        // Measured before any child is added, so the picture is centred on the holder alone.
        const platform::Point size{b->width(), b->height()};
        platform::spArmature armature;
        if (gameAtlas && anims->hasArmature(id + "Anim"))
            armature = anims->createArmature(id + "Anim", "game");
        if (armature) {
            armature->gotoAndStopByFrame("start", 0);
            armature->display()->setTouchable(false);
            armature->display()->setPosition(size.x / 2, size.y / 2);
            b->container()->addChild(armature->display());
            armatures_.push_back(armature);
        } else if (auto texture = s_.bars.texture("helpers/" + id)) {
            // No animation for this booster: its picture stands in the holder.
            auto icon = std::make_shared<platform::Image>(texture);
            icon->setTouchable(false);
            // Rounded to whole units: a holder 80 wide with an icon 51 wide gives 14.5, placed at
            // 15.
            icon->setPosition(std::round((size.x - icon->width()) / 2), std::round((size.y - icon->height()) / 2));
            b->container()->addChild(icon);
        }
        // A stock of 4 still gives 1: a build grants one use per booster, and taps after that take
        // the price or free branch of useBooster().
        const int qnt = h->amount > 0 ? 1 : 0;
        b->setName(id);
        auto counter = core::DisplayUtil::createTextFieldFromStyle(LayoutManager::askStyle("InGameHelper.txtNum"));
        counter->setTouchable(false);
        counter->setText(qnt > 0 ? "1" : "");
        b->container()->addChild(counter);
        // Layout entries count from one, so index 0 reads "HelpersBar.helper1", or
        // "HelpersBar_Portrait.helper1" in portrait.
        LayoutManager::position(b.get(), Value(prefix + ".helper" + std::to_string(i + 1)));
        addChild(b);
        buttons_.push_back(b);
        slots_.push_back({id, qnt, b, counter});
    }
    applyRules();
    followData_ = true;
    if (!armatures_.empty())
        startIdle();
}

bool HelpersBar::active() const
{
    const GameModel* model = s_.bars.gameModel;
    return !running_ && model && model->playing();
}

// Recomputes every button from scratch. The follow flags are set only when the matching booster is
// in the row and its level is reached, so lock and bomb events cost nothing otherwise.
void HelpersBar::applyRules()
{
    followLocks_ = followBombs_ = false;
    const int completed = s_.user ? s_.user->lastCompletedLevel() : 0;
    const GameModel* model = s_.bars.gameModel;
    for (const Slot& slot : slots_) {
        const std::string& id = slot.helper;
        const auto h = s_.helpers ? s_.helpers->getHelper(id) : nullptr;
        bool on = true;
        // minLevel counts completed levels: with 14, a player who completed 13 is refused and one
        // who completed 14 passes. This test comes first, so a booster still locked by level does
        // not follow the board's counts.
        if (h && completed < h->minLevel)
            on = false;
        else if (id == REMOVE_LOCKER) {
            on = model && model->locksLeft() > 0;
            followLocks_ = true;
        } else if (id == EXPLODE_BOMBS) {
            on = model && model->bombsLeft() > 0;
            followBombs_ = true;
        }
        // Never while a board booster runs or outside active play; a rebuild keeps that.
        slot.button->setEnabled(on && active());
    }
}

// Dropping the follow flags also stops lock and bomb events from running the rules again until
// something else calls applyRules().
void HelpersBar::disableAll()
{
    followLocks_ = followBombs_ = false;
    for (auto& b : buttons_)
        b->setEnabled(false);
}

void HelpersBar::onExecuteHelper(const std::string& id)
{
    if (!isBoardBooster(id))
        return;
    running_ = true;
    hideTooltip();
    disableAll();
}

// running_ must be cleared before the rules run, because active() reads it. The rules also pick up
// the lock and bomb counts the booster may have changed.
void HelpersBar::onCompleteHelper()
{
    running_ = false;
    applyRules();
}

// Changes only the holder's picture; the slot's count and the counter text stay as the build and
// the taps left them. A helper without a button is ignored.
void HelpersBar::onHelpersDataChange(const std::string& id)
{
    auto b = button(id);
    const auto h = b && s_.helpers ? s_.helpers->getHelper(id) : nullptr;
    if (h)
        b->setUpSkin(s_.bars.texture(h->amount > 0 ? "bars/helperHolderActive" : "bars/helperHolder"));
}

// The juggler counts in seconds, hence the factor of 1000.
double HelpersBar::now() const { return s_.nowMs ? s_.nowMs() : s_.bars.jug().elapsedTime() * 1000; }

void HelpersBar::onButtonTouch(platform::TouchEvent& e, core::Button& b)
{
    const platform::Touch* touch = e.getTouch(&b);
    Slot* slot = slotOf(b);
    // No touch on this button any more, or a button that is not in the current row: the pending
    // tooltip is cancelled along with the visible one.
    if (!touch || !slot) {
        if (tooltipTimer_)
            tooltipTimer_->cancel();
        hideTooltip();
        return;
    }
    const std::string id = slot->helper;
    if (touch->phase == platform::TouchPhase::Began) {
        touchStart_ = now();
        const auto& shown = s_.tutorialDisplayed;
        const bool tutorial = shown && std::any_of(std::begin(kTutorialSteps), std::end(kTutorialSteps),
                                                   [&shown](const char* step) { return shown(step); });
        if (!tutorial) {
            if (tooltipTimer_)
                tooltipTimer_->cancel();
            const platform::Point at{touch->globalX, touch->globalY};
            // The id and the press position are captured by value, since the slot and the touch
            // may be gone when the delay ends. Disabled buttons get a tooltip too; isEnabled() is
            // asked only on release.
            tooltipTimer_ = s_.bars.jug().delayCall(this, BoosterToolTip::TOOLTIP_DELAY_TIME,
                                                    [this, id, at] { showTooltip(id, at); });
        }
    } else if (touch->phase == platform::TouchPhase::Ended) {
        if (tooltipTimer_)
            tooltipTimer_->cancel();
        hideTooltip();
        // The tap limit equals the tooltip delay, so one press cannot both explain and use a
        // booster. With a delay of 0.5 seconds, a release after 400 ms counts as a tap and one
        // after 500 ms does not.
        if (now() - touchStart_ < BoosterToolTip::TOOLTIP_DELAY_TIME * 1000 && b.isEnabled())
            useBooster(*slot);
    }
}

void HelpersBar::useBooster(Slot& slot)
{
    // A tap that slipped in after the booster started or the level stopped sets nothing off.
    if (!active() || !s_.helpers)
        return;
    // Copied because the calls below may raise events that rebuild the row and invalidate slot.
    const std::string id = slot.helper;
    const auto h = s_.helpers->getHelper(id);
    if (!h)
        return;
    s_.bars.sound("boosterSelect");
    // The count and its text are updated before the model is called, so slot is not needed
    // afterwards.
    if (slot.qnt > 0) {
        --slot.qnt;
        slot.counter->setText(slot.qnt > 0 ? std::to_string(slot.qnt) : "");
        s_.helpers->useHelper(id, 1);
    } else if (h->cost > 0) {
        Value data = Value::object();
        data.set("initObj", ConfirmBuyRequest{id, h->cost, h->currency}.toInit());
        // The booster is used only if the panel runs this callback. It captures the model and the
        // id but not the bar, so it does not need the bar to be alive by then.
        OpenPanelEvent request(OpenPanelEvent::CONFIRM_BUY_PANEL, data, [id, helpers = s_.helpers] {
            if (helpers)
                helpers->useHelper(id);
        });
        if (auto* d = s_.bars.dispatcher)
            d->dispatchEvent(request);
    } else {
        s_.helpers->useHelper(id, 0);
    }
    // Sent in all three cases, even when a purchase has only been requested.
    if (auto* d = s_.bars.dispatcher) {
        TutorialEvent close(TutorialEvent::CLOSE_TUTORIAL);
        d->dispatchEvent(close);
    }
}

// Uses the same level test as applyRules(). The text names the level to reach, not the one to
// complete: a minLevel of 13 shows 14.
std::string HelpersBar::tooltipText(const std::string& id) const
{
    const auto h = s_.helpers ? s_.helpers->getHelper(id) : nullptr;
    const int completed = s_.user ? s_.user->lastCompletedLevel() : 0;
    if (h && completed < h->minLevel)
        return s_.bars.text("tooltip_unlockHelper", {Value(h->minLevel + 1)});
    return s_.bars.text("helper_" + id + "_descr");
}

void HelpersBar::showTooltip(const std::string& id, platform::Point at)
{
    const std::string text = tooltipText(id);
    if (!tooltip_) {
        core::Scale9Texture skin{s_.bars.texture("toolTip"), platform::Rectangle(6, 6, 26, 26)};
        tooltip_ = std::make_shared<core::ToolTip>(text, LayoutManager::askStyle("ToolTip.txtBody").toObject(), 0, 10,
                                                   skin.texture ? std::optional(skin) : std::nullopt);
        tooltip_->setTouchable(false);
    } else {
        tooltip_->setText(text);
        // Lifts the limit a longer text may have left, so that the new text is measured at its
        // natural width.
        tooltip_->setFixedWidth(0);
    }
    tooltip_->update();
    // Measured first and capped second: 310 becomes 250, while 180 stays as it is.
    if (tooltip_->width() > TOOLTIP_WIDTH) {
        tooltip_->setFixedWidth(TOOLTIP_WIDTH);
        tooltip_->update();
    }
    // The current screen is preferred, then the stage. With neither, the tooltip is prepared but
    // not shown.
    platform::DisplayObjectContainer* screen = s_.bars.currentScreen ? s_.bars.currentScreen() : nullptr;
    if (!screen)
        screen = stage() ? static_cast<platform::DisplayObjectContainer*>(stage()) : nullptr;
    if (!screen)
        return;
    screen->addChild(tooltip_);
    core::AlignUtil::placeAround(platform::Rectangle(at.x, at.y, 10, 10), tooltip_.get(), {100, 100});
}

void HelpersBar::hideTooltip()
{
    if (tooltip_ && tooltip_->parent())
        tooltip_->removeFromParent();
}

void HelpersBar::startIdle()
{
    // A rebuild (a rotation) plays one at once; the first build waits.
    if (idleTimerSet_)
        playRandomIdle();
    scheduleIdle();
}

// Each call books the next one, so the chain runs until clear() or dispose() stops it. Cancelling
// first keeps a single chain. A random value of 0.5 gives 13000 + 2500 = 15500 ms.
void HelpersBar::scheduleIdle()
{
    if (idleTimer_)
        idleTimer_->cancel();
    idleTimerSet_ = true;
    const double ms = IDLE_MIN_MS + core::Random::next() * IDLE_SPREAD_MS;
    idleTimer_ = s_.bars.jug().delayCall(this, ms / 1000, [this] {
        playRandomIdle();
        scheduleIdle();
    });
}

void HelpersBar::playRandomIdle()
{
    if (armatures_.empty())
        return;
    // With 3 armatures, 0.7 gives 2.1 and so index 2. The min keeps the index in range even if the
    // product reaches the size.
    const size_t i = std::min(armatures_.size() - 1, static_cast<size_t>(core::Random::next() * armatures_.size()));
    armatures_[i]->play("start", 1);
}

} // namespace game
