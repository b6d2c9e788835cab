#pragma once

#include "platform/anim/DelayedCall.h"
#include "platform/anim/Timeline.h"
#include "platform/display/Image.h"
#include "platform/display/Point.h"
#include "platform/display/Sprite.h"

#include <vector>

namespace platform {
class Juggler;
}

namespace game {

// The path arrow of a tutorial step: it fades in over the first tile, glides from tile to tile
// in the path's order, fades out, and after a second's pause starts again.
class TutorialArrow : public platform::Sprite {
public:
    static constexpr double LEG = 0.2;
    static constexpr double PAUSE = 1;

    // Tiles are the top-left corners of the path's tiles in the container's pixels (two or more).
    // Added to the container when one is given.
    static std::shared_ptr<TutorialArrow> create(platform::DisplayObjectContainer* container,
                                                 std::vector<platform::Point> tiles,
                                                 platform::spTexture texture = nullptr,
                                                 platform::Juggler* juggler = nullptr);
    TutorialArrow(std::vector<platform::Point> tiles, platform::spTexture texture, platform::Juggler* juggler);
    ~TutorialArrow() override;

    void play();
    void dispose() override;

    const platform::spImage& arrow() const { return arrow_; }
    // The centre of tile i: its corner plus half an unscaled cell.
    platform::Point centre(size_t i) const;
    double angle(size_t from, size_t to) const;

private:
    platform::Juggler* juggler_;
    std::vector<platform::Point> tiles_;
    platform::spImage arrow_;
    platform::TimelinePtr timeline_;
    platform::DelayedCallPtr restart_;

    void pose();
    void run();
};

using spTutorialArrow = std::shared_ptr<TutorialArrow>;

} // namespace game
