/*
 * Listens on one dispatcher and turns requests into calls on the screen and pop-up managers. The
 * route table drives both ends: its rows supply the event types to listen for, and the handlers
 * look the row up again by type to reach the class name and its registered factory. Alerts are
 * checked against the dialogs already listed; panels are not. A server error that has to wait sits
 * in a single slot until the open alert is removed, then is dispatched again and takes the
 * ordinary alert path. A dialog class must be registered before its request arrives, or the
 * request is only logged.
 */
#include "game/controller/EventsMap.h"
#include "core/service/LogUtil.h"

#include "core/events/PanelEvent.h"
#include "core/events/ScreenEvent.h"
#include "core/events/ServiceErrorEvent.h"
#include "core/managers/PopUpManager.h"
#include "core/managers/ScreensManager.h"
#include "core/utils/DisplayUtil.h"
#include "game/controller/Context.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/events/DialogCallback.h"
#include "game/events/ServerError.h"
#include "platform/anim/Juggler.h"
#include "platform/event/EventDispatcher.h"

#include <stdexcept>

namespace game {

using platform::Value;

const std::vector<EventsMap::Route>& EventsMap::routes()
{
    // The flags after the class name are alert, slide and centred. LEVEL_END_PANEL sets all three
    // to false, so it is a panel request that opens without a transition and off centre; the alert
    // rows set only the first and keep the other defaults.
    static const std::vector<Route> table = {
        {OpenPanelEvent::DEFEAT_BOSS_PANEL, "BeatBossPanel"},
        {OpenPanelEvent::DAILY_BONUS_PANEL, "DailyBonusPanel"},
        {OpenPanelEvent::GIFTS_PANEL, "GiftsPanel"},
        {OpenPanelEvent::RATE_PANEL, "RatePanel"},
        {OpenPanelEvent::PASSED_FRIEND_PANEL, "PassedFriendPanel"},
        {OpenPanelEvent::INVITE_FRIENDS_PANEL, "InviteFriendsPanel"},
        {OpenPanelEvent::LEVEL_COMPLETE_PANEL, "LevelFailedPanel"},
        {OpenPanelEvent::LEVEL_END_PANEL, "LevelEndPanel", false, false, false},
        {OpenPanelEvent::LEVEL_FAILED_PANEL, "LevelFailedPanel"},
        {OpenPanelEvent::LEVEL_START_PANEL, "LevelStartPanel"},
        {OpenPanelEvent::LOCALES_PANEL, "LocalesPanel"},
        {OpenPanelEvent::UNLOCK_ZONE_PANEL, "UnlockZonePanel"},
        {OpenPanelEvent::UNLOCK_BOOSTER_PANEL, "UnlockBoosterPanel"},
        {OpenPanelEvent::PROFILE_PANEL, ""},
        {OpenPanelEvent::TUTORIAL_PANEL, "TutorialPanel"},
        {OpenPanelEvent::CONNECTING_PANEL, "ConnectingPanel"},
        {OpenPanelEvent::CONFIRM_BUY_PANEL, "ConfirmBuyPanel"},
        {OpenPanelEvent::WELCOME_PANEL, "WelcomePanel"},
        {OpenAlertEvent::EXIT_GAME_ALERT, "ExitGameAlert", true},
        {OpenAlertEvent::LEVEL_GOAL_ALERT, "LevelGoalAlert", true},
        {OpenAlertEvent::NO_CURRENCY_ALERT, "NoCurrencyAlert", true},
        {OpenAlertEvent::NO_LIVES_ALERT, "NoLivesAlert", true},
        {OpenAlertEvent::MOVES_BOMB_ALERT, "MovesBombAlert", true},
        {OpenAlertEvent::OUT_OF_MOVES_ALERT, "OutOfMovesAlert", true},
        {OpenAlertEvent::OUT_OF_TIME_ALERT, "OutOfTimeAlert", true},
        {OpenAlertEvent::PAUSED_GAME_ALERT, "PausedGameAlert", true},
        {OpenAlertEvent::OFFLINE_ALERT, "OfflineAlert", true},
        {OpenAlertEvent::SERVER_ERROR_ALERT, "ServerErrorAlert", true},
        {OpenAlertEvent::TIME_BONUS_COINS_ALERT, "TimeBonusAlert", true},
    };
    return table;
}

const EventsMap::Route* EventsMap::findRoute(const std::string& type)
{
    for (const auto& r : routes())
        if (r.type == type)
            return &r;
    return nullptr;
}

EventsMap::EventsMap(platform::EventDispatcher* dispatcher, core::PopUpManager* popUps, core::ScreensManager* screens,
                     platform::Juggler* juggler)
    : dispatcher_(dispatcher), popUps_(popUps), screens_(screens), juggler_(juggler)
{
    // Checked before setListeners, which uses the dispatcher without a test of its own.
    if (!dispatcher_)
        throw std::invalid_argument("EventsManager: Invalid dispatcher");
    setListeners(true);
}

EventsMap::~EventsMap()
{
    // The delayed call, the removal listener on the open alert and the dispatcher's listeners all
    // capture this router, so each has to be detached before it goes. The alert is held weakly and
    // may already be gone.
    if (pendingCall_)
        pendingCall_->cancel();
    if (auto p = waitingFor_.lock())
        p->removeListenersOf(this);
    setListeners(false);
}

// Without a manager of its own the router asks the locator at each use, not once at construction,
// so the answer can change between requests and can be null.
core::PopUpManager* EventsMap::popUps() const { return popUps_ ? popUps_ : Context::popUpManager(); }
core::ScreensManager* EventsMap::screens() const { return screens_ ? screens_ : Context::screensManager(); }

void EventsMap::log(const std::string& line) const
{
    if (debugLog)
        debugLog(line);
    else
        core::LogUtil::debugLine(line);
}

void EventsMap::setListeners(bool add)
{
    if (!add) {
        dispatcher_->removeListenersOf(this);
        return;
    }
    dispatcher_->on<core::ScreenEvent>(core::ScreenEvent::CHANGE_SCREEN, this, [this](core::ScreenEvent& e) {
        if (auto* s = screens())
            s->push(e.screenName.value_or(""), e.initObj, e.fading);
    });
    dispatcher_->on<core::ScreenEvent>(core::ScreenEvent::POP_SCREEN, this, [this](core::ScreenEvent& e) {
        if (auto* s = screens())
            s->pop(e.fading);
    });
    // The alert request goes out on the same dispatcher, so it comes back through the
    // SERVER_ERROR_ALERT route and obeys the same rules for an alert that is already open.
    dispatcher_->addEventListener(
        core::ServiceErrorEvent::SERVICE_CALL_RETRY_FAILURE,
        [this](platform::Event&) {
            OpenAlertEvent request = OpenAlertEvent::serverError({"alert_serverError_service"});
            dispatcher_->dispatchEvent(request);
        },
        this);
    for (const auto& route : routes()) {
        if (route.alert)
            listenForRequests<OpenAlertEvent>(route.type, &EventsMap::onAlertRequest);
        else
            listenForRequests<OpenPanelEvent>(route.type, &EventsMap::onPanelRequest);
    }
}

// A request may come as a plain event of the type; it is then routed as one without data.
template <typename Request>
void EventsMap::listenForRequests(const std::string& type, void (EventsMap::*handler)(Request&))
{
    // Passing this as the owner is what lets removeListenersOf(this) find the listener again.
    dispatcher_->addEventListener(
        type,
        [this, type, handler](platform::Event& e) {
            if (auto* request = dynamic_cast<Request*>(&e)) {
                (this->*handler)(*request);
            } else {
                Request plain(type);
                (this->*handler)(plain);
            }
        },
        this);
}

// Matches by dynamic type, so a panel derived from the registered class counts as that class too.
std::shared_ptr<core::Panel> EventsMap::listed(const DialogClass& cls) const
{
    if (auto* pm = popUps())
        for (const auto& p : pm->panels())
            if (cls.isInstance(p.get()))
                return p;
    return nullptr;
}

void EventsMap::onAlertRequest(OpenAlertEvent& e)
{
    const Route* route = findRoute(e.type());
    auto& classes = classes_;
    auto cls = route ? classes.find(route->className) : classes.end();
    if (cls == classes.end()) {
        log("EventsMap: no alert class for \"" + e.type() + "\"" +
            (route && !route->className.empty() ? " (" + route->className + " is not built)" : ""));
        return;
    }
    // One alert of a class at a time: a repeated request is dropped together with its callback,
    // and only a server error may be kept for later.
    if (auto open = listed(cls->second)) {
        if (e.type() == OpenAlertEvent::SERVER_ERROR_ALERT)
            deferServerError(open, e);
        return;
    }
    auto* pm = popUps();
    if (!pm)
        return;
    // The factory holds copies of the callback and the maker, not the event, so it does not depend
    // on how long the request lives.
    std::function<void()> callback = e.callback;
    const auto make = cls->second.make;
    pm->createPanel(
        [make, callback]() -> platform::spDisplayObject {
            // A dialog that does not implement DialogCallback still opens; the request's callback
            // is then simply not handed on.
            auto panel = make();
            if (auto* holder = dynamic_cast<DialogCallback*>(panel.get()))
                holder->initCallback = callback;
            return panel;
        },
        core::PopUpManager::PANEL_SLIDE_BOTTOM, e.initObj, core::DisplayUtil::toPoint(e.offset), e.centerOnScreen);
}

// A server-error request that meets an open server-error alert is dropped, except when it would
// be lost for good: a fatal error behind a simple one, or any error raised while the open one is
// already closing (the retry raised from its own OK button). Those wait for its removal.
bool EventsMap::deferServerError(const std::shared_ptr<core::Panel>& open, OpenAlertEvent& e)
{
    // The open one is the route's class, made with its own init object.
    const bool fatal = ServerError::fromInit(e.initObj).fatal;
    const bool closing = open->isClosing();
    // With the open alert not closing, a simple error is dropped, and a fatal one waits only if
    // the open alert is simple. Once it is closing, either kind goes on to the slot.
    if (!closing && (!fatal || ServerError::fromInit(open->initObj).fatal))
        return false;
    // There is one slot. A waiting fatal error outranks a later simple one; otherwise the newest
    // wins. Simple, fatal, simple during one closing leaves the fatal error waiting.
    if (pending_ && pending_->fatal && !fatal)
        return true;
    Value data = Value::object();
    data.set("initObj", e.initObj);
    data.set("offset", e.offset);
    data.set("centerOnScreen", e.centerOnScreen);
    pending_ = Pending{data, e.callback, fatal};
    // Only the first deferral against an alert adds the removal listener; later ones just replace
    // the slot's content. The lambda keeps a raw pointer because a shared one, stored in the
    // alert's own listener, would keep the alert alive.
    if (waitingFor_.lock() != open) {
        if (auto old = waitingFor_.lock())
            old->removeListenersOf(this);
        waitingFor_ = open;
        open->addEventListener(
            core::PanelEvent::ON_REMOVE,
            [this, raw = open.get()](platform::Event& ev) {
                if (ev.target() != raw)
                    return;
                waitingFor_.reset();
                // The removed alert is still listed until its removal returns.
                platform::Juggler& j = juggler_ ? *juggler_ : Context::juggler();
                // Raised at once, the request would still find the old alert through listed() and
                // be deferred or dropped again.
                pendingCall_ = j.delayCall(this, 0, [this] { raisePending(); });
            },
            this);
    }
    return true;
}

void EventsMap::raisePending()
{
    pendingCall_.reset();
    if (!pending_)
        return;
    // The slot is emptied before the dispatch, because the request runs through onAlertRequest and
    // may be deferred into it anew. Moving the value out does not clear the optional, hence the
    // explicit reset.
    Pending p = std::move(*pending_);
    pending_.reset();
    OpenAlertEvent request(OpenAlertEvent::SERVER_ERROR_ALERT, p.data, p.callback);
    dispatcher_->dispatchEvent(request);
}

void EventsMap::onPanelRequest(OpenPanelEvent& e)
{
    const Route* route = findRoute(e.type());
    // A route with an empty class name, such as PROFILE_PANEL, ends here without a log line; a
    // named but unregistered class is logged below.
    if (!route || route->className.empty())
        return;
    auto& classes = classes_;
    auto cls = classes.find(route->className);
    if (cls == classes.end()) {
        log("EventsMap: no panel class for \"" + e.type() + "\" (" + route->className + " is not built)");
        return;
    }
    auto* pm = popUps();
    if (!pm)
        return;
    std::function<void()> callback = e.callback;
    const auto make = cls->second.make;
    // Stays empty for a route with slide off, so the manager is given no transition.
    std::optional<core::PanelTransition> transition;
    if (route->slide)
        transition = core::PopUpManager::PANEL_SLIDE_BOTTOM;
    pm->createPanel(
        [make, callback]() -> platform::spDisplayObject {
            auto panel = make();
            if (auto* holder = dynamic_cast<DialogCallback*>(panel.get()))
                holder->initCallback = callback;
            return panel;
        },
        transition, e.initObj, std::nullopt, route->centred);
}

} // namespace game
