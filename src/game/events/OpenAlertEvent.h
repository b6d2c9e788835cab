#pragma once

#include "core/events/GenericEvent.h"
#include "game/events/ServerError.h"
#include "platform/value/Value.h"

#include <functional>
#include <string>

namespace game {

// A request to open an alert; the type names the alert.
class OpenAlertEvent : public core::GenericEvent {
public:
    static constexpr const char* EXIT_GAME_ALERT = "exitGameAlert";
    static constexpr const char* LEVEL_GOAL_ALERT = "levelGoalAlert";
    static constexpr const char* NO_CURRENCY_ALERT = "noCurrencyAlert";
    static constexpr const char* NO_LIVES_ALERT = "noLivesAlert";
    static constexpr const char* MOVES_BOMB_ALERT = "movesBombAlert";
    static constexpr const char* OUT_OF_MOVES_ALERT = "outOfMovesAlert";
    static constexpr const char* OUT_OF_TIME_ALERT = "outOfTimeAlert";
    static constexpr const char* PAUSED_GAME_ALERT = "pausedGameAlert";
    static constexpr const char* OFFLINE_ALERT = "offlineAlert";
    static constexpr const char* SERVER_ERROR_ALERT = "serverErrorAlert";
    static constexpr const char* TIME_BONUS_COINS_ALERT = "timeBonusCoinsAlert";

    explicit OpenAlertEvent(std::string type, const platform::Value& data = {}, std::function<void()> callback = {})
        : GenericEvent(std::move(type)), callback(std::move(callback))
    {
        fill(data);
    }

    // The requests with what their alert shows.
    static OpenAlertEvent serverError(const ServerError& error, std::function<void()> callback = {})
    {
        OpenAlertEvent e(SERVER_ERROR_ALERT, {}, std::move(callback));
        e.initObj = error.toInit();
        return e;
    }
    // The currency the player is short of (UserModel::COINS_CURRENCY or CASH_CURRENCY).
    static OpenAlertEvent noCurrency(const std::string& currency)
    {
        OpenAlertEvent e(NO_CURRENCY_ALERT);
        e.initObj = platform::Value(currency);
        return e;
    }

    platform::Value initObj;
    // {x, y}: shift from the centred place, or the place itself when not centred.
    platform::Value offset;
    bool centerOnScreen = true;
    // The init object's function (the server-error alert's callback, the goal alert's onClose).
    std::function<void()> callback;

    CORE_FIELDS(OpenAlertEvent, core::GenericEvent, initObj, offset, centerOnScreen)
};

} // namespace game
