#pragma once

#include "platform/display/NativeTexture.h"
#include "platform/display/Painter.h"
#include "platform/display/Rectangle.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

class Texture;
using spTexture = std::shared_ptr<Texture>;

// A region of a backend texture, possibly trimmed (frame: where the region sits in the untrimmed
// picture; x and y are zero or negative) and possibly stored turned a quarter clockwise.
class Texture {
public:
    // PNG or JPEG; throws std::runtime_error naming the file when it cannot be read.
    static spTexture fromFile(const std::string& path);
    // PNG or JPEG bytes (a download), through PictureDecoder in one go; null when they are no
    // picture, are damaged or a side is past maxSide.
    static spTexture fromEncoded(const uint8_t* data, size_t size, int maxSide);
    // Pixels are 0xAARRGGBB, row by row.
    static spTexture fromPixels(int width, int height, std::vector<uint32_t> pixels);
    static spTexture fromNative(std::shared_ptr<NativeTexture> native);
    // A region of parent, given in parent's own (untrimmed) coordinates.
    static spTexture fromTexture(const spTexture& parent, const Rectangle& region,
                                 std::optional<Rectangle> frame = std::nullopt, bool rotated = false);

    // Displayed size: the frame's when trimmed.
    float width() const;
    float height() const;
    NativeTexture* native() const { return native_.get(); }
    const std::shared_ptr<NativeTexture>& nativePtr() const { return native_; }
    const Rectangle& region() const { return region_; }
    const std::optional<Rectangle>& frame() const { return frame_; }
    bool rotated() const { return rotated_; }

    // Positions and texture coordinates of a quad showing the whole texture in a box of w x h.
    void mapQuad(float w, float h, Corner out[4]) const;
    // Texture coordinates of part of the region (src in displayed, untrimmed-region coordinates)
    // onto the box dest.
    void mapRect(const Rectangle& src, const Rectangle& dest, Corner out[4]) const;

private:
    std::shared_ptr<NativeTexture> native_;
    Rectangle region_; // in native pixels, as stored
    std::optional<Rectangle> frame_;
    bool rotated_ = false;
};

} // namespace platform
