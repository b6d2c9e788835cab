#pragma once

#include "game/view/ViewServices.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/skeleton/Armature.h"

namespace game {

// The dimmed overlay with a looping animation that views show while they wait for assets; above
// everything, taking every touch.
class LoadingIndicator : public platform::Sprite {
public:
    static constexpr const char* ARMATURE = "loadingAnim";

    // Over the services' layers, with their pictures and animations.
    void show(const ViewServices& services);
    void hide(bool immediate = false);
    void dispose() override;

    bool shown() const { return shown_; }
    bool created() const { return created_; }
    const platform::spQuad& back() const { return back_; }
    const platform::spArmature& loadingArmature() const { return armature_; }

private:
    platform::spQuad back_;
    bool created_ = false;
    platform::spArmature armature_;
    platform::spSprite indicator_;
    bool shown_ = false;
    ViewServices services_;

    void releaseArmature();
};

using spLoadingIndicator = std::shared_ptr<LoadingIndicator>;

} // namespace game
