/*
 * Turns a bone's pose into armature-space matrix and alpha; a parent must be updated before its
 * children.
 */
#include "platform/skeleton/Bone.h"

namespace platform {

void Bone::updateGlobal()
{
    Matrix local;
    local.scale(pose_.scaleX, pose_.scaleY);
    local.rotate(pose_.rotation);
    local.translate(pose_.x, pose_.y);
    global_ = parent_ ? local.concat(parent_->global_) : local;
    globalAlpha_ = parent_ ? pose_.alpha * parent_->globalAlpha_ : pose_.alpha;
}

} // namespace platform
