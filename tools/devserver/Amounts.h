#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>

namespace devserver {

// Amounts a call may name (coins, cash, boosters, spins): whole numbers from 0 to kMaxAmount.
// Everything a call adds or takes goes through here, so no amount can turn negative or overflow.
struct Amounts {
    static constexpr long long kMaxAmount = 1'000'000'000;

    // The call's parameter i as an amount; nothing when it is missing, not a whole number,
    // negative or past kMaxAmount.
    static std::optional<int> of(const nlohmann::json& params, size_t i);
    // Parameter i as an amount, or throws AmountError naming the call.
    static int required(const nlohmann::json& params, size_t i, const std::string& what);
    // current + delta (delta of either sign) kept within 0..kMaxAmount, computed without overflow.
    static int add(long long current, long long delta);
    // A stored value read back as an amount (a missing or broken value counts as 0).
    static int stored(const nlohmann::json& object, const char* key);
};

// Raised for an amount a call must not carry; the gateway answers it as a fault of that call.
struct AmountError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

} // namespace devserver
