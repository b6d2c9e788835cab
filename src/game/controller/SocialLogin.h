#pragma once

#include <string>

namespace platform {
class SocialBridge;
struct SocialProfile;
} // namespace platform

namespace game {

// Follows the social bridge's reports: a login asks for the profile; the profile's id and the
// access token become the player's, a registered guest is merged into that account first, and
// the user login runs again.
class SocialLogin {
public:
    explicit SocialLogin(platform::SocialBridge& bridge);
    ~SocialLogin();
    SocialLogin(const SocialLogin&) = delete;
    SocialLogin& operator=(const SocialLogin&) = delete;

    // The player's ask (the start screen's or the welcome panel's Connect).
    void login();
    // Starts the bridge with the app's id.
    void start();

private:
    platform::SocialBridge& bridge_;

    void onProfile(const platform::SocialProfile& profile);
    void loginAsUser();
};

} // namespace game
