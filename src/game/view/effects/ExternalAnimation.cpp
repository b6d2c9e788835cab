/*
 * Loads animation files and plays them once on an overlay layer. create() gives the new object a
 * reference to itself and lists it weakly; the load result goes to onLoaded(), which calls play()
 * under autoplay, and the clip's end leads to complete() and then dispose(). The done_ flag closes
 * both endings, so a late load or a second end signal has no effect. Dropping the self reference
 * in dispose() lets the object be freed.
 */
#include "game/view/effects/ExternalAnimation.h"

#include "platform/anim/Juggler.h"

namespace game {

using namespace platform;

ExternalAnimations::ExternalAnimations(spGameAssets assets, std::string basePath)
    : assets_(GameAssets::orStandIn(std::move(assets))), basePath_(std::move(basePath))
{
}

ExternalAnimations::~ExternalAnimations() { disposeRunning(); }

void ExternalAnimations::disposeRunning()
{
    // The list is moved out first, so the loop walks a private copy whatever a disposal sets off.
    auto list = std::move(running_);
    running_.clear();
    for (const auto& weak : list)
        if (auto a = weak.lock())
            a->dispose();
}

bool ExternalAnimations::isShown(const std::string& resourceName) const
{
    // Needs a stage as well as a running clip: one that plays with no overlay set is not counted.
    for (const auto& weak : running_)
        if (auto a = weak.lock(); a && a->resourceName_ == resourceName && a->started_ && !a->done_ && a->clip_)
            if (auto display = a->clip_->display(); display && display->stage())
                return true;
    return false;
}

std::string ExternalAnimations::pathFor(const std::string& resourceName) const
{
    return basePath_ + "/assets/graphics/mobile/" + resourceName + ExternalAnimation::FILE_EXTENSION;
}

spExternalAnimation ExternalAnimations::create(Juggler& juggler, const std::string& resourceName, Point pos,
                                               bool autoplay, std::function<void()> onComplete,
                                               const std::string& soundId)
{
    auto a = spExternalAnimation(new ExternalAnimation(juggler, *this));
    a->resourceName_ = resourceName;
    a->pos_ = pos;
    a->autoplay_ = autoplay;
    a->onComplete_ = std::move(onComplete);
    a->soundId_ = soundId;
    a->self_ = a; // alive until it completes or its owner disposes it
    // Finished animations leave their dead entries behind; they are swept out here, on the next
    // create().
    std::erase_if(running_, [](const std::weak_ptr<ExternalAnimation>& w) { return w.expired(); });
    running_.push_back(a);
    std::weak_ptr<ExternalAnimation> weak = a;
    assets_->loadAnimation(pathFor(resourceName), [weak](spEffectArmature clip) {
        if (auto self = weak.lock())
            self->onLoaded(std::move(clip));
    });
    return a;
}

void ExternalAnimation::onLoaded(spEffectArmature clip)
{
    if (done_)
        return;
    // A missing file still counts as completion, so a caller waiting on the callback goes on.
    if (!clip) {
        owner_.assets().log("Animation '" + resourceName_ + "' loading failed!");
        complete();
        return;
    }
    isLoaded_ = true;
    clip_ = std::move(clip);
    if (autoplay_)
        play();
}

void ExternalAnimation::play()
{
    // A call before the clip has arrived is not remembered: with autoplay off, call this once
    // isLoaded() is true.
    if (!clip_ || done_ || started_)
        return;
    started_ = true;
    spDisplayObject display = clip_->display();
    if (display) {
        display->setPosition(pos_.x, pos_.y);
        display->setTouchable(false);
        if (auto* overlay = owner_.overlay())
            overlay->addChild(display);
    }
    owner_.assets().playSound(soundId_);
    std::weak_ptr<ExternalAnimation> weak = weak_from_this();
    clip_->onComplete([weak] {
        if (auto self = weak.lock())
            self->complete();
    });
    clip_->play(LABEL);
}

void ExternalAnimation::complete()
{
    if (done_)
        return;
    done_ = true;
    // dispose() drops self_, which may be the last reference; keep holds the object until this
    // method returns.
    auto keep = shared_from_this();
    if (clip_)
        clip_->stop();
    // Taken out of the member before the call, so a callback that calls dispose() does not destroy
    // itself while running.
    auto fn = std::move(onComplete_);
    onComplete_ = nullptr;
    if (fn)
        fn();
    dispose();
}

void ExternalAnimation::dispose()
{
    done_ = true;
    onComplete_ = nullptr;
    if (clip_) {
        auto clip = std::move(clip_);
        clip_.reset();
        if (auto display = clip->display())
            display->removeFromParent();
        clip->dispose();
    }
    pos_ = {};
    // Must stay last: the object may be destroyed here unless a caller holds it.
    self_.reset();
}

} // namespace game
