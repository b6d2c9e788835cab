#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/DrawList.h"
#include "platform/display/EffectCopies.h"
#include "platform/display/Painter.h"
#include "platform/display/TouchProcessor.h"

namespace platform {

class Renderer;

// The root of the display tree: its logical size, background colour, the frame's enter-frame
// broadcast, drawing and touch input.
class Stage : public DisplayObjectContainer {
public:
    Stage(int width, int height, uint32_t color = 0);

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    // Sends "resize" when the size changes.
    void setStageSize(int width, int height);
    uint32_t color() const { return color_; }
    void setColor(uint32_t rgb) { color_ = rgb & 0xFFFFFF; }

    // Sends enter-frame (with the passed time) to every object on the stage that listens; then,
    // in an idle frame, makes one object's colour copies ahead.
    void advanceTime(double seconds);
    // The number of the frame the next draw belongs to: the one whose enter-frame is being sent,
    // else the next one (what comes between two frames' enter-frames, the touches, timers and
    // replies of a frame, is drawn at that frame's end).
    unsigned long frameDrawnNext() const { return inFrame_ ? frames_ : frames_ + 1; }
    // Builds the frame's draw list; view maps stage coordinates to the target's pixels.
    const DrawList& buildDrawList(const Matrix& view, int targetWidth, int targetHeight);
    // Builds and draws the frame on the renderer's screen, scaled to fill its output.
    void draw(Renderer& renderer);
    // The stage-to-screen matrix of the last draw (or for the renderer's present output size).
    Matrix viewMatrix(const Renderer& renderer) const;
    const DrawList& drawList() const { return list_; }
    // Makes now what object's next draw would make as it draws (its labels' pictures in view,
    // the colour copies of what it shows greyed or brightened): it is drawn, shown even when
    // hidden, as the last frame was, into a list nobody draws. A view built in a frame that does
    // not show it yet has its first frame left with raster only. Does nothing on a stage whose
    // last frame was not drawn (a headless run draws only the frames it takes pictures of).
    void prepareDraw(DisplayObject& object);

    TouchProcessor& touchProcessor() { return touches_; }
    // The colour copies that objects on this stage will be drawn with.
    EffectCopies& effectCopies() { return copies_; }

    // An empty spot of the stage is the stage itself.
    DisplayObject* hitTest(Point local) override;
    Rectangle getBounds(const DisplayObject* targetSpace) override;

private:
    int width_, height_;
    uint32_t color_;
    DrawList list_;
    Painter painter_;
    TouchProcessor touches_;
    EffectCopies copies_;
    unsigned long pressesSeen_ = 0;
    // Frames advanced, and the one drawn last with its view and target (prepareDraw's).
    unsigned long frames_ = 0;
    bool inFrame_ = false;
    long drawnAt_ = -2;
    Matrix drawnView_;
    int drawnWidth_ = 0, drawnHeight_ = 0;
    DrawList ahead_;
    std::vector<std::pair<DisplayObject*, spDisplayObject>> frameTargets_; // kept alive while it runs

    void collectFrameTargets(DisplayObject& o);
};

using spStage = std::shared_ptr<Stage>;

} // namespace platform
