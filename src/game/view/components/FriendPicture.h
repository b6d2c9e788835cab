#pragma once

#include "game/view/ViewServices.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Image.h"

#include <string>

namespace game {

// A person's picture in a frame of the layout: the placeholder "anonymous" fitted into the
// rectangle, replaced by the picture at the address once it has loaded (a failed or empty address
// keeps the placeholder).
struct FriendPicture {
    static constexpr const char* PLACEHOLDER = "anonymous";

    // Added to parent; the address is loaded only when load is true.
    static platform::spImage make(const ViewServices& services, platform::DisplayObjectContainer& parent,
                                  const std::string& rectEntry, const std::string& address, bool load);
};

} // namespace game
