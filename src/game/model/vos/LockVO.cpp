/*
 * Converts a zone lock record from and to a plain object value. Reading is a partial update by
 * key, while writing puts out the whole record with its position nested as x and y.
 */
#include "game/model/vos/LockVO.h"

namespace game {

using platform::Value;

// The position is not taken from the source; it keeps its present value.
void LockVO::fromObject(const Value& source)
{
    if (!source.isObject())
        return;
    const auto& f = source.objectData().fields;
    if (const Value* v = f.find("lockNo"))
        lockNo = v->toInt32();
    if (const Value* v = f.find("levelNo"))
        levelNo = v->toInt32();
    if (const Value* v = f.find("value"))
        value = v->toInt32();
    if (const Value* v = f.find("map"))
        map = v->toInt32();
}

Value LockVO::toObject() const
{
    Value o = Value::object();
    o.set("lockNo", lockNo);
    o.set("levelNo", levelNo);
    o.set("value", value);
    Value p = Value::object();
    p.set("x", pos.x);
    p.set("y", pos.y);
    o.set("pos", p);
    o.set("map", map);
    return o;
}

} // namespace game
