#pragma once

#include "game/view/effects/EffectArmature.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Point.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Juggler;
}

namespace game {

class ExternalAnimation;
using spExternalAnimation = std::shared_ptr<ExternalAnimation>;

// An animation file loaded by name and played once over the whole display, on the native
// overlay. Its completion callback runs exactly once, also when the file is missing.
class ExternalAnimation : public std::enable_shared_from_this<ExternalAnimation> {
public:
    // Animation files are skeletons of our armature format in the graphics folder.
    static constexpr const char* FILE_EXTENSION = ".anim.json";
    // The label an animation file plays once.
    static constexpr const char* LABEL = "start";

    static spExternalAnimation create(platform::Juggler& juggler, const std::string& resourceName,
                                      platform::Point pos, bool autoplay = true,
                                      std::function<void()> onComplete = nullptr, const std::string& soundId = "");
    void play();
    void dispose();
    bool isLoaded() const { return isLoaded_; }

    // The layer drawn above the display framework's content; the native stage sets it.
    static void setOverlay(platform::DisplayObjectContainer* overlay);
    // Asset base path ("." on a device).
    static void setBasePath(std::string path);
    static std::string pathFor(const std::string& resourceName);
    // Disposes the animations that have not completed yet (their callbacks do not run): each keeps
    // itself alive until it completes, so without this one still loading or playing when the app
    // goes would never be freed. The app calls it when it goes.
    static void disposeRunning();
    // An animation of that name is playing on the stage.
    static bool isShown(const std::string& resourceName);

private:
    explicit ExternalAnimation(platform::Juggler& juggler) : juggler_(juggler) {}
    platform::Juggler& juggler_;
    std::string resourceName_, soundId_;
    platform::Point pos_;
    bool autoplay_ = true, isLoaded_ = false, done_ = false, started_ = false;
    std::function<void()> onComplete_;
    spEffectArmature clip_;
    std::shared_ptr<ExternalAnimation> self_;

    void onLoaded(spEffectArmature clip);
    void complete();
};

} // namespace game
