#pragma once

#include "platform/display/Rectangle.h"
#include "platform/display/Texture.h"

namespace core {

// A texture with the centre rectangle it stretches by.
struct Scale9Texture {
    platform::spTexture texture;
    platform::Rectangle grid;
};

} // namespace core
