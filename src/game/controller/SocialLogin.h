#pragma once

#include <string>

namespace platform {
class SocialBridge;
struct SocialProfile;
} // namespace platform

namespace game {

struct BuildKeys;
struct RunSettings;

// The social-network login of the player model, driven by the bridge's reports: a login asks for
// the profile; the profile's id and the access token become the player's, a registered guest is
// merged into that account first, and the user login runs again. Every failure ends in
// "userLoginFailed" (with its reason) and the logout handling; a failed merge puts the guest's
// identity back.
class SocialLogin {
public:
    // Reasons carried by "userLoginFailed".
    static constexpr const char* REFUSED = "refused";
    static constexpr const char* CANCELLED = "cancelled";
    static constexpr const char* PROFILE_FAILED = "profileFailed";
    static constexpr const char* MERGE_FAILED = "mergeFailed";
    static constexpr int MERGE_OK = 700;
    // The account record's key of the kept social login (a protected key of the storage).
    static constexpr const char* KEPT_TOKEN = "token";

    // The run's settings give the permissions a login asks for.
    SocialLogin(platform::SocialBridge& bridge, const RunSettings& run, const BuildKeys& keys);
    ~SocialLogin();
    SocialLogin(const SocialLogin&) = delete;
    SocialLogin& operator=(const SocialLogin&) = delete;

    // Starts the bridge with the app's id; a login it still holds gives its token at once.
    void start();
    // The player's ask (start screen, welcome panel, map, high-score strip).
    void login();
    // The player's ask (settings panel).
    void logout();
    // The network is back: a login the bridge still holds is completed.
    void completeLogin();

    bool busy() const { return profileRequest_ != 0 || merging_; }

private:
    platform::SocialBridge& bridge_;
    const RunSettings& run_;
    const BuildKeys& keys_;
    bool explicitLogin_ = false;
    bool merging_ = false;
    // The profile request whose answer is awaited; 0: none.
    int profileRequest_ = 0;

    void onLoggedIn();
    void onProfile(int requestId, const platform::SocialProfile& profile);
    void doLogin(const std::string& socialId, const std::string& token);
    void onMergeCompleted(const std::string& text, const std::string& guestId);
    void onMergeFailed(const std::string& guestId);
    void restoreGuest(const std::string& guestId);
    void onLoggedFailed(const char* reason);
    void onLoggedOut();
    void loginAsUser();
    // Where the bridge keeps no login of its own between runs (the desktop's), the account record
    // keeps its token for it (in the protected store): a login keeps it, a logout drops it.
    static bool keepsLoginForBridge();
    static void keepLogin(const std::string& token);
};

} // namespace game
