#pragma once

#include "game/view/ViewServices.h"
#include "core/ui/Button.h"
#include "game/model/vos/MessageVO.h"
#include "platform/display/Sprite.h"

#include <functional>
#include <memory>

namespace game {

// One received gift in the gifts panel: the sender's picture, the gift, the text and one button
// that accepts the gift, sends one back, or shows why neither can be done now.
class MessageItem : public platform::Sprite {
public:
    enum class State { SendBack, MaxReached, Cooldown, Accept };

    // onSentBack: the row is to leave the list.
    explicit MessageItem(const ViewServices& services, std::shared_ptr<MessageVO> message, std::function<void(MessageItem&)> onSentBack);
    ~MessageItem() override;
    void dispose() override;

    void updateButton();
    State state() const { return state_; }
    const core::spButton& button() const { return button_; }
    const std::shared_ptr<MessageVO>& message() const { return message_; }

    // hh:mm:ss, the hours with as many digits as they need.
    static std::string timeText(int seconds);

private:
    ViewServices services_;
    std::shared_ptr<MessageVO> message_;
    std::function<void(MessageItem&)> onSentBack_;
    core::spButton button_;
    State state_ = State::Accept;
    bool listening_ = false;

    void onPress();
    void stopListening();
};

using spMessageItem = std::shared_ptr<MessageItem>;

} // namespace game
