#pragma once

#include "core/events/GenericEvent.h"
#include "platform/value/Value.h"

#include <string>

namespace game {

// Gifts received into the inbox and accepted from it.
class GiftEvent : public core::GenericEvent {
public:
    static constexpr const char* RECEIVE_GIFTS = "receiveGifts";
    static constexpr const char* ACCEPT_GIFT = "acceptGift";

    explicit GiftEvent(std::string type, const platform::Value& data = {}, bool bubbles = false)
        : GenericEvent(std::move(type), {}, bubbles)
    {
        fill(data);
    }
};

} // namespace game
