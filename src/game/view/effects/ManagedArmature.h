/*
 * Declares the adapter that lets one-shot effects drive a managed armature through the
 * EffectArmature interface.
 */
#pragma once

#include "game/view/effects/EffectArmature.h"
#include "platform/skeleton/Armature.h"

namespace core {
class AnimationsManager;
}

namespace game {

// An armature of the animations manager as a one-shot effect plays it.
class ManagedArmature : public EffectArmature {
public:
    ManagedArmature(core::AnimationsManager& manager, platform::spArmature armature);
    ~ManagedArmature() override;

    platform::spDisplayObject display() override;
    void gotoAndStop(const std::string& label) override;
    void play(const std::string& label) override;
    void stop() override;
    bool isPlaying() const override;
    void onComplete(std::function<void()> fn) override;
    void dispose() override;

private:
    // Must outlive this object, whose destructor may still hand the armature back.
    core::AnimationsManager& manager_;
    platform::spArmature armature_;
    // Holds one callback at a time; a new one replaces it.
    std::function<void()> onComplete_;
};

} // namespace game
