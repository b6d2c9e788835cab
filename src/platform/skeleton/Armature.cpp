/*
 * Plays skeletal animations on a tree of display objects. The constructor builds bones, slot
 * images and nested armatures from the data; after that, advanceTime moves the clock, applyPose
 * samples the animation into the bone poses, and updateDisplay carries the resulting matrices and
 * alpha over to the images and nested displays. Events go out last, when the state is complete,
 * because handlers may start another animation or dispose the armature. generation_ tells whether
 * that happened.
 */
#include "platform/skeleton/Armature.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// A huge step (a long pause) must not send thousands of events.
constexpr int MAX_PASSES_PER_ADVANCE = 100;

// Returns a reference so that applyPose can write through it; a property not listed falls to
// alpha.
float& poseValue(BonePose& p, BoneProperty prop)
{
    switch (prop) {
    case BoneProperty::X: return p.x;
    case BoneProperty::Y: return p.y;
    case BoneProperty::Rotation: return p.rotation;
    case BoneProperty::ScaleX: return p.scaleX;
    case BoneProperty::ScaleY: return p.scaleY;
    default: return p.alpha;
    }
}

} // namespace

Armature::Armature(spSkeletonData skeleton, const ArmatureData& data, const spTextureAtlas& atlas)
    : skeleton_(std::move(skeleton)), data_(data), display_(std::make_shared<Sprite>())
{
    display_->setName(data_.name);
    // A parent must stand before its children in the data, since its index is looked up among the
    // bones built so far. The bones are allocated singly, so parent pointers survive growth of the
    // vector.
    for (const auto& bd : data_.bones)
        bones_.push_back(std::make_unique<Bone>(bd, bd.parent >= 0 ? bones_[static_cast<size_t>(bd.parent)].get()
                                                                 : nullptr));
    for (const auto& sd : data_.slots) {
        spTexture tex = atlas ? atlas->getTexture(sd.texture) : nullptr;
        // A slot without a texture is left out, so positions in slots_ need not match those in
        // data_.slots.
        if (!tex)
            continue;
        auto image = std::make_shared<Image>(tex);
        image->setName(sd.name);
        // Without a pivot the image is centred: a texture 100 wide with x at 10 is shifted by 10 -
        // 50 = -40.
        Matrix offset(1, 0, 0, 1, sd.x - sd.pivotX.value_or(tex->width() / 2),
                      sd.y - sd.pivotY.value_or(tex->height() / 2));
        display_->addChild(image);
        slots_.push_back({sd.bone, image, offset});
    }
    for (size_t i = 0; i < data_.bones.size(); ++i) {
        const std::string& childName = data_.bones[i].childArmature;
        const ArmatureData* child = childName.empty() ? nullptr : skeleton_->findArmature(childName);
        if (!child)
            continue;
        // Nested armatures are built the same way, to any depth, and start with their first
        // animation.
        auto c = std::make_shared<Armature>(skeleton_, *child, atlas);
        if (!child->animations.empty())
            c->play(child->animations.front().name);
        display_->addChild(c->display());
        bones_[i]->child_ = std::move(c);
    }
    updateDisplay();
}

Armature::~Armature() = default;

Bone* Armature::getBone(const std::string& name) const
{
    int i = data_.findBone(name);
    return i < 0 ? nullptr : bones_[static_cast<size_t>(i)].get();
}

// Starts the animation from its beginning, even if it is already playing, and shows the first pose
// at once. A times of 0 or less repeats without end. An unknown label returns false and leaves the
// current animation as it is.
bool Armature::play(const std::string& label, int times)
{
    const AnimationData* a = data_.findAnimation(label);
    if (!a || disposed_)
        return false;
    animation_ = a;
    label_ = label;
    time_ = 0;
    times_ = std::max(0, times);
    passes_ = 0;
    playing_ = true;
    complete_ = false;
    ++generation_;
    applyPose();
    updateDisplay();
    return true;
}

void Armature::stop() { playing_ = false; }

bool Armature::gotoAndStop(const std::string& label, double seconds)
{
    const AnimationData* a = data_.findAnimation(label);
    if (!a || disposed_)
        return false;
    animation_ = a;
    label_ = label;
    // Times outside the animation show its first or last pose; the duration must not be negative.
    time_ = std::clamp(seconds, 0.0, a->duration);
    playing_ = false;
    complete_ = false;
    ++generation_;
    applyPose();
    updateDisplay();
    return true;
}

