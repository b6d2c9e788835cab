#pragma once

#include "core/events/GenericEvent.h"
#include "platform/value/Value.h"

#include <string>

namespace game {

// The steps of a level's life, from its start to its end.
class GameEvent : public core::GenericEvent {
public:
    static constexpr const char* START_GAME = "startGame";
    static constexpr const char* GAME_STARTED = "gameStarted";
    static constexpr const char* PAUSE_GAME = "pauseGame";
    static constexpr const char* RESUME_GAME = "resumeGame";
    static constexpr const char* GAME_COMPLETE = "gameComplete";
    static constexpr const char* END_GAME = "endGame";
    static constexpr const char* COMMON_ASSETS_LOADED = "commonAssetsLoaded";

    explicit GameEvent(std::string type, const platform::Value& data = {}) : GenericEvent(std::move(type))
    {
        fill(data);
    }

    int level = 0;
    // The pre-level booster ids in the order chosen (a list of texts).
    platform::Value boosters;
    // 1 when the pause locks the board.
    int lockBoard = 0;
    core::OptString endType;
    int score = 0;
    int stars = 0;

    CORE_FIELDS(GameEvent, core::GenericEvent, level, boosters, lockBoard, endType, score, stars)
};

} // namespace game
