/*
 * Puts a dimming quad and, when its assets are ready, an animation on the top layer, and takes
 * both off again. The quad is built once and kept between showings, while the armature is made
 * anew by show and given back by hide or dispose. The services passed to show are stored, because
 * releaseArmature needs the same animation manager to dispose of what it created.
 */
#include "game/view/components/LoadingIndicator.h"

#include "core/managers/AnimationsManager.h"
#include "core/managers/AssetsManager.h"
#include "core/managers/LayersManager.h"
#include "core/utils/AlignUtil.h"

namespace game {

void LoadingIndicator::show(const ViewServices& services)
{
    // A repeated call while shown changes nothing, not even the stored services.
    if (shown_)
        return;
    services_ = services;
    const float w = static_cast<float>(core::AlignUtil::STAGE_WIDTH());
    const float h = static_cast<float>(core::AlignUtil::STAGE_HEIGHT());
    if (!created_) {
        back_ = std::make_shared<platform::Quad>(w, h, 0x000000);
        back_->setAlpha(0.7f);
        addChild(back_);
        created_ = true;
    } else {
        // The stage size may differ from the last showing, so the kept quad is stretched to it.
        back_->setWidth(w);
        back_->setHeight(h);
    }
    core::AssetsManager* assets = services_.assets;
    core::AnimationsManager* anims = services_.animations;
    const ViewServices::Atlases common = services_.atlases("common");
    // If a manager, the common atlases or the armature is not there yet, the overlay still goes up
    // with the quad alone.
    if (assets && anims && !common.empty() && assets->hasAtlases(common) && anims->hasArmature(ARMATURE)) {
        armature_ = anims->createArmature(ARMATURE, "common");
        if (armature_ && armature_->display()) {
            indicator_ = armature_->display();
            indicator_->setScale(2);
            // The cast drops a half pixel: a width of 1365 gives 682, not 682.5.
            indicator_->setX(static_cast<float>(static_cast<int>(w / 2)));
            indicator_->setY(static_cast<float>(static_cast<int>(h / 2)));
            addChild(indicator_);
            armature_->play("start", 0);
        }
    }
    if (auto* layers = services_.layers)
        layers->addChild(std::static_pointer_cast<platform::DisplayObject>(shared_from_this()),
                         core::LayersManager::TOP_LAYER);
    shown_ = true;
}

void LoadingIndicator::releaseArmature()
{
    if (indicator_) {
        indicator_->removeFromParent();
        indicator_.reset();
    }
    if (armature_) {
        armature_->stop();
        if (auto* anims = services_.animations)
            anims->disposeArmature(armature_);
        armature_.reset();
    }
}

void LoadingIndicator::hide(bool)
{
    if (!shown_)
        return;
    releaseArmature();
    removeFromParent();
    shown_ = false;
}

void LoadingIndicator::dispose()
{
    releaseArmature();
    shown_ = false;
    Sprite::dispose();
}

} // namespace game
