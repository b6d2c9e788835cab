#pragma once

#include "core/ui/Panel.h"

namespace game {

// A celebration or prompt panel over the map: however it is closed, it tells the tutorials that
// the player is back on the map, with the player's next level.
class ReturnToMapPanel : public core::Panel {
public:
    void close(std::function<void()> onClose = {}) override;
    // The trigger itself, for other views that leave the player on the map.
    static void sendReturnToMap();

private:
    bool sent_ = false;
};

} // namespace game
