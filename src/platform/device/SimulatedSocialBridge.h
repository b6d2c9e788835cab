#pragma once

#include "platform/device/FakeSocialNetwork.h"
#include "platform/device/SocialBridge.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Juggler;

// The desktop's social network: a login succeeds with the test login after a delay on the given
// juggler (or is refused or cancelled, by switch), the profile is the test id, the friends come
// from the fake network, and the request dialogs, invitations, gift requests and pages are
// recorded. The token never appears in the record.
class SimulatedSocialBridge : public SocialBridge {
public:
    static constexpr double LOGIN_DELAY_SECONDS = 1.0;

    // What the next login does.
    enum class LoginAnswer { Accept, Refuse, Cancel };

    SimulatedSocialBridge(std::string testId, std::string testToken, Juggler& juggler);
    SimulatedSocialBridge(std::string testId, std::string testToken, Juggler& juggler, FakeSocialConfig friends);
    ~SimulatedSocialBridge() override;

    // The switches a tester drives from the environment: WORDGAME_SOCIAL_LOGIN=accept|refuse|cancel,
    // WORDGAME_SOCIAL_PUBLISH=grant|refuse, WORDGAME_SOCIAL_DIALOG=finish|cancel|fail.
    void configureFromEnvironment();

    // A login kept from an earlier run: start() then reports it.
    void setSessionValid(bool valid) { sessionValid_ = valid; }
    // Before start(), for the stored account: the network holds the login kept from an earlier
    // run when the account is the test id's and kept its login (logged in, not logged out since).
    void restoreSession(const std::string& account, bool loginKept)
    {
        setSessionValid(loginKept && !testId_.empty() && account == testId_);
    }
    // The answer the next permission requests get.
    void setGrantsPublish(bool grants) { grantsPublish_ = grants; }
    // Makes the next logins fail (the network refused them).
    void setLoginRefused(bool refused) { answer_ = refused ? LoginAnswer::Refuse : LoginAnswer::Accept; }
    void setLoginAnswer(LoginAnswer answer) { answer_ = answer; }
    // The profile requests fail.
    void setProfileFails(bool fails) { profileFails_ = fails; }
    void setDialogOutcome(DialogOutcome outcome) { dialogOutcome_ = outcome; }

    void start(const std::string& appId) override;
    bool isAuthenticated() const override { return authenticated_; }
    std::optional<std::string> accessToken() const override;
    void login(const std::string& permissions) override;
    void logout() override;
    int requestProfile() override;
    void requestPublishPermissions(const std::vector<std::string>& permissions) override;
    int showRequestDialog(const SocialRequestDialog& dialog) override;
    void presentPage(const std::string& pageId) override;

    // Reports the network dropped the login by itself.
    void dropLogin();

    const FakeSocialNetwork& network() const { return network_; }
    // The test player's friends (those who play first).
    std::vector<FakeFriend> friends() const { return network_.friendsOf(testId_); }
    const std::vector<SocialRequestDialog>& dialogs() const { return dialogs_; }
    // Recipient ids of every invitation and every gift request sent, per dialog.
    const std::vector<std::vector<std::string>>& invitations() const { return invitations_; }
    const std::vector<std::vector<std::string>>& giftRequests() const { return giftRequests_; }
    const std::vector<std::string>& log() const { return log_; }

private:
    std::string testId_;
    std::string testToken_;
    Juggler& juggler_;
    FakeSocialNetwork network_;
    bool sessionValid_ = false;
    bool authenticated_ = false;
    bool grantsPublish_ = true;
    bool profileFails_ = false;
    LoginAnswer answer_ = LoginAnswer::Accept;
    DialogOutcome dialogOutcome_ = DialogOutcome::Finished;
    int nextRequest_ = 0;
    std::vector<SocialRequestDialog> dialogs_;
    std::vector<std::vector<std::string>> invitations_;
    std::vector<std::vector<std::string>> giftRequests_;
    std::vector<std::string> log_;

    void later(double seconds, std::function<void()> fn);
};

} // namespace platform
