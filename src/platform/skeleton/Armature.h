#pragma once

#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextureAtlas.h"
#include "platform/event/EventDispatcher.h"
#include "platform/skeleton/Bone.h"
#include "platform/skeleton/SkeletonData.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// An event of an armature; animation names the label that sent it.
class ArmatureEvent : public Event {
public:
    ArmatureEvent(const std::string& type, std::string animation) : Event(type), animation_(std::move(animation)) {}
    const std::string& animation() const { return animation_; }

private:
    std::string animation_;
};

// A built armature: bones posed by a labelled animation, slot pictures drawn in one display
// object that the caller adds to its view. Time moves only through advanceTime (the clock).
class Armature : public EventDispatcher {
public:
    // Each pass of a label that ends; then "complete" after the last pass.
    static constexpr const char* LOOP_COMPLETE = "loopComplete";
    static constexpr const char* COMPLETE = "complete";

    // Owns nothing of data but keeps the skeleton alive; slots whose texture the atlas lacks
    // draw nothing.
    Armature(spSkeletonData skeleton, const ArmatureData& data, const spTextureAtlas& atlas);
    ~Armature() override;

    const std::string& name() const { return data_.name; }
    const spSprite& display() const { return display_; }
    // times 0 (or less) plays for ever; false when the label is unknown (nothing changes).
    bool play(const std::string& label, int times = 0);
    void stop();
    // Shows the label at that moment (seconds) and stops there.
    bool gotoAndStop(const std::string& label, double seconds);
    bool gotoAndStopByFrame(const std::string& label, int frame, double frameRate = 30);
    bool isPlaying() const { return playing_; }
    bool isComplete() const { return complete_; }
    const std::string& currentAnimation() const { return label_; }
    double currentTime() const { return time_; }

    Bone* getBone(const std::string& name) const;
    const std::vector<std::unique_ptr<Bone>>& bones() const { return bones_; }

    // Moves the animation (and the child armatures) on by dt seconds and sends the events due.
    void advanceTime(double dt);
    void dispose();
    bool isDisposed() const { return disposed_; }

private:
    spSkeletonData skeleton_;
    const ArmatureData& data_;
    spSprite display_;
    std::vector<std::unique_ptr<Bone>> bones_;
    struct SlotPicture {
        int bone;
        spImage image;
        Matrix offset; // the picture's place on its bone
    };
    std::vector<SlotPicture> slots_;
    const AnimationData* animation_ = nullptr;
    std::string label_;
    double time_ = 0;
    int times_ = 0;
    int passes_ = 0;
    bool playing_ = false;
    bool complete_ = false;
    bool disposed_ = false;
    unsigned long long generation_ = 0;

    void applyPose();
    void updateDisplay();
};

using spArmature = std::shared_ptr<Armature>;

} // namespace platform
