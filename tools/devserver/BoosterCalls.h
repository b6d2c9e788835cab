#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace devserver {

// The queued calls that buy, use and receive boosters: "HelpersService" "addHelper" and
// "removeHelper" (a gift accepted, one used from stock) and the spending that pays for a booster,
// "UserService" "removeCoins" and "removeCash". Amounts from the game are outside input: a
// negative, fractional, non-numeric or overflowing amount, an unknown booster name and a use
// without stock are refused and leave the player as it was.
class BoosterCalls {
public:
    static constexpr int MAX_AMOUNT = 9999;
    static constexpr int MAX_SPEND = 1000000000;
    static constexpr size_t MAX_NAME = 64;

    static bool handles(const std::string& service, const std::string& method);
    // True when the call was booked on the state; false when refused (nothing changed).
    static bool apply(nlohmann::json& state, const std::string& service, const std::string& method,
                      const nlohmann::json& params);

private:
    static bool validName(const nlohmann::json& params);
    // The amount of a spending call, or -1 when it is not a whole number in [0, MAX_SPEND].
    static long long spendAmount(const nlohmann::json& params);
};

} // namespace devserver
