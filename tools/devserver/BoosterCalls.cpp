/*
 * Books spending and booster changes on a player's JSON state. handles() picks out the calls meant
 * for apply(), which checks the parameters and then works on either the balance or the booster
 * list. Spending more than the balance stops at 0, while using a booster that is not in stock is
 * refused.
 */
#include "devserver/BoosterCalls.h"

#include <algorithm>
#include <cmath>

namespace devserver {

using nlohmann::json;

bool BoosterCalls::handles(const std::string& service, const std::string& method)
{
    return (service == "HelpersService" && (method == "addHelper" || method == "removeHelper")) ||
           (service == "UserService" && (method == "removeCoins" || method == "removeCash"));
}

bool BoosterCalls::validName(const json& params)
{
    if (!params.is_array() || params.empty() || !params[0].is_string())
        return false;
    const std::string& name = params[0].get_ref<const std::string&>();
    // The character is taken as unsigned because isalnum is undefined for negative values.
    return !name.empty() && name.size() <= MAX_NAME &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

long long BoosterCalls::spendAmount(const json& params)
{
    if (!params.is_array() || params.empty() || !params[0].is_number())
        return -1;
    const double d = params[0].get<double>();
    // 3.0 gives 3, while 2.5 and infinity give -1. Zero is a valid amount.
    if (!std::isfinite(d) || d < 0 || d > MAX_SPEND || std::trunc(d) != d)
        return -1;
    return static_cast<long long>(d);
}

// Call this only for pairs that handles() accepts: the branches treat any other service as
// boosters, any UserService method but removeCash as coins, and any booster method but addHelper
// as a use.
bool BoosterCalls::apply(json& state, const std::string& service, const std::string& method, const json& params)
{
    if (service == "UserService") {
        const long long n = spendAmount(params);
        if (n < 0)
            return false;
        json& user = state["userData"];
        const char* key = method == "removeCash" ? "cash" : "coins";
        const json held = user.contains(key) ? user[key] : json(0);
        // A missing or non-integer balance counts as 0.
        const long long balance = held.is_number_integer() ? held.get<long long>() : 0;
        // The game checks the balance before it spends; a store that fell behind stops at 0.
        user[key] = std::max<long long>(0, balance - n);
        return true;
    }
    if (!validName(params))
        return false;
    const std::string name = params[0].get<std::string>();
    json& helpers = state["helpers"];
    if (!helpers.is_array())
        helpers = json::array();
    auto it = std::find_if(helpers.begin(), helpers.end(),
                           [&](const json& h) { return h.is_object() && h.value("name", "") == name; });
    const long long held = it == helpers.end() || !(*it)["amount"].is_number_integer() ? 0 : (*it)["amount"].get<long long>();
    // Each call moves the stock by one: 2 becomes 3 or 1. A use at 0 gives -1 and a gift at 9999
    // gives 10000, and both are refused below.
    const long long amount = std::clamp<long long>(held, 0, MAX_AMOUNT) + (method == "addHelper" ? 1 : -1);
    if (amount < 0 || amount > MAX_AMOUNT)
        return false;
    // Only a gift gets here without an entry, as a use would have come to -1. push_back can
    // invalidate the iterator, so it is set again.
    if (it == helpers.end()) {
        helpers.push_back({{"name", name}, {"amount", 0}});
        it = helpers.end() - 1;
    }
    (*it)["amount"] = amount;
    return true;
}

} // namespace devserver
