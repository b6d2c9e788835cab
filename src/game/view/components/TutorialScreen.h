#pragma once

#include "game/model/TutorialStep.h"
#include "platform/display/Image.h"
#include "platform/display/Point.h"

#include <vector>

namespace game {

// The tutorial overlay's touch blocker: it shows the dimming and takes every touch except those
// inside its pass areas, which go through to whatever lies below the overlay.
class TutorialScreen : public platform::Image {
public:
    explicit TutorialScreen(platform::spTexture texture) : Image(std::move(texture)) {}

    // Bubbles in pixels of the overlay's content layer; none lets nothing through.
    const std::vector<TutorialBubble>& bubbles() const { return bubbles_; }
    void setBubbles(std::vector<TutorialBubble> bubbles) { bubbles_ = std::move(bubbles); }
    // The content layer's position, taken off a stage point before it meets the bubbles.
    void setOffset(platform::Point offset) { offset_ = offset; }

    // Whether the stage point lies in one of the pass areas (an ellipse's inscribed ellipse).
    bool checkBubbles(platform::Point stagePoint) const;
    platform::DisplayObject* hitTest(platform::Point local) override;
    void dispose() override;

private:
    std::vector<TutorialBubble> bubbles_;
    platform::Point offset_;
};

using spTutorialScreen = std::shared_ptr<TutorialScreen>;

} // namespace game
