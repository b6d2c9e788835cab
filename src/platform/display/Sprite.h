#pragma once

#include "platform/display/DisplayObjectContainer.h"

namespace platform {

// The plain container views build on.
class Sprite : public DisplayObjectContainer {
};

using spSprite = std::shared_ptr<Sprite>;

} // namespace platform
