#pragma once

#include "core/ui/Button.h"
#include "game/model/vos/FriendVO.h"
#include "game/view/ViewServices.h"
#include "platform/display/Image.h"
#include "platform/display/Point.h"
#include "platform/display/Sprite.h"

#include <memory>

namespace game {

// A framed picture of a person on the map: a friend (with a send-life button) or the player's
// own marker (without one).
class MapFriend : public platform::Sprite {
public:
    MapFriend(ViewServices services, std::shared_ptr<FriendVO> person);
    ~MapFriend() override;
    void dispose() override;

    const std::shared_ptr<FriendVO>& friendVO() const { return friendVO_; }
    const platform::spImage& frame() const { return container_; }
    const platform::spImage& picture() const { return picture_; }
    const core::spButton& sendLifeButton() const { return sendLifeButton_; }
    platform::Point targetPos;

private:
    ViewServices services_;
    std::shared_ptr<FriendVO> friendVO_;
    platform::spImage container_, picture_;
    core::spButton sendLifeButton_;

    bool canSendLife() const;
    void updateSendLife();
    void onSendLife();
    void sendFlatten();
};

using spMapFriend = std::shared_ptr<MapFriend>;

} // namespace game
