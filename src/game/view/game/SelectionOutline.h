#pragma once

#include "platform/display/Image.h"
#include "platform/display/Point.h"
#include "platform/display/Sprite.h"

#include <functional>
#include <vector>

namespace game {

// The band drawn around the chain being traced: white while it scores nothing, green while it
// spells a scoring word, with a label above it showing the score.
class SelectionOutline : public platform::Sprite {
public:
    static constexpr uint32_t SCORING_KEY = 0xFF009900;
    static constexpr uint32_t PLAIN_KEY = 0xFF888888;

    explicit SelectionOutline(platform::DisplayObjectContainer* container) : container_(container) {}

    // Points in the board's layer coordinates, in chain order; none clears. Colour 0: by score.
    void draw(const std::vector<platform::Point>& points = {}, int score = 0, uint32_t colour = 0);
    const platform::spDisplayObject& tooltip() const { return tooltip_; }
    const platform::spImage& band() const { return outline_; }
    void dispose() override;

    // The open tutorial overlay, if any: the label is shown above its dimming.
    static void setTutorialPanelLookup(std::function<platform::DisplayObjectContainer*()> lookup);

private:
    platform::DisplayObjectContainer* container_;
    platform::spImage outline_;
    platform::spTexture texture_;
    platform::spDisplayObject tooltip_;

    void clear();
};

using spSelectionOutline = std::shared_ptr<SelectionOutline>;

} // namespace game
