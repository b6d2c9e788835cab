/*
 * Builds and posts form requests to the back end and keeps a buffer of statistics inside the
 * stored account record. Requests read the settings, id and token when they are made, and a
 * missing endpoint makes them do nothing. Statistics take two steps: addStatsEvent stamps an item
 * and stores it, then sendStatsEvents posts the stored items and marks them as under way.
 * settleStats runs when the post is answered and removes the items on success or frees them for
 * another send on failure. This relies on Value objects being shared handles, so edits reach the
 * stored record.
 */
#include "game/controller/CallsMap.h"

#include "core/managers/StorageManager.h"
#include "core/service/LogUtil.h"
#include "game/model/UserModel.h"
#include "platform/net/Md5.h"
#include "platform/value/Json.h"

#include <chrono>
#include <cmath>

namespace game {

using platform::Value;

namespace {

bool isSet(const core::OptString& s)
{
    return s && !s->empty();
}

Value categoryRecord(const char* category)
{
    Value r = Value::object();
    r.set("category", category);
    r.set("items", Value::array());
    return r;
}

// The rest of the code picks categories by position, so a buffer counts as valid with exactly two
// entries, each holding an items array. Category names are not checked.
bool isCategoryList(const Value& stats)
{
    if (!stats.isArray() || stats.length() != 2)
        return false;
    for (size_t i = 0; i < 2; ++i)
        if (!stats.get(i).isObject() || !stats.get(i).get("items").isArray())
            return false;
    return true;
}

} // namespace

CallsMap::CallsMap(CallsMapServices services) : services_(std::move(services)), alive_(std::make_shared<bool>(true)) {}

// Dropping alive_ makes the weak pointers held by pending post callbacks fail to lock, so a late
// answer does not touch this object.
CallsMap::~CallsMap() = default;

CallsSettings CallsMap::settings() const
{
    return services_.settings ? services_.settings() : CallsSettings{};
}

core::OptString CallsMap::userId() const
{
    return services_.userId ? services_.userId() : std::nullopt;
}

core::OptString CallsMap::token() const
{
    return services_.token ? services_.token() : std::nullopt;
}

bool CallsMap::isFBConnected() const
{
    return services_.isFBConnected && services_.isFBConnected();
}

Value CallsMap::textOrNull(const core::OptString& v)
{
    return v ? Value(*v) : Value(nullptr);
}

// The parts are joined with no separator, so their order is part of the signature: id "12", no
// token and key "k" are hashed as "12nullk".
std::string CallsMap::sign(const std::vector<core::OptString>& parts)
{
    std::string text;
    for (auto& p : parts)
        text += p ? *p : std::string("null");
    return platform::Md5::hex(text);
}

core::OptString CallsMap::apiAddress(const std::string& path) const
{
    auto base = settings().apiPath;
    if (!isSet(base))
        return std::nullopt;
    return *base + path;
}

void CallsMap::post(const std::string& url, core::ScriptCaller::Completion onReply, core::ScriptCaller::Failure onFail,
                    const Value& values)
{
    if (services_.post)
        services_.post(url, std::move(onReply), std::move(onFail), values);
    else
        core::ScriptCaller::call(url, std::move(onReply), std::move(onFail), values);
}

void CallsMap::getFBData(core::ScriptCaller::Completion onReply)
{
    auto url = apiAddress("/getFBData");
    if (!url)
        return;
    // Read once, so the hash covers the same id and token that travel in the form.
    auto id = userId();
    auto tok = token();
    Value form = Value::object();
    form.set("userId", textOrNull(id));
    form.set("token", textOrNull(tok));
    form.set("hash", sign({id, tok, FB_DATA_SECRET_KEY()}));
    post(*url, std::move(onReply), {}, form);
}

void CallsMap::deleteApprequests(const Value& ids)
{
    auto url = apiAddress("/deleteApprequests");
    if (!url)
        return;
    Value form = Value::object();
    form.set("requestIdsJSON", platform::toJson(ids.isArray() ? ids : Value::array()));
    post(*url, {}, {}, form);
}

void CallsMap::deleteApprequests(const std::vector<std::string>& ids)
{
    Value list = Value::array();
    for (auto& id : ids)
        list.push(id);
    deleteApprequests(list);
}

void CallsMap::changeLocale(const std::string& language)
{
    auto url = apiAddress("/changeLocale");
    if (!url)
        return;
    bool guest = (services_.isRegisteredGuest && services_.isRegisteredGuest()) ||
                 (services_.isUnidentified && services_.isUnidentified());
    Value form = Value::object();
    form.set("uid", textOrNull(userId()));
    form.set("lang_code", language);
    form.set("isGuest", guest ? 1 : 0);
    post(*url, {}, {}, form);
}

void CallsMap::sendXpromoStats(const std::string& promotedGame)
{
    auto endpoint = settings().crossPromotionStatsEndpoint;
    if (!isSet(endpoint))
        return;
    Value form = Value::object();
    form.set("from", "tl");
    form.set("to", promotedGame);
    post(*endpoint, {}, {}, form);
}

void CallsMap::sendLog(const std::string& booster, int balanceBefore)
{
    const std::string endpoint = BOOSTER_LOG_ENDPOINT();
    if (endpoint.empty())
        return;
    const UserModel* user = services_.user;
    Value form = Value::object();
    form.set("user_id", textOrNull(userId()));
    form.set("booster_id", booster);
    form.set("balance_before", balanceBefore);
    // The coins are read now, so call this after the booster has been paid for; without a user the
    // three numbers go as 0.
    form.set("balance_after", user ? user->coins() : 0);
    form.set("level_id", user ? user->currentLevel() : 0);
    form.set("max_level", user ? user->lastCompletedLevel() : 0);
    post(endpoint, {}, {}, form);
}

void CallsMap::sendFunnelStats(const std::string& step)
{
    auto s = settings();
    if (!services_.user || !services_.user->isNew() || !isSet(s.funnelEndpoint) || step.empty())
        return;
    post(*s.funnelEndpoint + "/" + step + "/" + s.gameName, {}, {}, Value::object());
}

std::string CallsMap::platformTag() const
{
    std::string name = settings().platform;
    // A connected player on Amazon gives "facebook_aws"; a guest on iOS gives "guest_iOS".
    return std::string(isFBConnected() ? "facebook_" : "guest_") + (name == "Amazon" ? "aws" : name);
}

std::string CallsMap::starsAchieved(int stars)
{
    switch (stars) {
    case 1:
        return "one_star";
    case 2:
        return "two_stars";
    case 3:
        return "three_stars";
    default:
        return "";
    }
}

// Finds the two-category list in the record. With create set, a missing or misshapen list is
// replaced by an empty one written into the record; without it the result is undefined and the
// record stays as it was. A null list, which settleStats leaves once everything is sent, counts as
// missing and is not logged.
Value CallsMap::statsBuffer(Value record, bool create)
{
    if (!record.isObject())
        return Value();
    Value stats = record.get("stats");
    if (isCategoryList(stats))
        return stats;
    if (!stats.isNullish())
        core::LogUtil::debugLine(create ? "Stats buffer of the wrong shape replaced" : "Stats buffer of the wrong shape ignored");
    if (!create)
        return Value();
    stats = Value::array({categoryRecord(APP_STATS_CATEGORY), categoryRecord(USER_STATS_CATEGORY)});
    record.set("stats", stats);
    return stats;
}

void CallsMap::addStatsEvent(const std::string& type, Value data, const std::string& category)
{
    if (!settings().sendStats || !isSet(STATS_ENDPOINT) || !services_.storage)
        return;
    if (!data.isObject())
        data = Value::object();
    double ms = services_.wallClockMs
                    ? services_.wallClockMs()
                    : static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::system_clock::now().time_since_epoch())
                                              .count());
    Value record = services_.storage->getUserData();
    data.set("gameId", settings().gameName);
    data.set("uid", textOrNull(userId()));
    data.set("platform", platformTag());
    // Whole seconds, rounded down: 1700000000999 ms is stored as 1700000000.
    data.set("timestamp", static_cast<int64_t>(std::floor(ms / 1000.0)));
    data.set("eventId", nextEventId(record, ms));

    Value stats = statsBuffer(record, true);
    Value item = Value::object();
    item.set("type", type);
    item.set("data", data);
    // A category other than the app one lands in the user list, whatever its name.
    Value cat = stats.get(category == APP_STATS_CATEGORY ? size_t(0) : size_t(1));
    Value items = cat.get("items");
    items.push(item);
    // A statistics endpoint that keeps failing must not grow the stored record without bound.
    const size_t cap = static_cast<size_t>(services_.maxStatsItems > 0 ? services_.maxStatsItems : MAX_STATS_ITEMS);
    if (items.length() > cap) {
        // With a cap of 500 and 501 items, drop is 1 and the copy starts at index 1, so the oldest
        // item goes.
        const size_t drop = items.length() - cap;
        Value kept = Value::array();
        for (size_t i = drop; i < items.length(); ++i)
            kept.push(items.get(i));
        cat.set("items", kept);
        core::LogUtil::debugLine("Stats buffer full: " + std::to_string(drop) + " oldest dropped");
    }
    services_.storage->flushData();
}

