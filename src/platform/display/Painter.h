#pragma once

#include "platform/display/ColorEffect.h"
#include "platform/display/DrawList.h"
#include "platform/display/Matrix.h"

#include <vector>

namespace platform {

class DisplayObject;
class NativeTexture;

// A corner of something to draw, in the drawing object's own coordinates; colour is 0xAARRGGBB.
struct Corner {
    float x, y, u, v;
    uint32_t color;
};

// Walks a display tree into a DrawList: keeps the stack of matrices, alphas, blend modes,
// colour effects and clips, and merges consecutive draws that the backend can do in one call.
class Painter {
public:
    // A target this wide and high records for replaying anywhere: nothing is left out.
    static constexpr int UNBOUNDED = 1 << 30;

    // root maps the tree's root space to target pixels; the target's size bounds the clips.
    Painter(DrawList& list, const Matrix& root, int targetWidth, int targetHeight);
    // Starts over on an emptied list, keeping the capacity of everything.
    void reset(const Matrix& root, int targetWidth, int targetHeight);

    // Draws object (and its subtree) with its own transform on top of the root.
    void drawObject(DisplayObject& object);

    void pushState(DisplayObject& object);
    void popState();
    // Clip to a rectangle in the present local space; false (and nothing pushed) when it
    // leaves nothing to draw.
    bool pushClip(const Rectangle& local);
    void popClip();

    const Matrix& matrix() const { return states_.back().matrix; }
    // Whether a rectangle in the present local space can show on the target within the present
    // clip (always, while recording for a replay).
    bool shows(const Rectangle& local) const;
    float alpha() const { return states_.back().alpha; }
    const ColorEffect& effect() const { return states_.back().effect; }

    // A quad: corners top-left, top-right, bottom-left, bottom-right.
    void quad(NativeTexture* texture, bool smoothing, const Corner corners[4]);
    // Draws a list made earlier in the present local space, with the present matrix and alpha.
    void replay(const DrawList& local);
    // Triangles over corners; indices are into corners.
    void mesh(NativeTexture* texture, bool smoothing, const Corner* corners, int count, const uint16_t* indices, int indexCount);

private:
    struct State {
        Matrix matrix;
        float alpha;
        BlendMode blend;
        ColorEffect effect;
    };
    DrawList& list_;
    std::vector<State> states_;
    std::vector<int> clipStack_;
    int targetWidth_, targetHeight_;

    void emit(NativeTexture* texture, bool smoothing, BlendMode blend, const Corner* corners, int count,
              const uint16_t* indices, int indexCount, float alphaScale, int addGrey);
    DrawCommand& commandFor(NativeTexture* texture, BlendMode blend, bool smoothing);
};

} // namespace platform