bool Armature::gotoAndStopByFrame(const std::string& label, int frame, double frameRate)
{
    // Frame 12 at 24 frames per second is 0.5 s. The rate is tested first, so there is no division
    // by zero.
    return frameRate > 0 && gotoAndStop(label, frame / frameRate);
}

void Armature::advanceTime(double dt)
{
    // Written as a negation so that NaN is refused along with negative steps.
    if (disposed_ || !(dt >= 0))
        return;
    // Nested armatures advance even while this one is stopped.
    for (auto& b : bones_)
        if (b->child_)
            b->child_->advanceTime(dt);
    // Counted, not listed: a looping animation passes its end on many frames, which must not
    // allocate.
    int loops = 0;
    bool completed = false;
    if (playing_ && animation_) {
        double duration = animation_->duration;
        time_ += dt;
        // Handled apart, since subtracting a zero duration below would never bring the time under
        // it. It ends after one pass, whatever times_ says.
        if (duration <= 0) {
            playing_ = false;
            complete_ = true;
            time_ = 0;
            loops = 1;
            completed = true;
        }
        // With duration 1, time 0.5 and a step of 2.7, time_ becomes 3.2. Endless play counts
        // three passes and goes on at 0.2; with times_ at 3 the third pass stops it at 1, on the
        // last pose.
        while (playing_ && time_ >= duration) {
            ++passes_;
            ++loops;
            if (times_ > 0 && passes_ >= times_) {
                time_ = duration;
                playing_ = false;
                complete_ = true;
                completed = true;
                break;
            }
            time_ -= duration;
            // After 100 passes the remainder is folded into one duration, which ends the loop; the
            // passes skipped this way are not counted.
            if (loops >= MAX_PASSES_PER_ADVANCE)
                time_ = std::fmod(time_, duration);
        }
    applyPose();
    }
    updateDisplay();
    // A handler may play, stop or dispose: what it set up stands and the rest is not sent.
    unsigned long long gen = generation_;
    // A copy, because a handler that calls play() changes label_.
    std::string label = label_;
    for (int i = 0; i < loops + (completed ? 1 : 0); ++i) {
        if (disposed_ || gen != generation_)
            break;
        // For three passes and an end, i from 0 to 2 sends LOOP_COMPLETE and i = 3 sends COMPLETE.
        ArmatureEvent e(i < loops ? LOOP_COMPLETE : COMPLETE, label);
        dispatchEvent(e);
    }
}

void Armature::applyPose()
{
    // Every bone returns to its setup pose first, so properties without a channel keep nothing
    // from an earlier animation.
    for (size_t i = 0; i < bones_.size(); ++i)
        bones_[i]->pose_ = data_.bones[i].setup;
    if (!animation_)
        return;
    for (const auto& ch : animation_->channels)
        poseValue(bones_[static_cast<size_t>(ch.bone)]->pose_, ch.property) = ch.sample(time_);
}

void Armature::updateDisplay()
{
    // Array order puts parents before children, so a parent's global matrix is refreshed first.
    // Slots follow, once all bones are done.
    for (auto& b : bones_) {
        b->updateGlobal();
        if (b->child_) {
            b->child_->display()->setTransformationMatrix(b->global_);
            b->child_->display()->setAlpha(b->globalAlpha_);
        }
    }
    for (auto& slot : slots_) {
        const Bone& b = *bones_[static_cast<size_t>(slot.bone)];
        slot.image->setTransformationMatrix(slot.offset.concat(b.global_));
        slot.image->setAlpha(b.globalAlpha_);
    }
}

// Final: play and gotoAndStop return false from here on. Setting disposed_ first also ends an
// event loop in advanceTime when a handler calls this, and makes a second call do nothing.
void Armature::dispose()
{
    if (disposed_)
        return;
    disposed_ = true;
    playing_ = false;
    removeAllEventListeners();
    for (auto& b : bones_)
        if (b->child_)
            b->child_->dispose();
    display_->removeFromParent(true);
}

} // namespace platform