// An item stays stored until its post is answered, so a post whose answer was lost (the app
// stopped while it was under way) goes again; its id lets the server book it once. The account,
// the time and a count kept with the account's record make it unique across runs and devices.
std::string CallsMap::nextEventId(Value record, double wallMs) const
{
    const Value last = record.get(EVENT_SEQ_KEY);
    // A missing, negative or huge count starts again at 1; a stored 41 gives 42. The 9e15 limit
    // stays below 2^53, up to which a double holds whole numbers exactly.
    const int64_t seq = (last.isNumber() && last.toNumber() >= 0 && last.toNumber() < 9e15 ? static_cast<int64_t>(last.toNumber()) : 0) + 1;
    record.set(EVENT_SEQ_KEY, seq);
    return userId().value_or("null") + "-" + std::to_string(static_cast<int64_t>(wallMs)) + "-" + std::to_string(seq);
}

// The item as it travels: a time stamp read back from storage as a real number goes as the whole
// number it was written as.
Value CallsMap::wireItem(const Value& item)
{
    const Value stamp = item.get("data").get("timestamp");
    if (!stamp.isDouble() || !std::isfinite(stamp.asDouble()) || std::floor(stamp.asDouble()) != stamp.asDouble())
        return item;
    // The clone keeps the stored item untouched: a real 1700000000.0 goes out as the integer
    // 1700000000.
    Value copy = item.clone();
    copy.get("data").set("timestamp", static_cast<int64_t>(stamp.asDouble()));
    return copy;
}

