#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The player's own profile as the social network gives it.
struct SocialProfile {
    std::string id;
    std::string name;
};

// The social network's native request dialog (invitations and gifts).
struct SocialRequestDialog {
    std::string message;
    std::string title;
    std::optional<std::string> data;
    // Recipient ids joined with ",".
    std::string to;
    // Passed through to the network; what it does there is the network's.
    bool option = true;
    std::optional<std::string> actionType;
    std::optional<std::string> objectId;
};

// The social-network SDK: login, logout, access token, own profile, request dialogs and the
// publish permission. Answers arrive later through the report handlers, on the main thread.
class SocialBridge {
public:
    // How a request dialog ended.
    enum class DialogOutcome { Finished, Cancelled, Failed };

    struct Reports {
        std::function<void()> login;
        // requested: the player asked for it (the app called logout).
        std::function<void(bool requested)> logout;
        // The network refused the login.
        std::function<void()> loginFailed;
        // The player closed the login dialog.
        std::function<void()> loginCancelled;
        // The answer to the profile request with that id.
        std::function<void(int requestId, const SocialProfile&)> profile;
        std::function<void(int requestId)> requestFailed;
        std::function<void(bool granted)> publishPermissions;
        std::function<void(int dialogId, DialogOutcome)> dialog;
    };

    virtual ~SocialBridge() = default;

    void setReports(Reports reports) { reports_ = std::move(reports); }

    // Starts the SDK; a login that is still valid is reported once started.
    virtual void start(const std::string& appId) = 0;
    virtual bool isAuthenticated() const = 0;
    // None while no login is held.
    virtual std::optional<std::string> accessToken() const = 0;
    virtual void login(const std::string& permissions) = 0;
    virtual void logout() = 0;
    // The request's id, which its answer carries.
    virtual int requestProfile() = 0;
    virtual void requestPublishPermissions(const std::vector<std::string>& permissions) = 0;
    // The dialog's id, which its outcome report carries.
    virtual int showRequestDialog(const SocialRequestDialog& dialog) = 0;
    virtual void presentPage(const std::string& pageId) = 0;

protected:
    Reports reports_;
};

} // namespace platform
