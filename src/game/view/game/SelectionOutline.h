#pragma once

#include "game/view/game/GameAssets.h"
#include "platform/display/Image.h"
#include "platform/display/RenderTexture.h"
#include "platform/display/Point.h"
#include "platform/display/Sprite.h"

#include <functional>
#include <vector>

namespace game {

// The band drawn around the chain being traced: white while it scores nothing, green while it
// spells a scoring word, with a label above it showing the score. The band is drawn from pieces
// made once (a disc and a bar's cross-section, for its outer edge and for its hollow) into one
// picture kept for the board, so a change of the chain repaints nothing on the CPU and makes no
// texture.
class SelectionOutline : public platform::Sprite {
public:
    // assets: where the score label comes from; tutorialPanel: the open tutorial overlay, if any,
    // which the label shows above.
    using TutorialPanelLookup = std::function<platform::DisplayObjectContainer*()>;
    explicit SelectionOutline(platform::DisplayObjectContainer* container, spGameAssets assets = nullptr,
                              TutorialPanelLookup tutorialPanel = nullptr);

    // Points in the board's layer coordinates, in chain order; none clears. Colour 0: by score.
    void draw(const std::vector<platform::Point>& points = {}, int score = 0, uint32_t colour = 0);
    // Makes the picture for every chain on a board of that many tiles now, so that tracing one
    // never makes a texture.
    void prepare(int columns, int rows);
    const platform::spDisplayObject& tooltip() const { return tooltip_; }
    // The band shown, or none.
    platform::spImage band() const { return shown() ? picture_ : nullptr; }
    void dispose() override;

private:
    // A round-ended stroke's parts: discs at the points, bars between them.
    struct Stroke {
        float radius;
        platform::spTexture disc, bar;
        std::shared_ptr<platform::Sprite> shape;
        std::vector<platform::spImage> discs, bars;
        void place(const std::vector<platform::Point>& path);
    };
    platform::DisplayObjectContainer* container_;
    spGameAssets assets_;
    TutorialPanelLookup tutorialPanel_;
    Stroke edge_, hollow_;
    std::shared_ptr<platform::RenderTexture> canvas_;
    // The band's picture, kept for the next chain; shown while it is a child.
    platform::spImage picture_;
    platform::spDisplayObject tooltip_;
    int tooltipScore_ = 0;

    bool shown() const { return picture_ && picture_->parent() == this; }
    void clear();
    void clearTooltip();
    void fit(int w, int h);
    void paint(const std::vector<platform::Point>& path, int w, int h);
};

using spSelectionOutline = std::shared_ptr<SelectionOutline>;

} // namespace game
