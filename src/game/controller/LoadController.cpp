#include "game/controller/LoadController.h"

#include "game/model/GameSettings.h"

#include "core/managers/LayoutManager.h"
#include "core/managers/MobileStorageManager.h"
#include "core/managers/StorageManager.h"
#include "core/service/LogUtil.h"
#include "core/service/AsyncToken.h"
#include "core/service/RemoteService.h"
#include "core/service/ServerQueue.h"
#include "game/controller/CallsMap.h"
#include "game/controller/Context.h"
#include "game/controller/GameData.h"
#include "game/controller/InitGameReply.h"
#include "game/controller/SetupMap.h"
#include "game/controller/SoundsMap.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/UserEvent.h"
#include "game/model/FriendsModel.h"
#include "game/model/LevelsModel.h"
#include "game/model/LivesModel.h"
#include "game/model/ProfileModel.h"
#include "game/model/ServerCalls.h"
#include "game/model/UserModel.h"
#include "platform/anim/Juggler.h"
#include "platform/value/Json.h"

#include <cmath>

namespace game {

const std::string& LoadController::LOADING_POLICY() { return GameSettings::current().loadingPolicy; }

using platform::Value;

namespace {

// Calls a hook if it is set. An empty std::function would throw when called, so the optional
// services go through here or are tested by hand.
void run(const std::function<void()>& f)
{
    if (f)
        f();
}

template <typename F, typename... A>
void run(const F& f, A&&... args)
{
    if (f)
        f(std::forward<A>(args)...);
}

// With no player the request carries an explicit null in place of a record.
Value userRecord(const UserModel* user)
{
    if (!user || !user->user())
        return Value(nullptr);
    return user->user()->toObject();
}

} // namespace

// The services stay empty until ensureServices fetches them. With the other constructor the given
// set is kept and the context is not asked for one.
LoadController::LoadController() : fromContext_(true) {}
LoadController::LoadController(LoadServices services) : s_(std::move(services)) {}

LoadController::~LoadController()
{
    *alive_ = false;
    // The ping timer goes first, then whatever else the juggler holds for this owner, so that
    // nothing on it can call into a destroyed controller.
    pingTimer_.reset();
    if (auto* j = juggler())
        j->removeByOwner(this);
}

// A given juggler wins. The context is asked just when it exists, which lets the destructor run
// without one; callers must be ready for null.
platform::Juggler* LoadController::juggler() const
{
    if (s_.juggler)
        return s_.juggler;
    return fromContext_ && Context::hasInstance() ? &Context::juggler() : nullptr;
}

void LoadController::withFlushingSuspended(core::StorageManager* storage, const std::function<void()>& work)
{
    if (!storage) {
        work();
        return;
    }
    // Restores the former state on leaving the scope, even when the work throws. Since it restores
    // the old value and not false, a nested call cannot switch flushing back on too early: it
    // finds true and leaves true.
    struct Resume {
        core::StorageManager& s;
        bool was;
        ~Resume() { s.setFlushingSuspended(was); }
    } resume{*storage, storage->isFlushingSuspended()};
    storage->setFlushingSuspended(true);
    work();
}

// Fetches the context's services once, at the first call. Both initLoadingChain and applyGameData
// come through here, so game data can also be applied without the chain having run.
void LoadController::ensureServices()
{
    if (fromContext_ && !started_)
        s_ = LoadServices::fromContext();
    started_ = true;
}

void LoadController::initLoadingChain()
{
    ensureServices();
    loadStartAssets();
}

void LoadController::loadStartAssets()
{
    // The start screen is shown and the app started before the larger second batch of atlases is
    // requested, so its progress has a screen to appear on.
    auto afterStartup = [this] {
        run(s_.createScreens);
        run(s_.changeScreen, std::string("startScreen"));
        run(s_.startApp);
        LoadServices::Atlases phase2;
        if (s_.atlases) {
            for (const char* group : {"common", "character"}) {
                auto list = s_.atlases(group);
                phase2.insert(phase2.end(), list.begin(), list.end());
            }
            // Under this policy the level atlases join the same batch; otherwise they are left out
            // here.
            if (LOADING_POLICY() == ONE_TIME_LOADING) {
                auto list = s_.atlases("game");
                phase2.insert(phase2.end(), list.begin(), list.end());
            }
        }
        // Any value moves the progress, but just a report of 1 goes on to the game data: 0.5
        // updates the bar and nothing more. A loader has to end with 1, once, or the next step is
        // missed or repeated.
        auto progress = guarded([this](double r) {
            run(s_.updateProgress, r);
            if (r == 1) {
                run(s_.onCommonAtlasLoaded);
                onAssetsLoadingComplete();
            }
        });
        if (s_.loadAtlases)
            s_.loadAtlases(phase2, progress);
        else
            progress(1.0);
    };
    auto startup = guarded([afterStartup](double r) {
        if (r == 1)
            afterStartup();
    });
    // Without an atlas loader the step counts as finished at once, and the chain still runs
    // through.
    if (s_.loadAtlases)
        s_.loadAtlases(s_.atlases ? s_.atlases("startup") : LoadServices::Atlases{}, startup);
    else
        startup(1.0);
}

void LoadController::onAssetsLoadingComplete() { loadGameData(); }

void LoadController::loadGameData()
{
    // Game data is applied once per controller; a later pass through the chain goes straight to
    // the user.
    if (gameDataLoaded_) {
        initUser();
        return;
    }
    loadPackagedGameData();
}

void LoadController::loadPackagedGameData()
{
    // One handler for three failures: no file loader, a file that cannot be read, and bytes that
    // GameData refuses.
    auto fail = guarded([this] { raiseFatal("alert_serverError_gameData"); });
    if (!s_.loadFile) {
        fail();
        return;
    }
    s_.loadFile(
        SetupMap::dataFile(), true,
        guarded([this, fail](const std::string& body) {
            auto data = GameData::decode(platform::Bytes(body.begin(), body.end()));
            if (!data) {
                fail();
                return;
            }
            onGameData(data->sections);
        }),
        fail);
}

// Without a dispatcher no alert is raised, and onClose is not called.
void LoadController::raiseAlert(const ServerError& error, std::function<void()> onClose)
{
    if (!s_.dispatcher)
        return;
    OpenAlertEvent e = OpenAlertEvent::serverError(error, std::move(onClose));
    s_.dispatcher->dispatchEvent(e);
}

void LoadController::raiseFatal(const std::string& textKey)
{
    raiseAlert({textKey, true});
}

Value LoadController::decodeGameData(const platform::Bytes& bytes)
{
    auto data = GameData::decode(bytes);
    return data ? data->sections : Value();
}

void LoadController::onGameData(const Value& decoded)
{
    applyGameData(decoded);
    run(s_.loadSounds);
    initUser();
}

// Hands the sections to their users from a deep copy, so the caller's value stays as it was.
// Locales go before the language is chosen, and CONFIG is registered before the levels, locks and
// chests are loaded.
void LoadController::applyGameData(const Value& decoded)
{
    ensureServices();
    const Value data = GameData::copyOf(decoded);
    run(s_.loadLocales, data.get("LOCALES"));
    const std::string locale =
        s_.user && !s_.user->locale().empty() ? s_.user->locale() : SetupMap::DEFAULT_LOCALE;
    run(s_.setLanguage, locale);
    run(s_.addAnimations, data.get("ANIMATIONS"));
    run(s_.setLayout, data.get("LAYOUT"));
    // Kept as a member as well, because the online ping reads its period from it once the user has
    // loaded.
    config_ = data.get("CONFIG");
    run(s_.registerConfig, config_);
    if (s_.levels) {
        s_.levels->loadLevels(data.get("LEVELS"));
        s_.levels->loadLocks(data.get("LOCKS"));
        s_.levels->loadChests(data.get("CHESTS"));
    }
    run(s_.loadHelpers, data.get("HELPERS"));
    run(s_.loadTutorials, data.get("TUTORIALS"));
    run(s_.setTooltipStyle, data.get("LAYOUT"));
    run(s_.setDailyBonusTables, data.get("DAILY_BONUS"));
    run(s_.setSoundsCatalog, data.get("SOUNDS"));
    run(s_.setAlphabets, data.get("ALPHABETS"));
    run(s_.setSelectedLetters, data.get("SELECTED_LETTERS"));
    // Set after the last section is handed out, since loadGameData takes it as leave to skip the
    // file.
    gameDataLoaded_ = true;
    watchStorage();
}

void LoadController::watchStorage()
{
    // Just the mobile storage manager has a problem handler; with another storage, or none, there
    // is nothing to watch.
    auto* storage = dynamic_cast<core::MobileStorageManager*>(s_.storage);
    if (!storage)
        return;
    storage->setProblemHandler(guarded([this](const std::string& problem, const std::string& detail) {
        // The log record is written before the early return below, so a restored problem is logged
        // although the player sees no alert.
        Value record = Value::object();
        record.set("type", "Storage Error");
        record.set("problem", problem);
        record.set("error", detail);
        core::LogUtil::logRemotely(record, s_.user && s_.user->userId() ? *s_.user->userId() : std::string(),
                                   Context::isMobile());
        // The player's own account logs in again and brings their progress: nothing to tell.
        if (!s_.dispatcher || problem == core::MobileStorageManager::PROBLEM_RESTORED)
            return;
        // A problem that is neither a failing save nor data kept aside is reported as a read
        // error.
        const char* text = problem == core::MobileStorageManager::PROBLEM_SAVE_FAILING ? STORAGE_SAVE_ERROR
                           : problem == core::MobileStorageManager::PROBLEM_KEPT_ASIDE  ? STORAGE_RESET_ERROR
                                                                                       : STORAGE_READ_ERROR;
        raiseAlert({text});
    }));
}

// Starts the load of the player's state. An unidentified player leaves early: no queue, no server
// call, no promotions.
void LoadController::initUser()
{
    run(s_.updateProgress, 1.0);
    run(s_.loadDictionary, s_.user && !s_.user->locale().empty() ? s_.user->locale() : SetupMap::DEFAULT_LOCALE);
    const bool unidentified = s_.isUnidentified && s_.isUnidentified();
    if (unidentified) {
        onUserDataDisk();
        return;
    }
    // The stored calls are read back first and the user data is requested in the callback, so the
    // queue is restored before initGame goes out.
    if (s_.queue)
        s_.queue->loadCallsFromDisk(guarded([this] { loadUserData(); }));
    else
        loadUserData();
    // Does not wait for the user data, so either reply may arrive first. The flag spares a
    // repeated request once one has succeeded.
    if (s_.isFBConnected && s_.isFBConnected() && !FBDataLoaded_)
        loadFBData();
    loadCrossPromotion();
    loadNoLivesPromotion();
}

void LoadController::loadUserData()
{
    // A service anew for each load: it goes to the gateway of this run's login reply.
    initService_.reset();
    auto token = ServerCalls::initGame(initService_, userRecord(s_.user));
    core::AsyncToken::watch(
        token, guarded([this](const Value& reply) { onUserData(reply); }),
        guarded([this](const Value& fault) { onUserDataDisk(fault); }));
}

void LoadController::onUserData(const Value& replyValue)
{
    InitGameReply reply = InitGameReply::from(replyValue);
    const bool connected = s_.isFBConnected && s_.isFBConnected();
    // The sections load one after another with flushing suspended, so a storage flush cannot catch
    // a state in which some models are new and others old.
    withFlushingSuspended(s_.storage, [&] {
        if (s_.user)
            s_.user->loadUserData(reply.userData);
        if (connected && s_.friends)
            s_.friends->loadGameFriends(reply.friends);
        run(s_.loadUserHelpers, reply.helpers);
        if (s_.lives)
            s_.lives->loadLives(reply.lives);
        run(s_.loadDailyBonus, reply.dailyBonus);
        if (s_.profile)
            s_.profile->loadProfile(reply.profile);
        if (s_.calls)
            s_.calls->sendStatsEvents();
        // Sent after all sections are loaded and before the controls are given, so listeners find
        // the models filled.
        if (s_.dispatcher) {
            UserEvent e(UserEvent::USER_LOADED);
            s_.dispatcher->dispatchEvent(e);
        }
        giveControls();
        if (s_.user)
            s_.user->setAreAssetsLoaded(true);
        pingOnlineUser();
        startPingTimer();
    });
}

// Fallback when the server call faults; the fault itself is not read. Friends and the daily bonus
// are not loaded from the record, and no online ping starts.
void LoadController::onUserDataDisk(const Value&)
{
    if (s_.isUnidentified && s_.isUnidentified())
        return;
    withFlushingSuspended(s_.storage, [&] {
        // Without a storage an empty object stands in, so the models are loaded with absent
        // sections.
        const Value record = s_.storage ? s_.storage->getUserData() : Value::object();
        if (s_.user)
            s_.user->loadUserData(record.get("userData"));
        run(s_.loadUserHelpers, record.get("helpers"));
        if (s_.lives)
            s_.lives->loadLives(record.get("lives"));
        if (s_.profile)
            s_.profile->loadProfile(record.get("profile"));
    });
    if (s_.dispatcher) {
        UserEvent e(UserEvent::USER_LOADED);
        s_.dispatcher->dispatchEvent(e);
    }
    giveControls();
}

void LoadController::giveControls()
{
    // A level in progress is not interrupted. Returning here also leaves the new-player flags and
    // the launch choice untouched.
    if (s_.currentScreen && s_.currentScreen() == "gameScreen")
        return;
    const bool isNew = !s_.user || s_.user->maxCompletedLevel() == 0;
    if (s_.user)
        s_.user->setIsNew(isNew);
    if (s_.run)
        s_.run->FIRST_RUN = isNew;
    // A missing connection hook counts as not connected, a missing network hook as online. For a
    // connected player with no level won, the first call shows the buttons and a second one in the
    // same run moves to the map.
    const bool connected = s_.isFBConnected && s_.isFBConnected();
    const bool online = !s_.isOnline || s_.isOnline();
    const bool launch = !choiceMade_;
    choiceMade_ = true;
    // At launch a player who has won no level yet stays on the start screen: dropping them into
    // level 1 every time would keep the start screen, and its log-out, out of reach for good.
    // A login asked for in this run (Connect) still moves straight on.
    if ((connected || !online) && !(launch && isNew))
        run(s_.moveToMap);
    else
        run(s_.showButtons);
    // Started without a network: say so once, over whatever screen the player lands on.
    if (!online && launch && s_.dispatcher && !(s_.currentScreen && s_.currentScreen() == "gameScreen")) {
        OpenAlertEvent e(OpenAlertEvent::OFFLINE_ALERT);
        s_.dispatcher->dispatchEvent(e);
    }
}

void LoadController::pingOnlineUser()
{
    if (!s_.calls)
        return;
    s_.calls->addStatsEvent(ONLINE_USERS_STAT, Value::object(), CallsMap::USER_STATS_CATEGORY);
    s_.calls->sendStatsEvents();
}

// A running timer is kept, so loading the user again does not restart the period.
void LoadController::startPingTimer()
{
    if (!isPinging())
        startOnlinePing(config_, [this] { pingOnlineUser(); });
}

bool LoadController::startOnlinePing(const Value& config, std::function<void()> send)
{
    // The old timer is dropped before the checks, so a false return means that no ping is running.
    pingTimer_.reset();
    platform::Juggler* j = juggler();
    if (!j)
        return false;
    const Value period = config.get("ONLINE_USER_PING");
    if (!(period.isInt() || period.isDouble()))
        return false;
    const double seconds = period.toNumber();
    // A zero, negative or NaN period would fire every frame.
    if (!(seconds > 0) || !std::isfinite(seconds))
        return false;
    // CONFIG gives seconds and the timer takes milliseconds: a period of 60 becomes 60000.
    pingTimer_ = std::make_unique<platform::Timer>(*j, seconds * 1000, 0, this);
    pingTimer_->onTimer(std::move(send));
    pingTimer_->start();
    return true;
}

void LoadController::loadFBData()
{
    if (!(s_.isFBConnected && s_.isFBConnected()) || !s_.calls)
        return;
    s_.calls->getFBData(guarded([this](const std::string& body) {
        Value v;
        try {
            v = platform::parseJson(body);
        } catch (const std::exception&) {
            return;
        }
        if (!v.isObject())
            return;
        run(s_.registerFacebookFriends, v.get("userQuery").get("inviteFriends"));
        run(s_.registerMessages, v.get("appQuery").get("appRequests"));
        // Set just after a usable reply. A body that does not parse, or is no object, leaves it
        // false, and the next initUser asks again.
        FBDataLoaded_ = true;
    }));
}

} // namespace game
