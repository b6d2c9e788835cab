/*
 * Plays the social network in memory: each request is logged, the state flags decide its answer,
 * and the answer goes out through later(), which queues a call on the juggler, so reports need the
 * juggler to be advanced. Two flags carry the login: sessionValid_ is what start() looks at,
 * authenticated_ is what the token, profile, permission and dialog answers depend on. A successful
 * login sets both, and logout() or dropLogin() clears both. Handlers are looked up when a report
 * fires, and an unset one is skipped.
 */
#include "platform/device/SimulatedSocialBridge.h"

#include "platform/anim/Juggler.h"

#include <cstdlib>
#include <sstream>

namespace platform {

namespace {

std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Empty pieces are dropped: "12,,34," gives "12" and "34", and an empty string gives an empty
// list.
std::vector<std::string> split(const std::string& ids)
{
    std::vector<std::string> out;
    std::stringstream in(ids);
    std::string id;
    while (std::getline(in, id, ','))
        if (!id.empty())
            out.push_back(id);
    return out;
}

} // namespace

SimulatedSocialBridge::SimulatedSocialBridge(std::string testId, std::string testToken, Juggler& juggler)
    : SimulatedSocialBridge(std::move(testId), std::move(testToken), juggler, FakeSocialConfig())
{
}

SimulatedSocialBridge::SimulatedSocialBridge(std::string testId, std::string testToken, Juggler& juggler,
                                             FakeSocialConfig friends)
    : testId_(std::move(testId)), testToken_(std::move(testToken)), juggler_(juggler), network_(friends)
{
}

SimulatedSocialBridge::~SimulatedSocialBridge()
{
    // The queued calls capture this, so they must be gone before the members are. The juggler is
    // held by reference and has to outlive the bridge.
    juggler_.removeByOwner(this);
}

void SimulatedSocialBridge::configureFromEnvironment()
{
    // An unset or unknown value leaves the switch as it stands; "accept" does not undo an earlier
    // refusal either.
    const std::string login = env("WORDGAME_SOCIAL_LOGIN");
    if (login == "refuse")
        answer_ = LoginAnswer::Refuse;
    else if (login == "cancel")
        answer_ = LoginAnswer::Cancel;
    if (env("WORDGAME_SOCIAL_PUBLISH") == "refuse")
        grantsPublish_ = false;
    const std::string dialog = env("WORDGAME_SOCIAL_DIALOG");
    if (dialog == "cancel")
        dialogOutcome_ = DialogOutcome::Cancelled;
    else if (dialog == "fail")
        dialogOutcome_ = DialogOutcome::Failed;
    if (const std::string f = env("WORDGAME_SOCIAL_FRIENDS"); !f.empty())
        network_ = FakeSocialNetwork(FakeSocialConfig::parse(f, network_.config()));
}

void SimulatedSocialBridge::later(double seconds, std::function<void()> fn)
{
    // The bridge is passed as the owner, which is what lets the destructor remove whatever is
    // still waiting.
    juggler_.delayCall(this, seconds, std::move(fn));
}

void SimulatedSocialBridge::start(const std::string& appId)
{
    log_.push_back("start " + appId);
    if (sessionValid_) {
        // Set at once, ahead of the report, so the token can already be read when start() returns.
        authenticated_ = true;
        later(0, [this] {
            if (reports_.login)
                reports_.login();
        });
    }
}

std::optional<std::string> SimulatedSocialBridge::accessToken() const
{
    if (!authenticated_)
        return std::nullopt;
    return testToken_;
}

void SimulatedSocialBridge::login(const std::string& permissions)
{
    log_.push_back("login " + permissions);
    // A login already held is reported again without the delay, and answer_ is not consulted.
    if (authenticated_) {
        later(0, [this] {
            if (reports_.login)
                reports_.login();
        });
        return;
    }
    // The answer is read when the delay ends, not when login() is called, so a switch changed
    // within that second still decides this login.
    later(LOGIN_DELAY_SECONDS, [this] {
        if (answer_ == LoginAnswer::Refuse) {
            if (reports_.loginFailed)
                reports_.loginFailed();
            return;
        }
        if (answer_ == LoginAnswer::Cancel) {
            if (reports_.loginCancelled)
                reports_.loginCancelled();
            return;
        }
        authenticated_ = true;
        sessionValid_ = true;
        if (reports_.login)
            reports_.login();
    });
}

void SimulatedSocialBridge::logout()
{
    log_.push_back("logout");
    authenticated_ = false;
    sessionValid_ = false;
    later(0, [this] {
        if (reports_.logout)
            reports_.logout(true);
    });
}

// Unlike logout(), this calls the handler directly, before returning, and passes false because the
// player did not ask for it.
void SimulatedSocialBridge::dropLogin()
{
    authenticated_ = false;
    sessionValid_ = false;
    if (reports_.logout)
        reports_.logout(false);
}

int SimulatedSocialBridge::requestProfile()
{
    // Profile requests and dialogs draw on the same counter, so an id is not reused between them:
    // a profile request may get 1 and the next dialog 2.
    const int id = ++nextRequest_;
    log_.push_back("profile");
    later(0, [this, id] {
        // Checked when the answer is due: a logout made after the request turns it into a failure.
        if (authenticated_ && !profileFails_) {
            if (reports_.profile) {
                // The same name the dev server gives the player.
                const FakeFriend me = FakeSocialNetwork::person(testId_, network_.config().seed);
                reports_.profile(id, SocialProfile{testId_, me.firstName + " " + me.lastName});
            }
        } else if (reports_.requestFailed) {
            reports_.requestFailed(id);
        }
    });
    return id;
}

void SimulatedSocialBridge::requestPublishPermissions(const std::vector<std::string>& permissions)
{
    std::string line = "permissions";
    for (auto& p : permissions)
        line += " " + p;
    log_.push_back(line);
    // Decided at the time of the call, so a later logout or switch does not change this answer.
    bool grant = grantsPublish_ && authenticated_;
    later(0, [this, grant] {
        if (reports_.publishPermissions)
            reports_.publishPermissions(grant);
    });
}

int SimulatedSocialBridge::showRequestDialog(const SocialRequestDialog& dialog)
{
    const int id = ++nextRequest_;
    dialogs_.push_back(dialog);
    log_.push_back("dialog " + dialog.to);
    // Without a login the dialog fails whatever the switch says. The outcome is fixed here so that
    // the lists below and the later report agree.
    const DialogOutcome outcome = authenticated_ ? dialogOutcome_ : DialogOutcome::Failed;
    if (outcome == DialogOutcome::Finished)
        (dialog.actionType ? giftRequests_ : invitations_).push_back(split(dialog.to));
    later(0, [this, id, outcome] {
        if (reports_.dialog)
            reports_.dialog(id, outcome);
    });
    return id;
}

void SimulatedSocialBridge::presentPage(const std::string& pageId)
{
    log_.push_back("page " + pageId);
}

} // namespace platform
