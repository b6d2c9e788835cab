/*
 * Turns untrusted JSON numbers into bounded ints and does clamped sums on them. of() holds the
 * rule for what counts as an amount; required() turns its refusal into an exception, and stored()
 * turns it into 0.
 */
#include "devserver/Amounts.h"

#include <algorithm>
#include <cmath>

namespace devserver {

std::optional<int> Amounts::of(const nlohmann::json& params, size_t i)
{
    if (!params.is_array() || i >= params.size())
        return std::nullopt;
    const nlohmann::json& v = params[i];
    // Unsigned values are tested first, since is_number_integer() is true for them too and a huge
    // one could turn negative as long long.
    if (v.is_number_unsigned()) {
        auto u = v.get<unsigned long long>();
        return u <= static_cast<unsigned long long>(kMaxAmount) ? std::optional<int>(static_cast<int>(u)) : std::nullopt;
    }
    if (v.is_number_integer()) {
        auto n = v.get<long long>();
        return n >= 0 && n <= kMaxAmount ? std::optional<int>(static_cast<int>(n)) : std::nullopt;
    }
    if (v.is_number_float()) {
        // 5.0 passes as 5 and 5.5 is refused. The range is checked before the cast, which is
        // undefined for values an int cannot hold.
        double d = v.get<double>();
        // NaN fails both comparisons.
        if (!(d >= 0 && d <= static_cast<double>(kMaxAmount)) || std::floor(d) != d)
            return std::nullopt;
        return static_cast<int>(d);
    }
    return std::nullopt;
}

int Amounts::required(const nlohmann::json& params, size_t i, const std::string& what)
{
    if (auto a = of(params, i))
        return *a;
    throw AmountError(what + ": the amount must be a whole number from 0 to " + std::to_string(kMaxAmount));
}

int Amounts::add(long long current, long long delta)
{
    // With both sides clamped first, the sum stays between -1 and 2 billion; add(5, -8) gives 0.
    current = std::clamp(current, 0LL, kMaxAmount);
    delta = std::clamp(delta, -kMaxAmount, kMaxAmount);
    return static_cast<int>(std::clamp(current + delta, 0LL, kMaxAmount));
}

int Amounts::stored(const nlohmann::json& object, const char* key)
{
    if (!object.is_object() || !object.contains(key))
        return 0;
    auto a = of(nlohmann::json::array({object[key]}), 0);
    return a.value_or(0);
}

} // namespace devserver
