#pragma once

#include "platform/device/SocialBridge.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Juggler;

// The desktop's social network: a login succeeds with the test login after a delay on the given
// juggler, the profile is the test id, and dialogs and pages are only recorded. The token never
// appears in the record.
class SimulatedSocialBridge : public SocialBridge {
public:
    static constexpr double LOGIN_DELAY_SECONDS = 1.0;

    SimulatedSocialBridge(std::string testId, std::string testToken, Juggler& juggler);
    ~SimulatedSocialBridge() override;

    // A login kept from an earlier run: start() then reports it.
    void setSessionValid(bool valid) { sessionValid_ = valid; }
    // The answer the next permission requests get.
    void setGrantsPublish(bool grants) { grantsPublish_ = grants; }
    // Makes the next login fail (the player cancelled it).
    void setLoginRefused(bool refused) { loginRefused_ = refused; }

    void start(const std::string& appId) override;
    bool isAuthenticated() const override { return authenticated_; }
    std::optional<std::string> accessToken() const override;
    void login(const std::string& permissions) override;
    void logout() override;
    void requestProfile() override;
    void requestPublishPermissions(const std::vector<std::string>& permissions) override;
    void showRequestDialog(const SocialRequestDialog& dialog) override;
    void presentPage(const std::string& pageId) override;

    // Reports the network dropped the login by itself.
    void dropLogin();

    const std::vector<SocialRequestDialog>& dialogs() const { return dialogs_; }
    const std::vector<std::string>& log() const { return log_; }

private:
    std::string testId_;
    std::string testToken_;
    Juggler& juggler_;
    bool sessionValid_ = false;
    bool authenticated_ = false;
    bool grantsPublish_ = true;
    bool loginRefused_ = false;
    std::vector<SocialRequestDialog> dialogs_;
    std::vector<std::string> log_;

    void later(double seconds, std::function<void()> fn);
};

} // namespace platform
