#pragma once

#include "platform/display/DrawList.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// What changed on the screen from one frame's draw list to the next. Each triangle is compared
// in drawing order with its texture's identity and contents, its blending, filtering and clip;
// the boxes of the triangles that came, went or changed are the parts of the screen to draw
// again (on a grid of CELL pixels). Matched triangles keep their order, so a pixel outside the
// parts is drawn by the same triangles in the same order as before.
class ScreenDamage {
public:
    static constexpr int CELL = 32;

    // A texture's identity and the version of its contents, as one number.
    class TextureKeys {
    public:
        virtual ~TextureKeys() = default;
        virtual uint64_t keyOf(const NativeTexture* texture) const = 0;
    };

    // Compares the frame with the one compared before; false when nothing on screen changes.
    bool compare(const DrawList& list, uint32_t clearColor, int width, int height, const TextureKeys& keys);
    // The parts to draw again (the whole screen when whole()).
    const std::vector<ClipBox>& parts() const { return parts_; }
    bool whole() const { return whole_; }
    // Where each command of the last list compared can draw (empty boxes draw nothing).
    const std::vector<ClipBox>& commandBounds() const { return commandBounds_; }
    // The next frame is drawn whole, whatever it shows.
    void invalidate() { valid_ = false; }

private:
    struct Prim {
        uint64_t hash;
        ClipBox box;
    };
    std::vector<Prim> previous_, current_;
    std::vector<std::pair<uint64_t, int>> sortedOld_, sortedNew_;
    std::vector<uint8_t> cells_;
    std::vector<ClipBox> parts_, commandBounds_;
    std::vector<size_t> open_, nextOpen_; // parts reaching the row being gathered
    int width_ = 0, height_ = 0;
    uint32_t clear_ = 0;
    bool valid_ = false, whole_ = true;

    void collect(const DrawList& list, const TextureKeys& keys);
    void mark(const ClipBox& box);
    void diff();
    void gatherParts();
};

} // namespace platform
