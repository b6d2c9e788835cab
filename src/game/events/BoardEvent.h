#pragma once

#include "core/events/GenericEvent.h"

namespace game {

class BoardTile;

// The board's own state: a bat has landed on a tile, the board has come to rest after play.
class BoardEvent : public core::GenericEvent {
public:
    static constexpr const char* BLOCKING_BAT_LANDED = "blockingBatLanded";
    static constexpr const char* STABLE_BOARD = "stableBoard";

    explicit BoardEvent(std::string type, const platform::Value& data = {}, bool bubbles = false)
        : GenericEvent(std::move(type), {}, bubbles)
    {
        fill(data);
    }
    // A tile cannot travel in a plain object, so it is passed directly.
    BoardEvent(std::string type, BoardTile* item, bool bubbles = false) : GenericEvent(std::move(type), {}, bubbles), item(item) {}

    // Not owned: valid while the event is dispatched.
    BoardTile* item = nullptr;
};

} // namespace game
