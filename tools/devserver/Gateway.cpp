/*
 * Turns one remoting packet into a reply packet and keeps the player's stored JSON state up to
 * date. handle() decodes the packet, takes the id and password from its headers and runs answer()
 * inside one database transaction. answer() replies to the messages in turn, changing a copy of
 * the state and saving it once the message has succeeded. Queued calls go through applyCall(),
 * which edits the state by the rules playRules() gathered for the batch. A standard exception
 * inside a message becomes that message's onStatus reply, so the others still get theirs.
 */
#include "devserver/Gateway.h"

#include "devserver/Amounts.h"
#include "devserver/BoosterCalls.h"
#include "devserver/DailyBonus.h"
#include "devserver/GameConfig.h"
#include "devserver/Lives.h"
#include "devserver/SentLives.h"

#include "platform/value/Amf3.h"
#include "platform/value/Json.h"
#include "platform/value/Remoting.h"

#include <algorithm>
#include <stdexcept>

namespace devserver {

using nlohmann::json;
using platform::Value;

namespace {

// Thrown to answer a message with onStatus and this code, unlike errorReply(), whose error travels
// as an ordinary onResult.
struct ServerFault : std::runtime_error {
    ServerFault(std::string c, const std::string& d) : std::runtime_error(d), code(std::move(c)) {}
    std::string code;
};

Value errorReply(const std::string& code, const std::string& message)
{
    Value v = Value::object();
    v.set("status", "error");
    v.set("code", code);
    v.set("message", message);
    return v;
}

Value okReply()
{
    Value v = Value::object();
    v.set("status", "ok");
    return v;
}

// Lenient read of a call's parameter: a missing or non-numeric one gives the fallback, and a
// fraction is cut off, so 2.9 becomes 2.
int intOf(const json& params, size_t i, int fallback = 0)
{
    if (!params.is_array() || i >= params.size() || !params[i].is_number())
        return fallback;
    double d = params[i].get<double>();
    // d != d holds only for NaN. Both tests must come before the cast, which is undefined for
    // values outside int.
    if (d != d || d > 1e9 || d < -1e9)
        return fallback;
    return static_cast<int>(d);
}

// A string comes back without its quotes and anything else as its JSON text, so the number 5 gives
// the text 5. A missing parameter gives an empty text.
std::string textOf(const json& params, size_t i)
{
    if (!params.is_array() || i >= params.size())
        return {};
    if (params[i].is_string())
        return params[i].get<std::string>();
    return params[i].dump();
}

// Writes value at index and fills the gap before it with nulls: index 2 on an empty list gives
// null, null, value. With keepMax a stored number that is higher stays. The limit on index keeps
// one call from growing the stored state without bound.
void setAt(json& list, int index, int value, bool keepMax)
{
    constexpr int kMaxLevels = 10000;
    if (index < 0 || index >= kMaxLevels)
        return;
    if (!list.is_array())
        list = json::array();
    while (static_cast<int>(list.size()) <= index)
        list.push_back(nullptr);
    json& slot = list[static_cast<size_t>(index)];
    if (!keepMax || !slot.is_number() || slot.get<int>() < value)
        slot = value;
}

// The stars held on a level; a count out of range (an older server stored any) counts as none.
int storedStars(const json& list, size_t at)
{
    if (!list.is_array() || at >= list.size() || !list[at].is_number_integer())
        return 0;
    const long long n = list[at].get<long long>();
    return n >= 0 && n <= 3 ? static_cast<int>(n) : 0;
}

} // namespace

// Also used for a known player whose stored state has no userData yet; answer() takes the missing
// key as the sign that nothing was set up.
json Gateway::defaultState(const std::string& userId)
{
    return {
        {"userData",
         {{"userId", userId}, {"username", "Player " + userId}, {"photoPath", "anonymous"}, {"points", 0},
          {"xpLevel", 1}, {"coins", 500}, {"cash", 0}, {"value", 0}, {"highScores", json::array()},
          {"levelStars", json::array()}, {"chests", json::array()}, {"areas", json::array({1})},
          {"ratings", json::object()}}},
        {"helpers", json::array()},
        {"lives", {{"lives", 5}, {"lifeSlots", 5}, {"freeLives", 0}}},
        {"profile", json::object()},
    };
}

// Boosters, lives and sent lives go to their own classes, the rest is handled here. On false or an
// AmountError the caller puts back the state it saved before the call. A service or method that
// has no branch here still returns true and so counts as booked.
bool Gateway::applyCall(json& state, const std::string& service, const std::string& method, const json& params,
                        const PlayRules& rules)
{
    if (BoosterCalls::handles(service, method))
        return BoosterCalls::apply(state, service, method, params);
    if (Lives::handles(service, method)) {
        Lives::apply(state["lives"], method, rules.nowMs, rules.freeLifeTime);
        return true;
    }
    if (SentLives::handles(service, method))
        return SentLives::record(state, params, rules.nowMs);
    json& user = state["userData"];
    if (service == "UserService") {
        if (method == "saveUserData") {
            const std::optional<int> level = Amounts::of(params, 0), score = Amounts::of(params, 1),
                                     stars = Amounts::of(params, 2);
            // Only a level of the game data, with at most three stars.
            if (!level || !score || !stars || *stars > 3 || !rules.levelExists || !rules.levelExists(*level))
                return false;
            // Stars above those held pay their coins, once each.
            const int held = storedStars(user["levelStars"], static_cast<size_t>(*level - 1));
            // With the fallback rates, a player who holds 1 star and reports 3 gets the coins of
            // the second and third, 15 + 25 = 40. Once three are stored, a repeat pays nothing.
            for (int i = held; i < *stars; ++i)
                if (static_cast<size_t>(i) < rules.starCoins.size())
                    user["coins"] = Amounts::add(Amounts::stored(user, "coins"),
                                                 std::clamp(rules.starCoins[static_cast<size_t>(i)], 0, 1000000));
            setAt(user["highScores"], *level - 1, *score, true);
            // The maximum with held is taken here, so a replay with fewer stars loses none.
            // keepMax stays off because a stored count out of range, such as 7, reads as 0 in held
            // and would otherwise never be replaced.
            setAt(user["levelStars"], *level - 1, std::max(*stars, held), false);
        } else if (method == "removeCoins") {
            const int amount = Amounts::required(params, 0, method);
            user["coins"] = Amounts::add(Amounts::stored(user, "coins"), -amount);
        } else if (method == "removeCash") {
            const int amount = Amounts::required(params, 0, method);
            user["cash"] = Amounts::add(Amounts::stored(user, "cash"), -amount);
        } else if (method == "buyValue") {
            const int amount = Amounts::required(params, 0, method);
            user["coins"] = Amounts::add(Amounts::stored(user, "coins"), -amount);
            user["value"] = Amounts::add(Amounts::stored(user, "value"), amount);
        } else if (method == "openChest") {
            user["chests"].push_back(intOf(params, 0));
        } else if (method == "unlockArea") {
            json& areas = user["areas"];
            int area = intOf(params, 0);
            // An area already in the list is not added again, so a repeated call does no harm.
            if (std::find(areas.begin(), areas.end(), json(area)) == areas.end())
                areas.push_back(area);
        } else if (method == "rateGame") {
            user["ratings"][textOf(params, 0)] = true;
        }
    } else if (service == "ProfileService") {
        // The method name itself is the key in the profile, and the value is the first parameter,
        // or 0 when it is missing or no number.
        state["profile"][method] = intOf(params, 0);
    }
    return true;
}

long long Gateway::nowMs() const
{
    if (clock_)
        return clock_->nowMs();
    return ServerClock().nowMs();
}

// Built once for a batch, so its calls are booked at one and the same time. levelExists holds
// this, so the rules must not outlive the gateway.
Gateway::PlayRules Gateway::playRules() const
{
    PlayRules rules;
    // The packaged game data's values when the server hands out none.
    rules.starCoins = gameConfig_.numbers("STAR_COINS", {10, 15, 25});
    // Without a readable served file the game plays its packaged levels.
    rules.levelExists = [this](int level) {
        // A served list that lacks the level is a plain no. The packaged data is asked only when
        // there is no served list to look in.
        if (auto served = gameConfig_.hasLevel(level))
            return *served;
        return packagedData_.hasLevel(level).value_or(false);
    };
    rules.freeLifeTime = gameConfig_.number("FREE_LIFE_TIME", 1800);
    rules.nowMs = nowMs();
    return rules;
}

void Gateway::applyTimeAway(json& state, json& friends) const
{
    // Read once, so lives and cooldowns are worked out for the same moment.
    const long long now = nowMs();
    Lives::refill(state["lives"], now, gameConfig_.number("FREE_LIFE_TIME", 1800));
    SentLives::applyCooldowns(friends, state, now, gameConfig_.number("SEND_LIFE_COOLDOWN", 24));
}

// Decoding comes before the transaction, so a packet that cannot be decoded throws before the
// database is touched.
std::string Gateway::handle(const std::string& body)
{
    platform::RemotingPacket in = platform::decodeRemoting(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    std::string userId, password;
    for (const auto& h : in.headers) {
        if (h.name != "userData")
            continue;
        // A field that is no string is passed over. With the id left empty no player is looked up,
        // and with the password left empty authorisation fails.
        if (h.value.get("userId").isString())
            userId = h.value.get("userId").asString();
        if (h.value.get("password").isString())
            password = h.value.get("password").asString();
    }
    platform::RemotingPacket out;
    out.version = 3;
    // The player is read, changed and written back in one transaction, so parallel requests of
    // one player each see the other's booking.
    db_.transaction([&] { answer(in, userId, password, out); });
    platform::Bytes bytes = platform::encodeRemoting(out);
    return std::string(bytes.begin(), bytes.end());
}

// The player is loaded once and kept in user across the messages, so a later message of the packet
// starts from what an earlier one saved.
void Gateway::answer(const platform::RemotingPacket& in, const std::string& userId, const std::string& password,
                     platform::RemotingPacket& out)
{
    std::optional<UserRow> user;
    if (!userId.empty())
        user = db_.user(userId);
    // An empty password is ruled out first, or it would match a player whose stored hash is empty.
    bool authorised = user && !password.empty() && user->servicesHash == password;

    for (const auto& m : in.messages) {
        Value args = m.body;
        // The target is split at its first dot; one without a dot is a service with an empty
        // method.
        auto dot = m.target.find('.');
        std::string service = dot == std::string::npos ? m.target : m.target.substr(0, dot);
        std::string method = dot == std::string::npos ? std::string() : m.target.substr(dot + 1);
        Value reply;
        bool status = false;
        try {
            if (service == "TestService") {
                if (method == "echo")
                    reply = args.get(size_t(0));
                else if (method == "args")
                    reply = args;
                else if (method == "error")
                    reply = errorReply("TEST", "requested error reply");
                else
                    throw ServerFault("Server.Processing", "requested fault");
            } else if (!authorised) {
                reply = errorReply("AUTH", "unknown player or wrong services password");
            } else if (m.target == "CallsService.processCalls") {
                Value calls = args.get(size_t(0));
                // The batch changes this copy. user->state takes it over after the loop, so the
                // player is saved once and with the whole batch.
                json state = user->state;
                size_t n = calls.isArray() ? calls.length() : 0;
                int32_t rejected = 0;
                const PlayRules rules = playRules();
                for (size_t i = 0; i < n; ++i) {
                    Value c = calls.get(i);
                    std::string s = c.get("service").toString(), mt = c.get("method").toString();
                    json params = platform::valueToJson(c.get("params"));
                    // Recorded before it is judged, so refused calls appear in the call log too.
                    db_.addCall(userId, s, mt, params);
                    // A call with a bad amount is not booked; the rest of the batch is, so one
                    // bad call cannot hold the player's queue up for ever.
                    json before = state;
                    // AmountError refuses this one call. Another exception leaves the loop for the
                    // outer handlers, which skips the save and makes the whole message fail.
                    try {
                        if (!applyCall(state, s, mt, params, rules)) {
                            state = std::move(before);
                            ++rejected;
                        }
                    } catch (const AmountError&) {
                        state = std::move(before);
                        ++rejected;
                    }
                }
                user->state = state;
                db_.saveUser(*user);
                reply = okReply();
                // Refused calls are counted here as well: five calls with one refused give
                // processed 5 and rejected 1.
                reply.set("processed", static_cast<int32_t>(n));
                // A refused call is booked as received, so the game does not send it again.
                reply.set("rejected", rejected);
            } else if (m.target == "InitService.initGame") {
                json state = user->state;
                if (!state.contains("userData"))
                    state = newState ? newState(userId) : defaultState(userId);
                const json bonus = dailyBonus_ ? dailyBonus_->initRecord(state)
                                               : json{{"freeSpin", true}, {"returnDays", 1}};
                json friends = friendsOf ? friendsOf(userId) : json::array();
                // Has to run before the state is stored and the reply is built, so both show the
                // same refilled lives.
                applyTimeAway(state, friends);
                user->state = state;
                db_.saveUser(*user);
                json r = {{"userData", state["userData"]},
                          {"friends", friends},
                          {"helpers", state["helpers"]},       {"lives", state["lives"]},
                          {"dailyBonus", bonus},
                          {"profile", state["profile"]}};
                reply = platform::jsonToValue(r);
            } else if (m.target == "DailyBonusService.spin" && dailyBonus_) {
                json state = user->state.contains("userData") ? user->state : defaultState(userId);
                std::string error;
                bool booked = false;
                const json friends = friendsOf ? friendsOf(userId) : json::array();
                const int playing = friends.is_array() ? static_cast<int>(friends.size()) : 0;
                const std::string prize =
                    dailyBonus_->spin(state, args.get(size_t(0)).toBoolean(), error, booked, playing);
                if (!error.empty()) {
                    reply = errorReply("SPIN", error);
                } else {
                    // A prize can come back without having been booked; then the stored player and
                    // the call log stay as they are.
                    if (booked) {
                        user->state = state;
                        db_.saveUser(*user);
                        db_.addCall(userId, service, method, platform::valueToJson(args));
                    }
                    reply = Value(prize);
                }
            } else if (m.target == "UserService.awardActiveTimeBonus") {
                json state = user->state.contains("userData") ? user->state : defaultState(userId);
                // The bonus the game's CONFIG promises; 10 when the server hands out no game data.
                const double award = gameConfig_.number("FREE_COINS_VALUE", 10);
                // The clamp comes before the cast, so a negative CONFIG number takes no coins and
                // a huge one cannot leave the range of int.
                state["userData"]["coins"] = Amounts::add(Amounts::stored(state["userData"], "coins"),
                                                          static_cast<int>(std::clamp(award, 0.0, 1e6)));
                user->state = state;
                db_.saveUser(*user);
                reply = okReply();
                reply.set("coins", state["userData"]["coins"].get<int>());
            } else {
                // For a known player a target without a branch of its own is logged and
                // acknowledged, and the state is left alone.
                db_.addCall(userId, service, method, platform::valueToJson(args));
                reply = okReply();
            }
        } catch (const ServerFault& f) {
            status = true;
            reply = Value::object();
            reply.set("code", f.code);
            reply.set("description", f.what());
            reply.set("level", "error");
        } catch (const std::exception& e) {
            status = true;
            reply = Value::object();
            reply.set("code", "Server.Processing");
            reply.set("description", e.what());
            reply.set("level", "error");
        }
        // The client finds the call a reply belongs to by this path: a message with the response
        // name /1 is answered at /1/onResult or /1/onStatus.
        out.messages.push_back({m.response + (status ? "/onStatus" : "/onResult"), "null", reply});
    }
}

} // namespace devserver
