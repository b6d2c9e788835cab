// A picture from outside the game (a friend's picture, a promotion banner) through the bounded
// decoder the game gives it to, in slices of a size the first byte picks: it ends whole or
// failed with a reason, within the side the game allows, and never hangs.
#include "FuzzInput.h"
#include "platform/display/PictureDecoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    constexpr int kMaxSide = 4096; // the assets manager's
    const size_t budget = size_t(1) << (data[0] % 21);
    platform::PictureDecoder picture(std::string(fuzz::text(data + 1, size - 1)), kMaxSide);
    // Each step takes in at least a kilobyte or makes a row: more steps than that is a hang.
    const size_t maxSteps = (size / 1024 + 2) + static_cast<size_t>(kMaxSide) * 8;
    size_t steps = 0;
    while (!picture.step(budget)) {
        if (++steps > maxSteps)
            std::abort();
        if (picture.progress() < 0 || picture.progress() > 1)
            std::abort();
    }
    if (picture.failed()) {
        if (picture.error().empty() || picture.takeTexture())
            std::abort();
        return 0;
    }
    const int w = picture.width(), h = picture.height();
    const platform::spTexture texture = picture.takeTexture();
    if (!texture || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || texture->width() != w ||
        texture->height() != h)
        std::abort();
    return 0;
}
