/*
 * Converts a level goal and its progress from and to a plain object value, using the same four
 * keys both ways.
 */
#include "game/model/vos/TaskVO.h"

namespace game {

using platform::Value;

void TaskVO::fromObject(const Value& source)
{
    if (!source.isObject())
        return;
    const auto& f = source.objectData().fields;
    if (const Value* v = f.find("taskType"))
        taskType = v->isNullish() ? std::string() : v->toString();
    // Kept as a Value without conversion, because it may be a letter or a number depending on the
    // task type.
    if (const Value* v = f.find("target"))
        target = *v;
    if (const Value* v = f.find("amount"))
        amount = v->toInt32();
    if (const Value* v = f.find("achieved"))
        achieved = v->toInt32();
}

Value TaskVO::toObject() const
{
    Value o = Value::object();
    o.set("taskType", taskType);
    o.set("target", target);
    o.set("amount", amount);
    o.set("achieved", achieved);
    return o;
}

} // namespace game
