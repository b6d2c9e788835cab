#pragma once
// Pictures compared with golden ones kept beside the tests. WORDGAME_UPDATE_GOLDEN=1 writes the
// golden pictures from what was drawn instead.

#include "platform/app/NativeStage.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace testsupport {

inline std::vector<uint32_t> loadPng(const std::string& path, int& w, int& h)
{
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw)
        return {};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    w = s->w;
    h = s->h;
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * w], static_cast<uint8_t*>(s->pixels) + y * s->pitch, w * 4);
    SDL_FreeSurface(s);
    return out;
}

inline bool updatingGoldens()
{
    const char* u = std::getenv("WORDGAME_UPDATE_GOLDEN");
    return u && std::string(u) == "1";
}

// A picture in memory (ARGB), to crop or halve before a strict comparison.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    Picture crop(int x, int y, int w, int h) const
    {
        Picture out{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, 0)};
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                if (x + c >= 0 && y + r >= 0 && x + c < width && y + r < height)
                    out.pixels[static_cast<size_t>(r) * w + c] = pixels[static_cast<size_t>(y + r) * width + x + c];
        return out;
    }
    // Each 2 x 2 block averaged: a quarter of the bytes, and a shift by 2 pixels still moves
    // every edge by a whole pixel.
    Picture halved() const
    {
        Picture out{width / 2, height / 2, std::vector<uint32_t>(static_cast<size_t>(width / 2) * (height / 2))};
        for (int r = 0; r < out.height; ++r)
            for (int c = 0; c < out.width; ++c) {
                uint32_t v = 0;
                for (int s = 0; s < 32; s += 8) {
                    uint32_t sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            sum += (pixels[static_cast<size_t>(2 * r + dy) * width + 2 * c + dx] >> s) & 255;
                    v |= ((sum + 2) / 4) << s;
                }
                out.pixels[static_cast<size_t>(r) * out.width + c] = v;
            }
        return out;
    }
};

inline Picture loadPicture(const std::string& path)
{
    Picture p;
    p.pixels = loadPng(path, p.width, p.height);
    return p;
}

inline bool savePicture(const Picture& p, const std::string& path)
{
    std::vector<uint32_t> px = p.pixels;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(px.data(), p.width, p.height, 32, p.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return false;
    const int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return rc == 0;
}

// Where a picture that does not match its golden one is written to look at: a folder of this
// process's own in the build (two runs never write over each other's), the golden's file name.
inline std::string failedPicturePath(const std::string& goldenPath)
{
    const std::filesystem::path dir =
        std::filesystem::path(WORDGAME_BINARY_DIR) / "golden-actual" / std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    return (dir / std::filesystem::path(goldenPath).filename()).string();
}

// What the stage shows: the last frame, drawn now if it was not.
inline Picture stagePicture(platform::NativeStage& native)
{
    Picture p;
    EXPECT_TRUE(native.readPicture(p.width, p.height, p.pixels));
    return p;
}

// Checks a picture against its golden one: a pixel differs when a channel is off by more than
// `tolerance`, and at most `maxOff` pixels may differ. A picture that fails is written to look at
// (failedPicturePath); WORDGAME_UPDATE_GOLDEN=1 writes it as the golden picture instead.
inline void expectPictureWithin(const Picture& actual, const std::string& goldenPath, int tolerance, size_t maxOff)
{
    if (updatingGoldens()) {
        ASSERT_TRUE(savePicture(actual, goldenPath)) << goldenPath;
        return;
    }
    const Picture golden = loadPicture(goldenPath);
    ASSERT_FALSE(golden.pixels.empty()) << "no golden picture " << goldenPath;
    size_t off = 0;
    int worst = 0;
    if (golden.width == actual.width && golden.height == actual.height)
        for (size_t i = 0; i < golden.pixels.size(); ++i) {
            int d = 0;
            for (int s = 0; s < 32; s += 8)
                d = std::max(d, std::abs(static_cast<int>((golden.pixels[i] >> s) & 255) -
                                         static_cast<int>((actual.pixels[i] >> s) & 255)));
            worst = std::max(worst, d);
            off += d > tolerance ? 1 : 0;
        }
    const bool sized = golden.width == actual.width && golden.height == actual.height;
    if (sized && off <= maxOff)
        return;
    const std::string seen = failedPicturePath(goldenPath);
    savePicture(actual, seen);
    EXPECT_TRUE(sized) << actual.width << "x" << actual.height << " against " << golden.width << "x" << golden.height
                       << " of " << goldenPath << "; see " << seen;
    EXPECT_LE(off, maxOff) << off << " pixels differ (by up to " << worst << ") from " << goldenPath
                           << "; see " << seen;
}

// A widget's picture: fonts rasterise a little differently from one FreeType to the next, so a
// channel may differ by up to 48 on at most 1 % of the pixels.
inline void expectMatchesGolden(platform::NativeStage& native, const std::string& goldenPath)
{
    const Picture actual = stagePicture(native);
    expectPictureWithin(actual, goldenPath, 48, actual.pixels.size() / 100);
}

// The strict check of a game picture: off by more than `tolerance` (rounding of blending) on at
// most `maxOff` pixels, so a changed letter or a part moved by 2 pixels fails.
inline void expectSamePicture(const Picture& actual, const std::string& goldenPath, int tolerance = 16,
                              size_t maxOff = 8)
{
    expectPictureWithin(actual, goldenPath, tolerance, maxOff);
}

} // namespace testsupport
