/*
 * Runs the mascot's idle animation in a cycle that starts in the constructor. idle() starts the
 * clip and books its own next call; onClipComplete() replays the clip while runs are left and then
 * parks it on the rest frame. The clip sits in a holder that is shifted to keep it centred.
 */
#include "game/view/effects/GnomeAnimation.h"

#include "core/utils/MathUtil.h"
#include "core/ui/UiSettings.h"
#include "platform/anim/Juggler.h"
#include "platform/display/DisplayEvents.h"

#include <cmath>

namespace game {

GnomeAnimation::GnomeAnimation(Frames frames, platform::Juggler* juggler)
    : frames_(std::move(frames)), juggler_(juggler ? juggler : &core::UiSettings::current().tweens())
{
    holder_ = std::make_shared<platform::Sprite>();
    addChild(holder_);
    setTouchable(false);
    idle();
}

GnomeAnimation::~GnomeAnimation()
{
    if (idleTimer_)
        idleTimer_->cancel();
}

void GnomeAnimation::dropClip()
{
    if (!clip_)
        return;
    clip_->removeListenersOf(this);
    clip_->stop();
    clip_->setAutoAdvance(false);
    clip_->removeFromParent();
    clip_->dispose();
    clip_.reset();
}

void GnomeAnimation::makeClip(const std::string& name)
{
    dropClip();
    current_.clear();
    std::vector<platform::spTexture> textures =
        frames_ ? frames_(name + "_") : std::vector<platform::spTexture>{};
    // current_ stays empty here, so the next idle() looks for the frames again.
    if (textures.empty())
        return;
    clip_ = std::make_shared<platform::MovieClip>(std::move(textures), static_cast<float>(FPS));
    holder_->addChild(clip_);
    // Shifts the holder by half the clip's size: a 100 by 80 clip puts it at -50, -40.
    holder_->setPosition(-std::round(clip_->width() / 2), -std::round(clip_->height() / 2));
    clip_->addEventListener(platform::DisplayEvents::COMPLETE, [this](platform::Event&) { onClipComplete(); }, this);
    current_ = name;
}

void GnomeAnimation::idle()
{
    if (isDisposed())
        return;
    if (current_ != IDLE) {
        makeClip(IDLE);
        if (clip_)
            clip_->setLoop(false);
    }
    // Counts the repeats after the first run, so 2 means three runs in all.
    runsLeft_ = core::MathUtil::randomInt(1, 2);
    if (clip_) {
        clip_->setCurrentFrame(1);
        clip_->play();
    }
    // A direct call replaces the pending one, which keeps a single chain of timers.
    if (idleTimer_)
        idleTimer_->cancel();
    idleTimer_ = juggler_->delayCall(this, IDLE_INTERVAL, [this] { idle(); });
}

void GnomeAnimation::onClipComplete()
{
    if (!clip_)
        return;
    if (runsLeft_ > 0) {
        --runsLeft_;
        clip_->setCurrentFrame(1);
        clip_->play();
    } else if (current_ == IDLE) {
        // Clamped to the last frame: a clip of 10 frames rests on frame 9.
        clip_->setCurrentFrame(std::min(REST_FRAME, clip_->numFrames() - 1));
        clip_->pause();
    }
}

void GnomeAnimation::dispose()
{
    if (isDisposed())
        return;
    if (idleTimer_)
        idleTimer_->cancel();
    idleTimer_.reset();
    // Calls booked under this owner capture the raw pointer, so they go before the members they
    // use.
    juggler_->removeByOwner(this);
    dropClip();
    holder_.reset();
    Sprite::dispose();
}

} // namespace game
