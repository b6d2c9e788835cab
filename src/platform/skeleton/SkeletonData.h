#pragma once

#include "platform/anim/Easing.h"
#include "platform/value/Value.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// A skeleton description that cannot be read; the message names the armature and the field.
struct SkeletonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The animatable values of a bone.
struct BonePose {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, alpha = 1;
};

enum class BoneProperty { X, Y, Rotation, ScaleX, ScaleY, Alpha };
inline constexpr int BONE_PROPERTY_COUNT = 6;

struct BoneData {
    std::string name;
    int parent = -1; // index into the armature's bones, always before this one
    BonePose setup;
    std::string childArmature; // another armature of the same skeleton standing at this bone
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string texture;
    float x = 0, y = 0;                 // offset from the bone
    std::optional<float> pivotX, pivotY; // in texture pixels; the texture's centre when absent
};

struct KeyFrame {
    double time = 0;
    float value = 0;
    Easing ease = ease::linear; // from this key to the next
};

// One property of one bone over an animation.
struct Channel {
    int bone = 0;
    BoneProperty property = BoneProperty::X;
    std::vector<KeyFrame> keys; // by time
    float sample(double time) const;
};

struct AnimationData {
    std::string name;
    double duration = 0; // seconds
    std::vector<Channel> channels;
};

struct ArmatureData {
    std::string name;
    std::vector<BoneData> bones; // parents first
    std::vector<SlotData> slots; // in drawing order
    std::vector<AnimationData> animations;
    int findBone(const std::string& name) const;
    const AnimationData* findAnimation(const std::string& name) const;
};

// One entry of the ANIMATIONS section: named armatures sharing one atlas.
struct SkeletonData {
    std::string name;
    std::vector<ArmatureData> armatures;
    const ArmatureData* findArmature(const std::string& name) const;

    // Reads our armature JSON (as a Value); throws SkeletonError. It is data only.
    static std::shared_ptr<SkeletonData> parse(const Value& raw);
};
using spSkeletonData = std::shared_ptr<SkeletonData>;

// The curve of a name as the format writes it ("linear", "sineInOut", ...); none when unknown.
std::optional<Easing> easingByName(const std::string& name);

} // namespace platform
