/*
 * Passes an effect's calls on to an armature and hands that armature back to its manager at the
 * end. One listener, added in the constructor, serves whichever callback is set when the animation
 * completes. After dispose() the calls do nothing or report an empty result.
 */
#include "game/view/effects/ManagedArmature.h"

#include "core/managers/AnimationsManager.h"

namespace game {

// The armature must not be null: the listener is added to it at once.
ManagedArmature::ManagedArmature(core::AnimationsManager& manager, platform::spArmature armature)
    : manager_(manager), armature_(std::move(armature))
{
    armature_->addEventListener(platform::Armature::COMPLETE, [this](platform::Event&) {
        // Cleared before the call, so the callback runs once and may set another.
        auto fn = std::move(onComplete_);
        onComplete_ = nullptr;
        if (fn)
            fn();
    }, this);
}

ManagedArmature::~ManagedArmature() { dispose(); }

platform::spDisplayObject ManagedArmature::display() { return armature_ ? armature_->display() : nullptr; }

void ManagedArmature::gotoAndStop(const std::string& label)
{
    if (armature_)
        armature_->gotoAndStop(label, 0);
}

void ManagedArmature::play(const std::string& label)
{
    if (armature_)
        armature_->play(label, 1);
}

void ManagedArmature::stop()
{
    if (armature_)
        armature_->stop();
}

bool ManagedArmature::isPlaying() const { return armature_ && armature_->isPlaying(); }

void ManagedArmature::onComplete(std::function<void()> fn) { onComplete_ = std::move(fn); }

void ManagedArmature::dispose()
{
    onComplete_ = nullptr;
    if (!armature_)
        return;
    // Emptied first, so a second dispose(), such as the destructor's, returns early.
    auto a = std::move(armature_);
    armature_.reset();
    a->removeListenersOf(this);
    manager_.disposeArmature(a);
}

} // namespace game
