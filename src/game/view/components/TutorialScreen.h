#pragma once

#include "platform/display/Image.h"
#include "platform/display/Point.h"
#include "platform/value/Value.h"

namespace game {

// The tutorial overlay's touch blocker: it shows the dimming and takes every touch except those
// inside its pass areas, which go through to whatever lies below the overlay.
class TutorialScreen : public platform::Image {
public:
    explicit TutorialScreen(platform::spTexture texture) : Image(std::move(texture)) {}

    // Bubble records in pixels of the overlay's content layer; null lets nothing through.
    const platform::Value& bubbles() const { return bubbles_; }
    void setBubbles(platform::Value bubbles) { bubbles_ = std::move(bubbles); }
    // The content layer's position, taken off a stage point before it meets the bubbles.
    void setOffset(platform::Point offset) { offset_ = offset; }

    // Whether the stage point lies in one of the pass areas (an ellipse's inscribed ellipse).
    bool checkBubbles(platform::Point stagePoint) const;
    platform::DisplayObject* hitTest(platform::Point local) override;
    void dispose() override;

private:
    platform::Value bubbles_ = nullptr;
    platform::Point offset_;
};

using spTutorialScreen = std::shared_ptr<TutorialScreen>;

} // namespace game
