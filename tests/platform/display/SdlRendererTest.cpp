#include "platform/display/Quad.h"
#include "platform/display/SdlRenderer.h"
#include "platform/display/Stage.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace platform;

// An offscreen picture cut from a larger surface (a headless window turned to landscape reuses
// its square) is drawn there alone: what hangs past it costs nothing and leaves the rest as the
// clear left it.
TEST(SdlRenderer, AnOutputSmallerThanItsSurfaceIsAllThatIsDrawn)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    {
        SdlRenderer renderer(SDL_CreateSoftwareRenderer(surface), true);
        Stage stage(40, 40);
        stage.addChild(std::make_shared<Quad>(40, 40, 0xFF0000));
        auto pixel = [&](int x, int y) {
            return static_cast<uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] & 0xFFFFFF;
        };
        struct Case {
            int w, h;
        };
        for (const Case c : {Case{20, 40}, Case{40, 20}, Case{0, 0}}) {
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
            renderer.setOutputSize(c.w, c.h);
            int w = 0, h = 0;
            renderer.outputSize(w, h);
            renderer.execute(stage.buildDrawList(Matrix(), w, h), nullptr, 0xFF0000FFu);
            SDL_RenderPresent(renderer.sdl());
            EXPECT_EQ(pixel(w - 1, h - 1), 0xFF0000u);
            EXPECT_EQ(pixel(39, 39), c.w == 0 ? 0xFF0000u : 0x0000FFu);
        }
    }
    SDL_FreeSurface(surface);
}
