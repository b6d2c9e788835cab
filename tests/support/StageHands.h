#pragma once

// What a headless view test does by hand: moves its clock on, taps its stage, and gives the views
// plain pictures of the sizes they ask for.

#include "platform/anim/Juggler.h"
#include "platform/anim/ManualClock.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Painter.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"

#include <cstdint>
#include <vector>

namespace testsupport {

// The clock on by the seconds, and the juggler (and all that tweens on it) with it.
inline void step(platform::ManualClock& clock, platform::Juggler& juggler, double seconds)
{
    clock.advance(seconds);
    juggler.sync(clock);
}

// One finger down and up at a point of the stage.
inline void tap(platform::Stage& stage, float x, float y)
{
    auto& t = stage.touchProcessor();
    t.down(1, x, y);
    t.up(1, x, y);
}

// A tap on the centre of an object on the stage.
inline void tapOn(platform::Stage& stage, const platform::DisplayObject& o)
{
    auto b = const_cast<platform::DisplayObject&>(o).getBounds(&stage);
    tap(stage, b.x + b.width / 2, b.y + b.height / 2);
}

// A picture of one colour.
inline platform::spTexture plainTexture(int w, int h)
{
    return platform::Texture::fromPixels(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, 0xFF80A0C0));
}

// How many quads a tree draws now (two triangles each), on a target of that size.
inline size_t quadsDrawn(platform::DisplayObject& root, int width = 768, int height = 1024)
{
    platform::DrawList list;
    platform::Painter painter(list, platform::Matrix(), width, height);
    painter.drawObject(root);
    return list.indices.size() / 6;
}

} // namespace testsupport
