#pragma once

#include "game/view/ViewServices.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <functional>

namespace game {

// The counter badge of the free daily spin or of the gifts not yet accepted; it shrinks away when
// its count reaches 0.
class NotificationBubble : public platform::Sprite {
public:
    static constexpr int DAILY_BONUS_TYPE = 0;
    static constexpr int FRIEND_GIFT_TYPE = 1;
    static constexpr double SHRINK_TIME = 1;
    // counted: what the badge counts; when empty it reads the free spin of the daily bonus or the
    // unaccepted gifts of the inbox.
    NotificationBubble(const ViewServices& services, int type, std::function<int()> counted = {});
    ~NotificationBubble() override;
    void dispose() override;

    int type() const { return type_; }
    int count() const;
    const platform::spTextField& label() const { return label_; }
    // Shows the count; at 0 the badge shrinks away and goes.
    void updateCount();

private:
    ViewServices services_;
    int type_;
    std::function<int()> counted_;
    platform::spImage support_;
    platform::spTextField label_;
    bool leaving_ = false;
};

} // namespace game
