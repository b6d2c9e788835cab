#pragma once

#include "platform/display/Texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Decodes a PNG or JPEG file's bytes a slice at a time, so that one big picture can be spread over
// several frames. The pixels are the same as Texture::fromFile's (ARGB, no gamma applied).
// Every picture from outside the game goes through here: the size is read from the header before
// any pixel is decoded and refused past maxSide, each step takes in a bounded share of the file,
// and a JPEG's scans, warnings and working memory are capped, so a hostile file ends failed with a
// reason instead of hanging or filling the memory.
class PictureDecoder {
public:
    // A progressive JPEG with more scans than this is refused: each scan passes over the whole
    // picture again, and a few bytes make one.
    static constexpr int MAX_JPEG_SCANS = 100;

    // encoded: the whole file. A picture wider or taller than maxSide fails.
    explicit PictureDecoder(std::string encoded, int maxSide = 16384);
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Decodes about pixelBudget more pixels, taking in a bounded share of the file for them (at
    // least a kilobyte); true once the picture is whole or has failed.
    bool step(size_t pixelBudget);
    bool done() const { return done_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // The share of the picture's rows decoded so far, 0 to 1.
    double progress() const;
    // The pixels of the rows decoded so far.
    size_t decodedPixels() const { return rowsDone_ * static_cast<size_t>(width_ > 0 ? width_ : 0); }
    // The picture's size from its header (0 until the header is read).
    int width() const { return width_; }
    int height() const { return height_; }
    // The picture once done and not failed (null otherwise); its pixels move into it.
    spTexture takeTexture();

    // Whether the bytes start like a PNG file, a JPEG file, either.
    static bool isPng(const std::string& encoded);
    static bool isJpeg(const std::string& encoded);
    static bool isPicture(const std::string& encoded) { return isPng(encoded) || isJpeg(encoded); }

    // The readers of each format (libpng's and libjpeg's callbacks).
    struct Reader;
    struct JpegReader;

private:
    // The file goes to the reader a kilobyte at a time: a feed is decoded whole.
    static constexpr size_t FEED_BYTES = 1024;

    std::string encoded_;
    int maxSide_;
    size_t fed_ = 0;
    std::unique_ptr<Reader> reader_;
    std::unique_ptr<JpegReader> jpeg_;
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
    size_t rowsDone_ = 0, rowsTotal_ = 0;
    bool done_ = false;
    std::string error_;

    friend struct Reader;
    friend struct JpegReader;
    void fail(const std::string& why);
    // Why the header's size is refused; empty when it is taken.
    std::string sizeRefusal(uint64_t w, uint64_t h) const;
    static size_t stepByteCap(size_t pixelBudget);
    bool stepPng(size_t pixelBudget);
    bool stepJpeg(size_t pixelBudget);
};

} // namespace platform
