#pragma once

#include "core/managers/AssetsSettings.h"
#include "platform/display/Image.h"
#include "platform/display/Rectangle.h"
#include "platform/value/Value.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class DeviceStatus;
class Juggler;
class NativeStage;
class SocialBridge;
class Stage;
} // namespace platform

namespace game {

class GameApp;

// The native root: keeps the design size fitted to the screen, follows the app's lifecycle and
// the device's network, and posts uncaught errors to the remote log.
class GameBase {
public:
    // The design size and viewport for one screen size.
    struct Fit {
        bool landscape = true;
        int viewWidth = 0, viewHeight = 0;
        int stageWidth = 0, stageHeight = 0;
    };
    static Fit fitScreen(int screenWidth, int screenHeight);

    // What the root drives; tests hand in a bare stage and no native window.
    struct Host {
        platform::NativeStage* nativeStage = nullptr;
        // The display stage; the native stage's when null.
        platform::Stage* stage = nullptr;
        // Runs the exit timer and the reveal timers; the native stage's when null.
        platform::Juggler* juggler = nullptr;
        platform::DeviceStatus* device = nullptr;
        // The desktop's stand-in reports the network only; its details name no platform.
        bool deviceNamesPlatform = false;
        platform::SocialBridge* social = nullptr;
        // Closes the app; the native stage's quit when empty.
        std::function<void()> closeApp;
        // The environment the entry registers (Context::MOBILE_ENVIRONMENT for the app's own).
        std::string environment;
        // The game's file folder, where the splash picture is read before the app starts.
        core::AssetsSettings assets;
    };

    explicit GameBase(Host host);
    virtual ~GameBase();
    GameBase(const GameBase&) = delete;
    GameBase& operator=(const GameBase&) = delete;

    // Attaches the root view once it is on the stage; the splash stays above it.
    void setRoot(std::shared_ptr<GameApp> root);

    void onActivate();
    void onDeactivate();
    void onExit();
    void onResize(int screenWidth, int screenHeight);
    void onNetworkChanged(bool reachable);
    // The loading chain has put up the start screen: the splash goes for good.
    void onStart();
    // Marks an escaped error handled and posts it when the remote log is known.
    void errorsHandler(std::exception_ptr error);
    // The remote log record of an escaped error; undefined for anything that is no exception.
    static platform::Value errorRecord(std::exception_ptr error);

    // What the root decided at its start, for the app it roots: the platform named to the servers
    // ("OtherOS" unless the device names it) and the entry's environment.
    const std::string& platform() const { return platform_; }
    const std::string& environment() const { return host_.environment; }
    bool hasExitTimer() const { return exitTimerSet_; }
    const platform::spImage& preloading() const { return preloading_; }
    const platform::Rectangle& viewPort() const { return viewPort_; }

private:
    Host host_;
    std::string platform_ = "OtherOS";
    std::shared_ptr<GameApp> root_;
    platform::Rectangle viewPort_{0, 0, 0, 0};
    bool exitTimerSet_ = false;
    platform::spImage preloading_;
    bool preloadingNeeded_ = true;
    // Owner keys of the timers, so clearing one never cancels the others.
    int exitOwner_ = 0, revealOwner_ = 0;

    // Attaches the bridges and the native stage's events, then fits the screen once.
    void init();
    platform::Juggler& juggler() const;
    platform::Stage* stage() const;
    void clearExitTimer();
    void showPreloading();
    void hidePreloading();
};

} // namespace game
