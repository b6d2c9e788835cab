#pragma once

#include "platform/display/Matrix.h"
#include "platform/skeleton/SkeletonData.h"

#include <memory>
#include <string>

namespace platform {

class Armature;

// One bone of a built armature: its present pose (the animation writes it each advance, a view
// may read it), its transform in the armature's space and the child armature standing at it.
class Bone {
public:
    Bone(const BoneData& data, Bone* parent) : data_(data), parent_(parent), pose_(data.setup) {}

    const std::string& name() const { return data_.name; }
    Bone* parent() const { return parent_; }
    const BonePose& pose() const { return pose_; }
    BonePose& pose() { return pose_; }
    // In the armature's coordinates; valid after the armature's last advance.
    const Matrix& globalMatrix() const { return global_; }
    float globalAlpha() const { return globalAlpha_; }
    Armature* childArmature() const { return child_.get(); }

private:
    friend class Armature;
    const BoneData& data_;
    Bone* parent_;
    BonePose pose_;
    Matrix global_;
    float globalAlpha_ = 1;
    std::shared_ptr<Armature> child_;

    void updateGlobal();
};

} // namespace platform
