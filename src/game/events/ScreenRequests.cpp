/*
 * Converts the level and map requests to plain init objects and back. Reading is lenient: an init
 * that is not an object gives a default request, and map entries are checked one by one, so a bad
 * entry does not lose the others.
 */
#include "game/events/ScreenRequests.h"

#include "core/service/LogUtil.h"

namespace game {

using platform::Value;

Value PlayLevelRequest::toInit() const
{
    Value list = Value::array();
    for (const auto& id : boosters)
        list.push(id);
    Value init = Value::object();
    init.set("level", level);
    init.set("boosters", list);
    return init;
}

PlayLevelRequest PlayLevelRequest::fromInit(const Value& init)
{
    PlayLevelRequest request;
    if (!init.isObject())
        return request;
    request.level = init.get("level").toInt32();
    const Value list = init.get("boosters");
    // A list that is missing or not an array ends the loop before its length is read, leaving
    // boosters empty.
    for (size_t i = 0; list.isArray() && i < list.length(); ++i)
        request.boosters.push_back(list.get(i).toString());
    return request;
}

Value MapScreenRequest::toInit() const
{
    Value init = Value::object();
    if (pendingEvents.empty())
        return init;
    Value list = Value::array();
    for (const auto& pending : pendingEvents) {
        Value entry = Value::object();
        entry.set("type", pending.type);
        if (!pending.data.isUndefined())
            entry.set("data", pending.data);
        list.push(entry);
    }
    init.set("pendingEvents", list);
    return init;
}

MapScreenRequest MapScreenRequest::fromInit(const Value& init)
{
    MapScreenRequest request;
    const Value list = init.isObject() ? init.get("pendingEvents") : Value();
    for (size_t i = 0; list.isArray() && i < list.length(); ++i) {
        const Value entry = list.get(i);
        if (entry.isNullish())
            continue;
        // The type must already be a string; a number is not converted. Of [null, {type: 5},
        // {type: "a"}] only the last is kept, and the second is logged with index 1.
        if (!entry.isObject() || !entry.get("type").isString()) {
            core::LogUtil::debugLine("map request " + std::to_string(i) + " skipped: no type to send");
            continue;
        }
        request.pendingEvents.push_back({entry.get("type").asString(), entry.get("data")});
    }
    return request;
}

} // namespace game
