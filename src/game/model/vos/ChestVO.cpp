/*
 * Converts a chest record from and to a plain object value. Reading overwrites only the fields the
 * source has; writing also nests the position as x and y.
 */
#include "game/model/vos/ChestVO.h"

namespace game {

using platform::Value;

// A source that is not an object changes nothing, and pos is left alone here.
void ChestVO::fromObject(const Value& source)
{
    if (!source.isObject())
        return;
    const auto& f = source.objectData().fields;
    if (const Value* v = f.find("chestNo"))
        chestNo = v->toInt32();
    if (const Value* v = f.find("stars"))
        stars = v->toInt32();
    if (const Value* v = f.find("coins"))
        coins = v->toInt32();
    if (const Value* v = f.find("cash"))
        cash = v->toInt32();
    if (const Value* v = f.find("map"))
        map = v->toInt32();
}

Value ChestVO::toObject() const
{
    Value o = Value::object();
    o.set("chestNo", chestNo);
    o.set("stars", stars);
    o.set("coins", coins);
    o.set("cash", cash);
    Value p = Value::object();
    p.set("x", pos.x);
    p.set("y", pos.y);
    o.set("pos", p);
    o.set("map", map);
    return o;
}

} // namespace game
