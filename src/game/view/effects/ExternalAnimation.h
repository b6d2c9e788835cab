#pragma once

#include "game/view/effects/EffectArmature.h"
#include "game/view/game/GameAssets.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Point.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Juggler;
}

namespace game {

class ExternalAnimation;
using spExternalAnimation = std::shared_ptr<ExternalAnimation>;

// The animation files of one app, played once over the whole display: the layer they draw on,
// the folder their files are in, the pictures, sounds and log they use, and the ones still
// running. The composition root makes one for each app (a test its own), so two apps never see
// or end each other's.
class ExternalAnimations {
public:
    // basePath: the asset base path ("." on a device).
    explicit ExternalAnimations(spGameAssets assets, std::string basePath = ".");
    // Ends the animations still running (their callbacks do not run).
    ~ExternalAnimations();
    ExternalAnimations(const ExternalAnimations&) = delete;
    ExternalAnimations& operator=(const ExternalAnimations&) = delete;

    // Loads the file of that name and plays it at pos (autoplay) on the overlay; onComplete runs
    // exactly once, also when the file is missing.
    spExternalAnimation create(platform::Juggler& juggler, const std::string& resourceName, platform::Point pos,
                               bool autoplay = true, std::function<void()> onComplete = nullptr,
                               const std::string& soundId = "");

    // The layer drawn above the display framework's content; none draws nowhere.
    void setOverlay(platform::DisplayObjectContainer* overlay) { overlay_ = overlay; }
    platform::DisplayObjectContainer* overlay() const { return overlay_; }
    std::string pathFor(const std::string& resourceName) const;
    const GameAssets& assets() const { return *assets_; }
    // Disposes the animations that have not completed yet (their callbacks do not run): each keeps
    // itself alive until it completes, so without this one still loading or playing when the app
    // goes would never be freed.
    void disposeRunning();
    // An animation of that name is playing on the stage.
    bool isShown(const std::string& resourceName) const;

private:
    spGameAssets assets_;
    std::string basePath_;
    platform::DisplayObjectContainer* overlay_ = nullptr;
    // Not owning: each running animation holds itself.
    std::vector<std::weak_ptr<ExternalAnimation>> running_;
};

// One animation file played once, made by the app's ExternalAnimations. Its completion callback
// runs exactly once, also when the file is missing.
class ExternalAnimation : public std::enable_shared_from_this<ExternalAnimation> {
public:
    // Animation files are skeletons of our armature format in the graphics folder.
    static constexpr const char* FILE_EXTENSION = ".anim.json";
    // The label an animation file plays once.
    static constexpr const char* LABEL = "start";

    void play();
    void dispose();
    bool isLoaded() const { return isLoaded_; }

private:
    friend class ExternalAnimations;
    ExternalAnimation(platform::Juggler& juggler, ExternalAnimations& owner) : juggler_(juggler), owner_(owner) {}
    platform::Juggler& juggler_;
    // Reached only while the animation runs: its owner ends it before going.
    ExternalAnimations& owner_;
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
