#pragma once

#include "platform/display/Texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Decodes a PNG file's bytes a slice at a time, so that one big picture can be spread over
// several frames. The pixels are the same as Texture::fromFile's (ARGB, no gamma applied).
class PictureDecoder {
public:
    // encoded: the whole file. A picture wider or taller than maxSide fails.
    explicit PictureDecoder(std::string encoded, int maxSide = 16384);
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Decodes about pixelBudget more pixels (at least one row's worth of input); true once the
    // picture is whole or has failed.
    bool step(size_t pixelBudget);
    bool done() const { return done_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // The share of the picture's rows decoded so far, 0 to 1.
    double progress() const;
    // The pixels of the rows decoded so far.
    size_t decodedPixels() const { return rowsDone_ * static_cast<size_t>(width_ > 0 ? width_ : 0); }
    // The picture once done and not failed (null otherwise); its pixels move into it.
    spTexture takeTexture();

    // Whether the bytes start like a PNG file.
    static bool isPng(const std::string& encoded);

    // libpng's callbacks.
    struct Reader;

private:
    std::string encoded_;
    int maxSide_;
    size_t fed_ = 0;
    std::unique_ptr<Reader> reader_;
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
    size_t rowsDone_ = 0, rowsTotal_ = 0;
    bool done_ = false;
    std::string error_;

    friend struct Reader;
    void fail(const std::string& why);
};

} // namespace platform