bool CallsMap::isInFlight(const Value& item) const
{
    // Looks for the stored item itself, which is why inFlight_ holds the stored handles and not
    // the copies made by wireItem.
    for (auto& v : inFlight_)
        if (v.identical(item))
            return true;
    return false;
}

// A given list is posted as it stands and is neither stored nor tracked, so a failed post of it is
// not tried again here. Without a list, the stored buffer is sent.
void CallsMap::sendStatsEvents(const Value& list)
{
    if (!settings().sendStats || !isSet(STATS_ENDPOINT))
        return;
    std::string endpoint = *STATS_ENDPOINT;
    auto form = [](const Value& categories) {
        Value outer = Value::object();
        outer.set("data", categories);
        Value values = Value::object();
        values.set("data", platform::toJson(outer));
        return values;
    };
    if (!list.isNullish()) {
        post(endpoint, {}, [] { core::LogUtil::debugLine("Stats Error"); }, form(list));
        return;
    }
    if (!services_.storage)
        return;
    // The buffer stays stored until the post is confirmed: a failed post, or a stop while it is
    // under way, leaves the items for the next send. Items already on their way are not sent twice.
    Value record = services_.storage->getUserData();
    Value stats = statsBuffer(record, false);
    services_.storage->flushData();
    if (stats.isUndefined())
        return;
    Value outgoing = Value::array();
    std::vector<Value> items;
    for (size_t c = 0; c < 2; ++c) {
        Value cat = stats.get(c);
        Value copy = Value::object();
        copy.set("category", cat.get("category"));
        Value sent = Value::array();
        Value stored = cat.get("items");
        for (size_t i = 0; i < stored.length(); ++i) {
            Value item = stored.get(i);
            if (isInFlight(item))
                continue;
            sent.push(wireItem(item));
            items.push_back(item);
        }
        copy.set("items", sent);
        outgoing.push(copy);
    }
    if (items.empty())
        return;
    // Marked before the post: an answer that came during the call would otherwise settle first,
    // and the items would then stay marked and be skipped by later sends.
    inFlight_.insert(inFlight_.end(), items.begin(), items.end());
    std::weak_ptr<bool> alive = alive_;
    // The callbacks hold the record they sent from, so the answer settles that record even if
    // another account has become active meanwhile.
    post(
        endpoint,
        [this, alive, record, items](const std::string&) {
            if (alive.lock())
                settleStats(record, items, true);
        },
        [this, alive, record, items] {
            core::LogUtil::debugLine("Stats Error");
            if (alive.lock())
                settleStats(record, items, false);
        },
        form(outgoing));
}

// Ends the wait for one post. The marks go in both cases; a failed post then leaves the stored
// items for the next send.
void CallsMap::settleStats(const Value& record, const std::vector<Value>& items, bool posted)
{
    std::erase_if(inFlight_, [&](const Value& v) {
        for (auto& it : items)
            if (it.identical(v))
                return true;
        return false;
    });
    if (!posted)
        return;
    Value stats = record.get("stats");
    if (!isCategoryList(stats))
        return;
    size_t left = 0;
    // The lists are read afresh because addStatsEvent may have appended to them or replaced them
    // while the post was under way. With three items sent and two added since, two stay.
    for (size_t c = 0; c < 2; ++c) {
        auto& dense = stats.get(c).get("items").arrayData().dense;
        std::erase_if(dense, [&](const Value& v) {
            for (auto& it : items)
                if (it.identical(v))
                    return true;
            return false;
        });
        left += dense.size();
    }
    // Both lists are empty, so the buffer is replaced by a null, and statsBuffer builds a new one
    // at the next event. The copied handle is needed because record is const.
    if (left == 0)
        Value(record).set("stats", Value(nullptr));
    if (services_.storage)
        services_.storage->flushData();
}

} // namespace game
