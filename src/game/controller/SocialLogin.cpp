#include "game/controller/SocialLogin.h"

#include "core/managers/StorageManager.h"
#include "game/controller/Context.h"
#include "game/controller/MobileCallsMap.h"
#include "game/controller/MobileLoadController.h"
#include "game/controller/SetupMap.h"
#include "game/model/UserModel.h"
#include "platform/device/SocialBridge.h"

namespace game {

SocialLogin::SocialLogin(platform::SocialBridge& bridge) : bridge_(bridge)
{
    platform::SocialBridge::Reports reports;
    reports.login = [this] { bridge_.requestProfile(); };
    reports.profile = [this](const platform::SocialProfile& p) { onProfile(p); };
    reports.logout = [this](bool requested) {
        if (UserModel* user = Context::userModel())
            user->setToken(std::nullopt);
        if (!requested && !Context::isRegisteredGuest())
            loginAsUser();
    };
    reports.publishPermissions = [](bool granted) {
        if (MobileCallsMap* calls = Context::mobileCallsMap()) {
            calls->hasPublishPermissions = granted;
            if (granted)
                calls->executePendingOGCalls();
        }
    };
    bridge_.setReports(std::move(reports));
}

SocialLogin::~SocialLogin()
{
    bridge_.setReports({});
}

void SocialLogin::login()
{
    bridge_.login(SetupMap::FACEBOOK_PERMISSIONS);
}

void SocialLogin::start()
{
    const Context::Machine& machine = Context::machine();
    if (machine.restoreSocialSession)
        if (core::StorageManager* storage = Context::storageManager())
            machine.restoreSocialSession(storage->activeUser());
    bridge_.start(SetupMap::KEYS.facebookAppId);
}

void SocialLogin::onProfile(const platform::SocialProfile& profile)
{
    UserModel* user = Context::userModel();
    if (!user || profile.id.empty())
        return;
    const std::string before = user->userId().value_or("");
    const bool guest = Context::isRegisteredGuest() && !before.empty() && before != profile.id &&
                       before != Context::UNIDENTIFIED_ACCOUNT;
    user->setFacebookId(profile.id);
    user->setToken(bridge_.accessToken());
    MobileCallsMap* calls = Context::mobileCallsMap();
    if (guest && calls) {
        // The merge's answer changes nothing here: either way the user login follows.
        calls->mergeGuestToFB(before, [this](const std::string&) { loginAsUser(); }, [this] { loginAsUser(); });
        return;
    }
    loginAsUser();
}

void SocialLogin::loginAsUser()
{
    if (auto* loader = dynamic_cast<MobileLoadController*>(Context::loadController()))
        loader->loadInitEndpoint();
}

} // namespace game
