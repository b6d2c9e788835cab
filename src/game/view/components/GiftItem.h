#pragma once

#include "game/view/ViewServices.h"
#include "game/model/vos/HelperVO.h"
#include "platform/display/Sprite.h"

#include <memory>

namespace game {

// A gift of the gifts panel's send tab: the booster's icon and name and a send button; a touch
// released anywhere on it opens the friend picker for that gift.
class GiftItem : public platform::Sprite {
public:
    explicit GiftItem(const ViewServices& services, std::shared_ptr<HelperVO> gift);
    void dispose() override;

    const std::shared_ptr<HelperVO>& gift() const { return gift_; }
    void onRelease();

private:
    ViewServices services_;
    std::shared_ptr<HelperVO> gift_;
};

} // namespace game
