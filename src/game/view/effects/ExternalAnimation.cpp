#include "game/view/effects/ExternalAnimation.h"

#include "game/view/game/GameAssets.h"
#include "platform/anim/Juggler.h"

#include <vector>

namespace game {

using namespace platform;

namespace {
DisplayObjectContainer*& overlay()
{
    static DisplayObjectContainer* o = nullptr;
    return o;
}
std::string& basePath()
{
    static std::string p = ".";
    return p;
}
// Not owning: each running animation holds itself.
std::vector<std::weak_ptr<ExternalAnimation>>& running()
{
    static std::vector<std::weak_ptr<ExternalAnimation>> list;
    return list;
}
} // namespace

void ExternalAnimation::setOverlay(DisplayObjectContainer* o) { overlay() = o; }
void ExternalAnimation::setBasePath(std::string path) { basePath() = std::move(path); }

void ExternalAnimation::disposeRunning()
{
    auto list = std::move(running());
    running().clear();
    for (const auto& weak : list)
        if (auto a = weak.lock())
            a->dispose();
}

bool ExternalAnimation::isShown(const std::string& resourceName)
{
    for (const auto& weak : running())
        if (auto a = weak.lock(); a && a->resourceName_ == resourceName && a->started_ && !a->done_ && a->clip_)
            if (auto display = a->clip_->display(); display && display->stage())
                return true;
    return false;
}

std::string ExternalAnimation::pathFor(const std::string& resourceName)
{
    return basePath() + "/assets/graphics/mobile/" + resourceName + FILE_EXTENSION;
}

spExternalAnimation ExternalAnimation::create(Juggler& juggler, const std::string& resourceName, Point pos,
                                              bool autoplay, std::function<void()> onComplete,
                                              const std::string& soundId)
{
    auto a = spExternalAnimation(new ExternalAnimation(juggler));
    a->resourceName_ = resourceName;
    a->pos_ = pos;
    a->autoplay_ = autoplay;
    a->onComplete_ = std::move(onComplete);
    a->soundId_ = soundId;
    a->self_ = a; // alive until it completes or the app disposes it
    std::erase_if(running(), [](const std::weak_ptr<ExternalAnimation>& w) { return w.expired(); });
    running().push_back(a);
    std::weak_ptr<ExternalAnimation> weak = a;
    GameAssets::loadAnimation(pathFor(resourceName), [weak](spEffectArmature clip) {
        if (auto self = weak.lock())
            self->onLoaded(std::move(clip));
    });
    return a;
}

void ExternalAnimation::onLoaded(spEffectArmature clip)
{
    if (done_)
        return;
    if (!clip) {
        GameAssets::log("Animation '" + resourceName_ + "' loading failed!");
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
    if (!clip_ || done_ || started_)
        return;
    started_ = true;
    spDisplayObject display = clip_->display();
    if (display) {
        display->setPosition(pos_.x, pos_.y);
        display->setTouchable(false);
        if (overlay())
            overlay()->addChild(display);
    }
    GameAssets::playSound(soundId_);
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
    auto keep = shared_from_this();
    if (clip_)
        clip_->stop();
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
    self_.reset();
}

} // namespace game
