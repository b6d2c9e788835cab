/*
 * Turns the body of a login reply into an InitReply, or into nothing when it cannot be used. The
 * body must be a JSON object with a non-empty servicesHash and at least one non-empty string in
 * gameServers. The other fields are optional, and the two helpers turn a value of the wrong kind
 * into an absent one instead of failing the reply.
 */
#include "game/controller/InitReply.h"

#include "platform/value/Json.h"

#include <cmath>
#include <cstdlib>

namespace game {

using platform::Value;

namespace {

core::OptString text(const Value& v)
{
    if (v.isString() && !v.toString().empty())
        return v.toString();
    return std::nullopt;
}

// Takes a number, or a string that is a number to its last character: "42" gives 42, "42a" and ""
// give nothing. A fraction is cut toward zero.
std::optional<int> revision(const Value& v)
{
    double d;
    if (v.isInt() || v.isDouble()) {
        d = v.toNumber();
    } else if (v.isString()) {
        const std::string s = v.toString();
        char* end = nullptr;
        d = std::strtod(s.c_str(), &end);
        if (s.empty() || end != s.c_str() + s.size())
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // Tested before the cast, since converting a double outside the range of int is undefined
    // behaviour; NaN and the infinities end here too.
    if (!std::isfinite(d) || d < -2147483648.0 || d > 2147483647.0)
        return std::nullopt;
    return static_cast<int>(std::trunc(d));
}

} // namespace

std::optional<InitReply> InitReply::parse(const std::string& body)
{
    Value v;
    try {
        v = platform::parseJson(body);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!v.isObject())
        return std::nullopt;
    InitReply r;
    auto hash = text(v.get("servicesHash"));
    if (!hash)
        return std::nullopt;
    r.servicesHash = *hash;
    Value servers = Value::array();
    const Value listed = v.get("gameServers");
    // Unusable entries are skipped one by one: ["", 5, "a"] keeps just "a". A value that is no
    // array leaves the list empty, which refuses the reply below.
    for (size_t i = 0; listed.isArray() && i < listed.length(); ++i)
        if (text(listed.get(i)))
            servers.push(listed.get(i));
    if (servers.length() == 0)
        return std::nullopt;
    r.gameServers = servers;
    r.userId = text(v.get("userId"));
    r.locale = text(v.get("locale"));
    r.mobileStatsEndpoint = text(v.get("mobileStatsEndpoint"));
    r.loggingEndpoint = text(v.get("loggingEndpoint"));
    r.xpromoUrl = text(v.get("xpromoUrl"));
    r.xPromoAPI = text(v.get("xPromoAPI"));
    r.xPromoStatEp = text(v.get("xPromoStatEp"));
    r.sendLife = v.get("sendLife").toBoolean();
    r.localNotifications = v.get("localNotifications").toBoolean();
    r.dataRev = revision(v.get("dataRev"));
    r.assetPath = text(v.get("assetPath"));
    return r;
}

} // namespace game
