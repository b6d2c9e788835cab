#pragma once

#include "platform/display/DisplayObjectContainer.h"

namespace platform {

// The plain container views build on. A view builds children and follows their events:
//
//   auto tile = std::make_shared<Sprite>();
//   tile->addChild(std::make_shared<Image>(atlas->getTexture("gems/glow")));
//   auto label = std::make_shared<TextField>(78, 30, "12", "digits", 24, 0xFFFFFF);
//   tile->addChild(label);
//   tile->on<TouchEvent>(DisplayEvents::TOUCH, this, [this, t = tile.get()](TouchEvent& e) {
//       if (e.getTouch(t, TouchPhase::Ended))
//           onTap();
//   });
//   parent->addChild(tile);
//   ...
//   tile->removeFromParent(true); // safe inside the tile's own handler; freed after the frame
class Sprite : public DisplayObjectContainer {
};

using spSprite = std::shared_ptr<Sprite>;

} // namespace platform
