#pragma once

#include "game/view/game/GameAssets.h"
#include "game/view/effects/EffectArmature.h"
#include "platform/display/Sprite.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Juggler;
}

namespace game {

class AnimatedEffect;
using spAnimatedEffect = std::shared_ptr<AnimatedEffect>;

// A skeletal animation played once on a board cell, with a sound. Its completion callback runs
// exactly once, also when the armature is missing (then at once, within play()).
class AnimatedEffect : public platform::Sprite {
public:
    static spAnimatedEffect create(spGameAssets assets, platform::DisplayObjectContainer* container, int row = 0, int column = 0,
                                   const std::string& resourceName = "", std::function<void()> onComplete = nullptr,
                                   const std::string& soundId = "");
    void play();
    bool hasArmature() const { return armature_ != nullptr; }
    void dispose() override;

private:
    AnimatedEffect() = default;
    spGameAssets assets_;
    platform::DisplayObjectContainer* container_ = nullptr;
    int row_ = 0, column_ = 0;
    std::string resourceName_, soundId_;
    std::function<void()> onComplete_;
    spEffectArmature armature_;
    std::shared_ptr<AnimatedEffect> self_; // kept until it completes: callers keep no reference

    void complete();
};

} // namespace game
