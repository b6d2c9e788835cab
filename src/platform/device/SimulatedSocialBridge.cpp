#include "platform/device/SimulatedSocialBridge.h"

#include "platform/anim/Juggler.h"

namespace platform {

SimulatedSocialBridge::SimulatedSocialBridge(std::string testId, std::string testToken, Juggler& juggler)
    : testId_(std::move(testId)), testToken_(std::move(testToken)), juggler_(juggler)
{
}

SimulatedSocialBridge::~SimulatedSocialBridge()
{
    juggler_.removeByOwner(this);
}

void SimulatedSocialBridge::later(double seconds, std::function<void()> fn)
{
    juggler_.delayCall(this, seconds, std::move(fn));
}

void SimulatedSocialBridge::start(const std::string& appId)
{
    log_.push_back("start " + appId);
    if (sessionValid_) {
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
    if (authenticated_) {
        later(0, [this] {
            if (reports_.login)
                reports_.login();
        });
        return;
    }
    later(LOGIN_DELAY_SECONDS, [this] {
        if (loginRefused_) {
            if (reports_.loginFailed)
                reports_.loginFailed();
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

void SimulatedSocialBridge::dropLogin()
{
    authenticated_ = false;
    sessionValid_ = false;
    if (reports_.logout)
        reports_.logout(false);
}

void SimulatedSocialBridge::requestProfile()
{
    log_.push_back("profile");
    later(0, [this] {
        if (authenticated_ && reports_.profile)
            reports_.profile(SocialProfile{testId_, "Test Player"});
    });
}

void SimulatedSocialBridge::requestPublishPermissions(const std::vector<std::string>& permissions)
{
    std::string line = "permissions";
    for (auto& p : permissions)
        line += " " + p;
    log_.push_back(line);
    bool grant = grantsPublish_ && authenticated_;
    later(0, [this, grant] {
        if (reports_.publishPermissions)
            reports_.publishPermissions(grant);
    });
}

void SimulatedSocialBridge::showRequestDialog(const SocialRequestDialog& dialog)
{
    dialogs_.push_back(dialog);
    log_.push_back("dialog " + dialog.to);
}

void SimulatedSocialBridge::presentPage(const std::string& pageId)
{
    log_.push_back("page " + pageId);
}

} // namespace platform
