/*
 * Connects window, device and network events to the running game. Each resize fits the design size
 * to the screen, sets the stage and viewport, and then re-centres the splash picture, which stays
 * until the start event removes it for good. Going to the background mutes the sound and starts an
 * exit countdown that coming back cancels. Handlers can fire before the game context exists, so
 * several of them check for it first. Listeners and delayed calls are registered under owner keys,
 * by which the destructor removes them.
 */
#include "game/GameBase.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/AssetsManager.h"
#include "core/managers/SoundsManager.h"
#include "core/service/LogUtil.h"
#include "core/service/ServerQueue.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/DisplayUtil.h"
#include "game/controller/Context.h"
#include "game/controller/LoadController.h"
#include "game/controller/SetupMap.h"
#include "game/controller/SocialLogin.h"
#include "core/managers/PopUpManager.h"
#include "core/managers/ScreensManager.h"
#include "game/view/panels/GiftsPanel.h"
#include "game/model/UserModel.h"
#include "game/view/GameApp.h"
#include "core/ui/UiSettings.h"
#include "platform/anim/Juggler.h"
#include "platform/app/NativeStage.h"
#include "platform/device/DeviceStatus.h"
#include "platform/device/SocialBridge.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cxxabi.h>
#include <typeinfo>

namespace game {

namespace {

// Gives the readable name, such as std::runtime_error for St13runtime_error, or the raw name when
// demangling fails. The demangler allocates its result with malloc, hence the free, which accepts
// null.
std::string typeName(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

bool onAndroid()
{
    return core::DisplayUtil::getPlatform() == core::DisplayUtil::ANDROID_SYSTEM;
}

} // namespace

// Fixes one side of the stage at its design size and derives the other from the screen's
// proportions. If the fixed landscape height were 600, a 1920 by 1080 screen would give a width of
// 600 * 1920 / 1080 = 1066, the fraction cut. A square screen counts as landscape.
GameBase::Fit GameBase::fitScreen(int screenWidth, int screenHeight)
{
    Fit f;
    f.landscape = screenWidth >= screenHeight;
    const int small = std::min(screenWidth, screenHeight);
    const int large = std::max(screenWidth, screenHeight);
    f.viewWidth = f.landscape ? large : small;
    f.viewHeight = f.landscape ? small : large;
    if (small <= 0) {
        // A window not laid out yet: keep the design square rather than divide by zero.
        f.stageWidth = f.stageHeight = SetupMap::STAGE_HEIGHT_MOBILE_LANDSCAPE;
        return f;
    }
    if (f.landscape) {
        f.stageHeight = SetupMap::STAGE_HEIGHT_MOBILE_LANDSCAPE;
        // Multiplied in 64 bits so the product cannot overflow int before the division brings it
        // down again.
        f.stageWidth = static_cast<int>(static_cast<long long>(f.stageHeight) * f.viewWidth / f.viewHeight);
    } else {
        f.stageWidth = SetupMap::STAGE_WIDTH_MOBILE_PORTRAIT;
        f.stageHeight = static_cast<int>(static_cast<long long>(f.stageWidth) * f.viewHeight / f.viewWidth);
    }
    return f;
}

GameBase::GameBase(Host host) : host_(std::move(host))
{
    init();
}

// The listeners and delayed calls capture this or the raw root pointer, so they must be gone
// before the members are destroyed. The host's juggler, device and native stage therefore have to
// outlive this object.
GameBase::~GameBase()
{
    hidePreloading();
    juggler().removeByOwner(&exitOwner_);
    juggler().removeByOwner(&revealOwner_);
    if (host_.device)
        host_.device->removeReachabilityListener(this);
    if (host_.nativeStage)
        host_.nativeStage->removeListenersOf(this);
}

void GameBase::setRoot(std::shared_ptr<GameApp> root)
{
    root_ = std::move(root);
    // Adds the splash again after the root is attached, which keeps it on top.
    showPreloading();
}

void GameBase::init()
{
    if (host_.device) {
        host_.device->addReachabilityListener(this, [this](bool reachable) { onNetworkChanged(reachable); });
        if (host_.deviceNamesPlatform)
            platform_ = host_.device->manufacturer() == core::DisplayUtil::AMAZON_SYSTEM
                            ? core::DisplayUtil::AMAZON_SYSTEM
                            : core::DisplayUtil::getPlatform();
    }
    if (auto* native = host_.nativeStage) {
        native->addEventListener(platform::NativeStage::ACTIVATE, [this](platform::Event&) { onActivate(); }, this);
        native->addEventListener(platform::NativeStage::DEACTIVATE, [this](platform::Event&) { onDeactivate(); }, this);
        native->addEventListener(platform::NativeStage::EXITING, [this](platform::Event&) { onExit(); }, this);
        native->addEventListener(platform::NativeStage::RESIZE, [this](platform::Event&) {
            onResize(host_.nativeStage->windowWidth(), host_.nativeStage->windowHeight());
        }, this);
        native->addEventListener("startApp", [this](platform::Event&) { onStart(); }, this);
        // The stage takes its size from here, not from the window alone.
        native->setAutoStageSize(false);
        // Fits the screen once now, since the listener above reports only later changes.
        onResize(native->windowWidth(), native->windowHeight());
    }
}

platform::Juggler& GameBase::juggler() const
{
    if (host_.juggler)
        return *host_.juggler;
    // Without a juggler from the host or a native stage, the timers run on the one the widgets
    // use.
    return host_.nativeStage ? host_.nativeStage->juggler() : core::UiSettings::current().tweens();
}

platform::Stage* GameBase::stage() const
{
    if (host_.stage)
        return host_.stage;
    return host_.nativeStage ? &host_.nativeStage->stage() : nullptr;
}

void GameBase::clearExitTimer()
{
    // Removes only calls under the exit key, so a pending reveal of the root still happens.
    juggler().removeDelayedCalls(&exitOwner_);
    exitTimerSet_ = false;
}

void GameBase::onActivate()
{
    if (host_.nativeStage)
        host_.nativeStage->start();
    if (Context::hasInstance())
        if (auto* sounds = Context::soundsManager())
            sounds->muteSound(false);
    clearExitTimer();
}

void GameBase::onDeactivate()
{
    if (host_.nativeStage)
        host_.nativeStage->stop();
    if (Context::hasInstance()) {
        if (auto* sounds = Context::soundsManager())
            sounds->muteSound(true);
        if (auto* user = Context::userModel())
            user->stopActiveTimer();
    }
    // A second deactivation without an activation between restarts the countdown instead of adding
    // another.
    clearExitTimer();
    exitTimerSet_ = true;
    juggler().delayCall(&exitOwner_, SetupMap::MAX_APP_SUSPENDED_TIME, [this] {
        exitTimerSet_ = false;
        if (host_.closeApp)
            host_.closeApp();
        else if (host_.nativeStage)
            host_.nativeStage->quit();
    });
}

void GameBase::onExit()
{
    if (host_.nativeStage)
        host_.nativeStage->stop();
    // Outside iOS the root is disposed here; on iOS it is left as it is.
    if (core::DisplayUtil::getPlatform() != core::DisplayUtil::IOS_SYSTEM && root_)
        root_->dispose();
}

void GameBase::onResize(int screenWidth, int screenHeight)
{
    const Fit f = fitScreen(screenWidth, screenHeight);
    // The stage size must be set before the resize event goes out and the splash is centred, as
    // the centring reads it.
    if (auto* s = stage())
        s->setStageSize(f.stageWidth, f.stageHeight);
    viewPort_ = platform::Rectangle{0, 0, static_cast<float>(f.viewWidth), static_cast<float>(f.viewHeight)};
    if (onAndroid() && root_) {
        // The re-layout follows the restored textures; hide the root until it has happened.
        root_->setVisible(false);
        GameApp* root = root_.get();
        juggler().delayCall(&revealOwner_, 2.0, [root] { root->setVisible(true); });
    } else if (Context::hasInstance()) {
        core::ScreenEvent e(core::ScreenEvent::RESIZE);
        Context::dispatcher()->dispatchEvent(e);
    }
    showPreloading();
}

void GameBase::onStart()
{
    // Unregisters first, so a repeated start event does not run this again.
    if (host_.nativeStage)
        host_.nativeStage->removeEventListener("startApp", this);
    if (auto* native = host_.nativeStage)
        onResize(native->windowWidth(), native->windowHeight());
    else
        onResize(static_cast<int>(viewPort_.width), static_cast<int>(viewPort_.height));
    // Has to follow onResize, which would otherwise put the splash back up.
    hidePreloading();
}

// Loads the picture on the first successful call and afterwards only re-centres it and adds it
// again. It does nothing once the splash has been dismissed or while there is no stage.
void GameBase::showPreloading()
{
    platform::Stage* s = stage();
    if (!preloadingNeeded_ || !s)
        return;
    if (!preloading_) {
        const auto file = host_.assets.localFile(SetupMap::SplashScreen);
        // A missing file leaves the flag set, so a later resize tries again; a file that fails to
        // load clears it below and ends the attempts.
        if (!file)
            return;
        try {
            preloading_ = std::make_shared<platform::Image>(platform::Texture::fromFile(*file));
        } catch (const std::exception& e) {
            core::LogUtil::debugLine(e.what());
            preloadingNeeded_ = false;
            return;
        }
        preloading_->setSmoothing(true);
    }
    // Stage units are design pixels: the picture keeps its own size there and is centred.
    preloading_->setX(static_cast<float>(static_cast<int>((s->stageWidth() - preloading_->width()) / 2)));
    preloading_->setY(static_cast<float>(static_cast<int>((s->stageHeight() - preloading_->height()) / 2)));
    s->addChild(preloading_);
}

void GameBase::hidePreloading()
{
    if (preloading_) {
        preloading_->removeFromParent();
        preloading_->dispose();
        preloading_.reset();
    }
    // Cleared even when no picture was ever shown, so later resizes cannot bring one up.
    preloadingNeeded_ = false;
}

void GameBase::onNetworkChanged(bool reachable)
{
    if (!Context::hasInstance())
        return;
    // Gifts cannot be sent or taken in without the network.
    if (!reachable)
        if (auto* screens = Context::screensManager();
            screens && screens->currentScreenName().value_or("") == GameApp::MAP_SCREEN)
            if (auto* popUps = Context::popUpManager())
                if (auto gifts = popUps->getPanel<GiftsPanel>())
                    gifts->close();
    if (!reachable || Context::isUnidentified())
        return;
    // Back online, the waiting server calls are started first, then an unfinished social login,
    // then the loading of Facebook data.
    if (auto* queue = Context::serverQueue(); queue && queue->hasCallsInQueue())
        queue->executeCalls();
    if (host_.social && host_.social->isAuthenticated() && !Context::isFBConnected())
        if (SetupMap* setup = Context::setupMap(); setup && setup->socialLogin())
            setup->socialLogin()->completeLogin();
    // The connection is asked for anew, so a login completed just above already counts.
    if (Context::isFBConnected())
        if (auto* loader = Context::loadController(); loader && !loader->FBDataLoaded())
            loader->loadFBData();
}

platform::Value GameBase::errorRecord(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        // Rethrowing is how the standard lets code look inside an exception_ptr.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        platform::Value record = platform::Value::object();
        record.set("type", "Uncaught Error");
        // typeid on the reference yields the thrown class, not std::exception, because the type is
        // polymorphic.
        record.set("name", typeName(typeid(e)));
        record.set("error", std::string(e.what()));
        // The runtime keeps no stack trace of a thrown exception.
        record.set("stack", platform::Value::null());
        return record;
    } catch (...) {
        return {};
    }
}

void GameBase::errorsHandler(std::exception_ptr error)
{
    if (!SetupMap::LOG_ERRORS_REMOTELY)
        return;
    const platform::Value record = errorRecord(error);
    // An undefined record means there was no error or it was not a std::exception; nothing is
    // posted then, nor without an endpoint.
    if (record.isUndefined() || !core::LogUtil::REMOTE_LOGGING_ENDPOINT())
        return;
    // Stays empty when no user or user id is known yet; the error is posted all the same.
    std::string userId;
    if (const UserModel* user = Context::userModel(); user && user->userId())
        userId = *user->userId();
    core::LogUtil::logRemotely(record, userId, host_.environment == Context::MOBILE_ENVIRONMENT);
}

} // namespace game
