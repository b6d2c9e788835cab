/*
 * Carries a social login from the bridge's report to a player signed in under the social account.
 * login() and completeLogin() lead to a profile request, its answer goes to doLogin(), and a
 * registered guest is merged before onMergeCompleted() stores the token, announces the login and
 * reloads. Failures pass through onLoggedFailed() into onLoggedOut(), the same clean-up a real
 * logout gets. profileRequest_ and merging_ tell what is still awaited, and explicitLogin_ decides
 * how that clean-up ends.
 */
#include "game/controller/SocialLogin.h"

#include "core/managers/StorageManager.h"
#include "core/service/LogUtil.h"
#include "game/controller/Context.h"
#include "game/controller/LoadController.h"
#include "game/controller/MobileCallsMap.h"
#include "game/controller/MobileLoadController.h"
#include "game/controller/SetupMap.h"
#include "game/events/UserEvent.h"
#include "game/model/FriendsModel.h"
#include "game/model/UserModel.h"
#include "platform/device/SocialBridge.h"
#include "platform/value/Json.h"

namespace game {

using platform::Value;

namespace {

void announce(const char* type, const char* reason = nullptr)
{
    auto* d = Context::dispatcher();
    if (!d)
        return;
    // Without a reason the event's data is an empty object, so a listener finds no "reason" in it.
    Value data = Value::object();
    if (reason)
        data.set("reason", reason);
    UserEvent e(type, data);
    d->dispatchEvent(e);
}

void logRemote(Value record)
{
    // The record goes out with an empty user id when there is no user model or it has no id yet.
    const UserModel* user = Context::userModel();
    core::LogUtil::logRemotely(record, user && user->userId() ? *user->userId() : std::string(), Context::isMobile());
}

// "mergeStatus" as a number or as the text of one; 0 when the reply is not JSON or has none.
int mergeStatusOf(const std::string& text)
{
    Value v;
    try {
        v = platform::parseJson(text);
    } catch (const std::exception&) {
        return 0;
    }
    const Value s = v.get("mergeStatus");
    if (s.isNumber())
        return s.toInt32();
    if (s.isString()) {
        try {
            // stoi stops at the first character that is no digit, so the whole text has to be used
            // up: "700" gives 700, while "700x" uses 3 of 4 characters and gives 0. Text without a
            // number, or one too large for an int, throws and also ends as 0.
            size_t used = 0;
            const int n = std::stoi(s.toString(), &used);
            return used == s.toString().size() ? n : 0;
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

} // namespace

SocialLogin::SocialLogin(platform::SocialBridge& bridge, const RunSettings& run, const BuildKeys& keys)
    : bridge_(bridge), run_(run), keys_(keys)
{
    // The handlers capture this, so they may stay with the bridge only as long as this object
    // lives; the destructor replaces them with an empty set.
    platform::SocialBridge::Reports reports;
    reports.login = [this] { onLoggedIn(); };
    reports.profile = [this](int id, const platform::SocialProfile& p) { onProfile(id, p); };
    reports.requestFailed = [this](int id) {
        // Only the answer to the profile request counts; any other request is not the login's.
        if (id != profileRequest_ || id == 0)
            return;
        // Cleared before the failure is announced, so that a listener asking busy() no longer sees
        // a pending request.
        profileRequest_ = 0;
        onLoggedFailed(PROFILE_FAILED);
    };
    reports.loginFailed = [this] { onLoggedFailed(REFUSED); };
    reports.loginCancelled = [this] { onLoggedFailed(CANCELLED); };
    reports.logout = [this](bool) { onLoggedOut(); };
    reports.publishPermissions = [](bool granted) {
        if (MobileCallsMap* calls = Context::mobileCallsMap()) {
            calls->hasPublishPermissions = granted;
            if (granted)
                calls->executePendingOGCalls();
        }
    };
    // The invitation and gift dialogs report how they ended; nothing waits for it.
    reports.dialog = [](int, platform::SocialBridge::DialogOutcome) {};
    bridge_.setReports(std::move(reports));
}

SocialLogin::~SocialLogin()
{
    bridge_.setReports({});
}

// The presence of the machine's restore hook is the whole test: a machine that sets one needs the
// token kept in the account record.
bool SocialLogin::keepsLoginForBridge() { return static_cast<bool>(Context::machine().restoreSocialSession); }

void SocialLogin::keepLogin(const std::string& token)
{
    core::StorageManager* storage = Context::storageManager();
    if (!keepsLoginForBridge() || !storage)
        return;
    Value record = storage->getUserData();
    if (token.empty())
        record.remove(KEPT_TOKEN);
    else
        record.set(KEPT_TOKEN, token);
    storage->flushData();
}

void SocialLogin::start()
{
    // The restore hook has to run before the bridge starts, as the bridge is asked for a held
    // login right afterwards. It gets the active user and whether a non-empty token was kept, not
    // the token itself.
    const Context::Machine& machine = Context::machine();
    if (machine.restoreSocialSession)
        if (core::StorageManager* storage = Context::storageManager()) {
            const Value kept = storage->getUserData().get(KEPT_TOKEN);
            machine.restoreSocialSession(storage->activeUser(), kept.isString() && !kept.toString().empty());
        }
    bridge_.start(keys_.facebookAppId);
    // Only the token is taken over here; the profile request for a held login is left to
    // completeLogin().
    if (bridge_.isAuthenticated())
        if (UserModel* user = Context::userModel())
            user->setToken(bridge_.accessToken());
}

void SocialLogin::login()
{
    // Marks the login as the player's own wish, so if it fails onLoggedOut() announces USER_LOGOUT
    // instead of quietly loading again.
    explicitLogin_ = true;
    if (bridge_.isAuthenticated())
        onLoggedIn();
    else
        bridge_.login(run_.FACEBOOK_PERMISSIONS);
}

void SocialLogin::logout()
{
    explicitLogin_ = true;
    bridge_.logout();
}

void SocialLogin::completeLogin()
{
    // busy() keeps a second profile request from starting while an answer or a merge is still
    // awaited. explicitLogin_ is left as it is, since the player did not ask for this login.
    if (bridge_.isAuthenticated() && !Context::isFBConnected() && !busy())
        onLoggedIn();
}

void SocialLogin::onLoggedIn()
{
    // A new request replaces the awaited id, so an answer that carries an earlier one is dropped
    // by onProfile().
    profileRequest_ = bridge_.requestProfile();
}

void SocialLogin::onProfile(int requestId, const platform::SocialProfile& profile)
{
    // 0 means that nothing is awaited; without the second test an answer with id 0 would match an
    // idle state.
    if (requestId != profileRequest_ || requestId == 0)
        return;
    profileRequest_ = 0;
    if (profile.id.empty()) {
        onLoggedFailed(PROFILE_FAILED);
        return;
    }
    doLogin(profile.id, bridge_.accessToken().value_or(""));
}

void SocialLogin::doLogin(const std::string& socialId, const std::string& token)
{
    UserModel* user = Context::userModel();
    if (!user)
        return;
    // Read before setFacebookId() changes the identity: it is the account to merge from and the
    // one to return to if the merge fails.
    const std::string before = user->userId().value_or("");
    // A merge needs a registered guest with a real id of its own. A guest "55" logging in as "90"
    // is merged; an id equal to the social one, an empty id or the unidentified account is not.
    const bool guest = Context::isRegisteredGuest() && !before.empty() && before != socialId &&
                       before != Context::UNIDENTIFIED_ACCOUNT;
    user->setFacebookId(socialId);
    user->setToken(token);
    MobileCallsMap* calls = Context::mobileCallsMap();
    if (!guest || !calls) {
        // Nothing to merge: a ready-made reply with MERGE_OK's 700 takes the ordinary success path
        // without a server call.
        onMergeCompleted("{\"mergeStatus\": 700}", before);
        return;
    }
    // Set before the call because both callbacks clear it; set afterwards, it would stay true if
    // the answer came during the call.
    merging_ = true;
    calls->mergeGuestToFB(
        before, [this, before](const std::string& text) { onMergeCompleted(text, before); },
        [this, before] { onMergeFailed(before); });
}

void SocialLogin::onMergeCompleted(const std::string& text, const std::string& guestId)
{
    merging_ = false;
    const int status = mergeStatusOf(text);
    if (status == MERGE_OK) {
        if (UserModel* user = Context::userModel())
            keepLogin(user->token().value_or(""));
        // From here on the login counts as settled, so a later logout report that the player did
        // not ask for takes the quiet branch of onLoggedOut().
        explicitLogin_ = false;
        announce(UserEvent::USER_LOGIN);
        loginAsUser();
        return;
    }
    Value record = Value::object();
    record.set("type", "Merge Error");
    record.set("status", status);
    logRemote(record);
    // The guest's identity goes back first, so the failure event's listeners and the clean-up in
    // onLoggedOut() already work with it.
    restoreGuest(guestId);
    onLoggedFailed(MERGE_FAILED);
}

void SocialLogin::onMergeFailed(const std::string& guestId)
{
    merging_ = false;
    Value record = Value::object();
    record.set("type", "Merge Error - Network failure");
    logRemote(record);
    restoreGuest(guestId);
    onLoggedFailed(MERGE_FAILED);
}

// The guest's id and account are the active ones again, with its stored progress and queue.
void SocialLogin::restoreGuest(const std::string& guestId)
{
    if (UserModel* user = Context::userModel())
        user->setFacebookId(guestId);
}

void SocialLogin::onLoggedFailed(const char* reason)
{
    // The failure event comes before the clean-up, so listeners hear the reason ahead of a
    // possible USER_LOGOUT.
    announce(UserEvent::USER_LOGIN_FAILED, reason);
    onLoggedOut();
}

void SocialLogin::onLoggedOut()
{
    if (UserModel* user = Context::userModel())
        user->setToken(std::nullopt);
    keepLogin("");
    // An empty value stands for "no data": it takes the place of the friends here and of the inbox
    // messages below.
    if (FriendsModel* friends = Context::friendsModel())
        friends->registerFacebookFriends(Value());
    if (LoadController* loader = Context::loadController()) {
        if (auto& clearInbox = loader->services().registerMessages)
            clearInbox(Value());
        loader->clearFBData();
    }
    // A logout or failed login the player asked for is announced. Otherwise a player who is not a
    // registered guest goes through the initial load again, and a registered guest simply stays as
    // is.
    if (explicitLogin_)
        announce(UserEvent::USER_LOGOUT);
    else if (!Context::isRegisteredGuest())
        loginAsUser();
    explicitLogin_ = false;
}

void SocialLogin::loginAsUser()
{
    // The initial load exists on the mobile loader; with another loader, or none, the cast gives
    // null and nothing is loaded.
    if (auto* loader = dynamic_cast<MobileLoadController*>(Context::loadController()))
        loader->loadInitEndpoint();
}

} // namespace game
