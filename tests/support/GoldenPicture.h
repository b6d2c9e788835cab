#pragma once
// Compares a screenshot with its golden picture. Fonts rasterise a little differently from one
// FreeType to the next, so a channel may differ by up to 48 on at most 1 % of the pixels.
// WORDGAME_UPDATE_GOLDEN=1 writes the golden picture from the screenshot instead.

#include "platform/app/NativeStage.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// Saves the stage's picture to actualPath and checks it against goldenPath.
inline void expectMatchesGolden(platform::NativeStage& native, const std::string& goldenPath,
                                const std::string& actualPath)
{
    ASSERT_TRUE(native.saveScreenshot(actualPath));
    if (updatingGoldens()) {
        ASSERT_TRUE(native.saveScreenshot(goldenPath));
        return;
    }
    int gw = 0, gh = 0, aw = 0, ah = 0;
    auto golden = loadPng(goldenPath, gw, gh);
    auto actual = loadPng(actualPath, aw, ah);
    ASSERT_FALSE(golden.empty()) << "no golden picture " << goldenPath;
    ASSERT_EQ(gw, aw);
    ASSERT_EQ(gh, ah);
    size_t off = 0;
    for (size_t i = 0; i < golden.size(); ++i)
        for (int s = 0; s < 32; s += 8)
            if (std::abs(static_cast<int>((golden[i] >> s) & 255) - static_cast<int>((actual[i] >> s) & 255)) > 48) {
                ++off;
                break;
            }
    EXPECT_LE(off, golden.size() / 100) << off << " pixels differ; see " << actualPath;
}

} // namespace testsupport
