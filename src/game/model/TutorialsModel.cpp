/*
 * Runs the tutorial chain: it loads the steps, waits for triggers, opens one overlay at a time and
 * undoes a step's effects when it ends. A trigger event leads through onTrigger to showTutorial;
 * hideTutorial closes the step and, after a delay, sends a trigger carrying its id, which may
 * start the next one. The running step is held in current_, or in reshowing_ between a resize and
 * its second showing. Boosters made free are remembered in freed_ until their cost is restored.
 * breakTutorial ends the chain without sending the closing trigger.
 */
#include "game/model/TutorialsModel.h"

#include "game/model/GameSettings.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/LayoutManager.h"
#include "core/managers/PopUpManager.h"
#include "core/service/LogUtil.h"
#include "core/utils/ArrayUtil.h"
#include "game/events/TutorialEvent.h"
#include "core/ui/Panel.h"
#include "core/ui/UiSettings.h"
#include "platform/anim/Juggler.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>

namespace game {

bool TutorialsModel::TUTORIALS_ENABLED() { return GameSettings::current().tutorialsEnabled; }

using platform::Value;

// The same levels stand in boosterTutorials(), so a booster tutorial added or moved has to be
// changed in both.
const std::vector<int>& TutorialsModel::BOOSTER_TUTORIALS()
{
    static const std::vector<int> levels = {8, 11, 14, 18, 24, 27, 30, 32, 38, 44};
    return levels;
}

// Each row ties a booster to the step that makes it free and the step whose closing restores its
// cost: moves is free from level8_1_moves until level8_3_added closes. The detonator names one
// step for both. The ids must match the loaded rows exactly, since they are compared as text.
const std::vector<TutorialsModel::BoosterTutorial>& TutorialsModel::boosterTutorials()
{
    static const std::vector<BoosterTutorial> table = {
        {"moves", 8, "level8_1_moves", "level8_3_added"},
        {"addVowel", 11, "level11_1_addVowel", "level11_3_added"},
        {"switch", 14, "level14_1_switch", "level14_2_use"},
        {"wildcardTile", 18, "level18_1_wildcardTile", "level18_3_added"},
        {"removeLocker", 24, "level24_1_removeLocker", "level24_2_explanation"},
        {"bonusTile", 27, "level27_1_bonusTile", "level27_3_added"},
        {"detonator", 30, "level30_1_detonator", "level30_1_detonator"},
        {"time", 32, "level32_1_time", "level32_3_added"},
        {"smash", 38, "level38_1_smash", "level38_3_explanation"},
        {"shuffle", 44, "level44_1_shuffle", "level44_2_explanation"},
    };
    return table;
}

// The delayed calls and the listeners capture this object, so they have to go before it does.
TutorialsModel::~TutorialsModel()
{
    cancel(reshowCall_);
    cancel(closedCall_);
    if (loaded_)
        setListeners(false);
}

platform::Juggler& TutorialsModel::juggler() const
{
    return services_.juggler ? *services_.juggler : core::UiSettings::current().tweens();
}

// Accepts an empty pointer and leaves it empty, so callers need not check whether a call is
// pending.
void TutorialsModel::cancel(platform::DelayedCallPtr& call)
{
    if (call)
        call->cancel();
    call.reset();
}

// All four listeners are registered with this object as owner, which is what lets a single
// removeListenersOf take them away. A listener added without the owner would outlive the model.
void TutorialsModel::setListeners(bool add)
{
    platform::EventDispatcher* d = services_.dispatcher;
    if (!d)
        return;
    if (!add) {
        d->removeListenersOf(this);
        return;
    }
    d->addEventListener(
        TutorialEvent::TRIGGER_TUTORIAL,
        [this](platform::Event& e) {
            // The handler needs the trigger's fields, so an event of another class under the same
            // name is ignored.
            if (auto* t = dynamic_cast<TutorialEvent*>(&e))
                onTrigger(*t);
        },
        this);
    d->addEventListener(TutorialEvent::CLOSE_TUTORIAL, [this](platform::Event&) { hideTutorial(); }, this);
    d->addEventListener(core::ScreenEvent::RESIZE, [this](platform::Event&) { onResize(); }, this);
    d->addEventListener(core::ScreenEvent::CHANGE_SCREEN, [this](platform::Event&) { onScreenChange(); }, this);
}

// Works once: later calls return at once, even if the first one got no list. With tutorials
// disabled it returns before marking itself loaded or listening, so a call after enabling them
// still loads.
void TutorialsModel::loadTutorials(const Value& entries)
{
    if (!TUTORIALS_ENABLED() || loaded_)
        return;
    loaded_ = true;
    setListeners(true);
    steps_.clear();
    if (!entries.isArray())
        return;
    const TutorialStep::LayoutLookup layout = [](const std::string& key) { return core::LayoutManager::ask(key).clone(); };
    for (size_t i = 0; i < entries.length(); ++i) {
        const Value e = entries.get(i);
        // A row of the wrong shape is left out, so its step never shows (nor the ones it leads
        // to): a player meets fewer tutorials rather than an overlay that cannot be closed.
        std::string error;
        auto read = TutorialStep::read(e, layout, error);
        if (!read) {
            const Value id = e.get("id");
            warn("tutorial row " + std::to_string(i) + (id.isString() ? " (" + id.asString() + ")" : std::string()) +
                 " left out: " + error);
            continue;
        }
        auto step = std::make_shared<TutorialVO>();
        step->id = read->id;
        step->type = read->type;
        step->text = read->text;
        step->trigger = read->trigger;
        step->triggerValue = read->triggerValue;
        // The record form the overlay is opened with: the row's own values.
        Value panel = e.get("panel");
        // A panel name is replaced by the layout's entry, and an entry the layout lacks becomes
        // null here.
        if (panel.isString())
            panel = layout(panel.asString());
        step->panel = panel.isUndefined() ? Value::null() : panel;
        const Value bubbles = e.get("bubbles");
        step->bubbles = bubbles.isArray() ? bubbles.clone() : e.get("bubble").clone();
        if (step->bubbles.isUndefined())
            step->bubbles = Value::null();
        // The remaining optional fields are set only when the row has them, so the record tells a
        // field left out from one given its default value.
        if (e.get("bubblesOffset").isObject()) {
            Value p = Value::object();
            p.set("x", static_cast<double>(read->bubblesOffset.x));
            p.set("y", static_cast<double>(read->bubblesOffset.y));
            step->bubblesOffset = p;
        }
        step->bubblesScale = read->bubblesScale;
        if (!read->bubbleOrigin.empty())
            step->bubbleOrigin = read->bubbleOrigin;
        if (e.get("stickToOppositeEdge").isArray())
            step->stickToOppositeEdge = e.get("stickToOppositeEdge").clone();
        step->invisibleBubble = read->invisibleBubble;
        if (!read->animation.empty())
            step->animation = read->animation;
        if (!e.get("arrow").isNullish())
            step->arrow = e.get("arrow").clone();
        step->skipButton = read->skipButton;
        // The typed step is moved away here, so every copy from it has to come before this line.
        step->step = std::make_shared<const TutorialStep>(std::move(*read));
        steps_.push_back(std::move(step));
    }
}

// Goes to the log service when one is set, otherwise to the debug log.
void TutorialsModel::warn(const std::string& line) const
{
    if (services_.log)
        services_.log(line);
    else
        core::LogUtil::debugLine("TutorialsModel: " + line);
}

// An empty id asks whether any step shows. In the short wait after a resize the answer is false,
// because the step is then in reshowing_.
bool TutorialsModel::isTutorialDisplayed(const std::string& id) const
{
    return current_ && (id.empty() || current_->id.value_or("") == id);
}

bool TutorialsModel::isBoosterTutorial(int level)
{
    const auto& l = BOOSTER_TUTORIALS();
    return std::find(l.begin(), l.end(), level) != l.end();
}

// Without a tutorial overlay every touch is allowed; with one, the overlay decides for that stage
// point.
bool TutorialsModel::allowsTouch(platform::Point stagePoint) const
{
    const auto* overlay = dynamic_cast<const TutorialOverlay*>(panel_.get());
    return !overlay || overlay->allowsTouch(stagePoint);
}

// Holds objects weakly, so registering one does not keep it alive. Registering a name again
// replaces its object, and a null object removes the name.
void TutorialsModel::registerOrigin(const std::string& name, platform::DisplayObject* object)
{
    if (object)
        origins_[name] = object->weak_from_this();
    else
        origins_.erase(name);
}

// Gives null for an unknown name, an object that is gone and one that is disposed. The returned
// pointer owns nothing, so use it at once and do not store it.
platform::DisplayObject* TutorialsModel::origin(const std::string& name) const
{
    auto it = origins_.find(name);
    if (it == origins_.end())
        return nullptr;
    auto o = it->second.lock();
    return o && !o->isDisposed() ? o.get() : nullptr;
}

namespace {

// Looks through the direct children before going deeper, so a near match wins over one nested in
// an earlier sibling. Deeper levels are then searched child by child, in order. Hidden children
// are passed over with all they contain, and an object that is no container has no descendants.
platform::DisplayObject* descendantNamed(platform::DisplayObject& parent, const std::string& name)
{
    auto* container = dynamic_cast<platform::DisplayObjectContainer*>(&parent);
    if (!container)
        return nullptr;
    for (int i = 0; i < container->numChildren(); ++i) {
        platform::DisplayObject* child = container->getChildAt(i).get();
        if (child && child->visible() && child->name() == name)
            return child;
    }
    for (int i = 0; i < container->numChildren(); ++i) {
        platform::DisplayObject* child = container->getChildAt(i).get();
        if (child && child->visible())
            if (platform::DisplayObject* found = descendantNamed(*child, name))
                return found;
    }
    return nullptr;
}

} // namespace

// The first part of the path is a registered origin, and each further part is a descendant at any
// depth below the last. For a/b/c it takes origin a, finds b under it, then c under b; a part not
// found ends the search with null.
platform::DisplayObject* TutorialsModel::followed(const std::string& path) const
{
    size_t start = 0;
    size_t end = path.find('/');
    // Without a slash, end is npos and substr takes the whole path, so the origin itself is
    // followed.
    platform::DisplayObject* o = origin(path.substr(0, end));
    while (o && end != std::string::npos) {
        start = end + 1;
        end = path.find('/', start);
        o = descendantNamed(*o, path.substr(start, end == std::string::npos ? std::string::npos : end - start));
    }
    if (!o || !o->stage())
        return nullptr;
    // The search checked only the objects it went through; a hidden parent above the origin, or
    // the origin itself hidden, is caught here.
    for (const platform::DisplayObject* p = o; p; p = p->parent())
        if (!p->visible())
            return nullptr;
    return o;
}

// Steps are tried in row order, so of two rows with the same trigger and value the earlier unseen
// one comes first. A missing trigger compares as an empty text.
void TutorialsModel::onTrigger(const TutorialEvent& e)
{
    const std::string trigger = e.trigger.value_or("");
    for (const auto& step : steps_) {
        if (step->viewed || step->trigger.value_or("") != trigger ||
            !core::ArrayUtil::looseEquals(step->triggerValue, e.triggerValue))
            continue;
        // Only the first match is looked at; it waits for a later trigger while another shows.
        if (!current_)
            showTutorial(step, true);
        return;
    }
}

// With first set, the step also frees its booster, announces the start and plays the panel's
// sound. A second showing after a resize skips these, since they are still in force from the
// first.
void TutorialsModel::showTutorial(const std::shared_ptr<TutorialVO>& step, bool first)
{
    // Set before any event goes out, so a trigger fired from a START_TUTORIAL listener finds a
    // step running and opens no other.
    current_ = step;
    reshowing_.reset();
    const std::string id = step->id.value_or("");
    if (first) {
        for (const auto& b : boosterTutorials())
            if (b.freeStep == id && !freed_.count(b.booster)) {
                // Remembering the booster prevents freeing it twice and tells endEffects whose
                // cost to restore.
                freed_.insert(b.booster);
                if (services_.makeZeroCost)
                    services_.makeZeroCost(b.booster);
            }
        if (services_.dispatcher) {
            TutorialEvent start(TutorialEvent::START_TUTORIAL);
            services_.dispatcher->dispatchEvent(start);
        }
    }
    if (services_.popUps && services_.makeOverlay && step->step) {
        // The factory holds its own copies of the overlay maker and the typed step, so it needs
        // nothing from this model when it runs.
        auto make = [makeOverlay = services_.makeOverlay, typed = step->step] { return makeOverlay(*typed); };
        const core::PopUpManager::Sounds sounds =
            first ? std::vector<std::string>{"tutorialPanel", ""} : std::vector<std::string>{"", ""};
        auto panel = services_.popUps->createPanel(
            [make]() -> platform::spDisplayObject { return make(); },
            core::PopUpManager::PANEL_FADE, step->toObject().clone(), std::nullopt, false, false, nullptr, true, sounds);
        panel_ = panel;
    }
    // From here on onTrigger passes over this step; only a resize shows it again.
    step->viewed = true;
    if (services_.pauseGame)
        services_.pauseGame(false);
}

// Fading suits a step that ends; the immediate removal suits a resize, where the same step soon
// opens again.
void TutorialsModel::closeOverlay(bool fade)
{
    // Taken out of the member first, so a call back into the model while the panel closes finds no
    // overlay to close again.
    auto panel = std::move(panel_);
    panel_.reset();
    if (!panel || panel->isDisposed())
        return;
    if (fade)
        panel->close();
    else if (services_.popUps)
        services_.popUps->removePanel(panel.get());
}

// Restores the boosters tied to this step, or every one still free when all is set, then announces
// the end even if no booster was involved.
void TutorialsModel::endEffects(const std::string& id, bool all)
{
    for (const auto& b : boosterTutorials())
        if ((all || b.restoreStep == id) && freed_.erase(b.booster) && services_.restoreNormalCost)
            services_.restoreNormalCost(b.booster);
    if (services_.dispatcher) {
        TutorialEvent end(TutorialEvent::END_TUTORIAL);
        services_.dispatcher->dispatchEvent(end);
    }
}

void TutorialsModel::hideTutorial()
{
    // A step waiting to be shown again after a resize is closed as if it showed.
    std::shared_ptr<TutorialVO> step = current_ ? current_ : reshowing_;
    if (!step)
        return;
    cancel(reshowCall_);
    reshowing_.reset();
    closeOverlay(true);
    if (services_.resumeGame)
        services_.resumeGame();
    const std::string id = step->id.value_or("");
    // Cleared before END_TUTORIAL goes out, so its listeners see no tutorial and may start
    // another.
    current_.reset();
    endEffects(id, false);
    cancel(closedCall_);
    // The closing trigger carries the id, so a row with trigger TUTORIAL_TRIGGER_TUTORIAL_CLOSED
    // and value level8_1_moves follows that step. Only one such call is pending at a time.
    closedCall_ = juggler().delayCall(this, CLOSED_TRIGGER_DELAY, [this, id] {
        // Emptied before the dispatch: the trigger may open and close another step, and clearing
        // afterwards would drop the call that step had set.
        closedCall_.reset();
        if (!services_.dispatcher)
            return;
        Value data = Value::object();
        data.set("trigger", TUTORIAL_TRIGGER_TUTORIAL_CLOSED);
        data.set("triggerValue", id);
        TutorialEvent e(TutorialEvent::TRIGGER_TUTORIAL, data);
        services_.dispatcher->dispatchEvent(e);
    });
}

// Stops the chain in each of its states: a step showing, a step waiting after a resize, or the
// pause between two steps. The pending closing trigger is cancelled and none is sent, so no next
// step follows.
void TutorialsModel::breakTutorial()
{
    cancel(closedCall_);
    std::shared_ptr<TutorialVO> step = current_ ? current_ : reshowing_;
    cancel(reshowCall_);
    reshowing_.reset();
    if (!step) {
        // A chain broken between its steps still gives back every free booster.
        if (!freed_.empty())
            endEffects("", true);
        return;
    }
    closeOverlay(true);
    if (services_.resumeGame)
        services_.resumeGame();
    current_.reset();
    // Whatever step it stops at, no booster stays free.
    endEffects(step->id.value_or(""), true);
}

// Overlay places depend on the stage size and orientation, so the step is closed and built anew
// after a delay. The game is not resumed and boosters stay free meanwhile. A further resize during
// the wait finds no current step and returns, leaving the first delay running.
void TutorialsModel::onResize()
{
    if (!current_)
        return;
    closeOverlay(false);
    reshowing_ = current_;
    current_.reset();
    cancel(reshowCall_);
    reshowCall_ = juggler().delayCall(this, RESHOW_DELAY, [this] {
        reshowCall_.reset();
        // Taken out of the member before showing. If another step opened during the wait,
        // showTutorial already emptied reshowing_, and the old step is not brought back.
        auto step = std::move(reshowing_);
        reshowing_.reset();
        if (step && !current_)
            showTutorial(step, false);
    });
}

void TutorialsModel::onScreenChange()
{
    // A step belongs to the screen it was shown on; its chain does not follow to the next one.
    breakTutorial();
}

} // namespace game
