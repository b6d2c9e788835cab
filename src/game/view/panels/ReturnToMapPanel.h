#pragma once

#include "game/view/ViewServices.h"
#include "core/ui/Panel.h"

namespace game {

// A celebration or prompt panel over the map: however it is closed, it tells the tutorials that
// the player is back on the map, with the player's next level.
class ReturnToMapPanel : public core::Panel {
public:
    void close(std::function<void()> onClose = {}) override;
    // The trigger itself, for other views that leave the player on the map.
    static void sendReturnToMap(const ViewServices& services);

protected:
    explicit ReturnToMapPanel(const ViewServices& services) : services_(services) {}
    ViewServices services_;

private:
    bool sent_ = false;
};

} // namespace game
