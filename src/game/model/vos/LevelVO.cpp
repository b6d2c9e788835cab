/*
 * Converts a level record from and to a plain object value. One table of names and member pointers
 * drives both directions for the integer fields, so reading and writing stay in step. Reading
 * covers the mode and those integers; writing adds the stars, tasks, collect goals, layout and
 * position.
 */
#include "game/model/vos/LevelVO.h"

#include <utility>

namespace game {

using platform::Value;

namespace {
// A new integer field needs a row here to be read and written by this class.
const std::pair<const char*, int LevelVO::*> kIntFields[] = {
    {"number", &LevelVO::number},
    {"score", &LevelVO::score},
    {"time", &LevelVO::time},
    {"moves", &LevelVO::moves},
    {"collectablesMax", &LevelVO::collectablesMax},
    {"collectablesRate", &LevelVO::collectablesRate},
    {"items", &LevelVO::items},
    {"currLetters", &LevelVO::currLetters},
    {"words", &LevelVO::words},
    {"flyingMax", &LevelVO::flyingMax},
    {"blockingBatMax", &LevelVO::blockingBatMax},
    {"bossHits", &LevelVO::bossHits},
    {"vialMoves", &LevelVO::vialMoves},
    {"vialRate", &LevelVO::vialRate},
    {"top5Frequency", &LevelVO::top5Frequency},
    {"bottom5Frequency", &LevelVO::bottom5Frequency},
    {"doubleLettersRate", &LevelVO::doubleLettersRate},
    {"doubleLettersMax", &LevelVO::doubleLettersMax},
};
} // namespace

// Keys missing from the source leave their fields as they were, so a partial object updates a
// record in place.
void LevelVO::fromObject(const Value& source)
{
    if (!source.isObject())
        return;
    const auto& f = source.objectData().fields;
    // A mode that is present but null becomes empty text, not an unset one.
    if (const Value* v = f.find("mode"))
        mode = v->isNullish() ? std::string() : v->toString();
    for (const auto& [name, member] : kIntFields)
        if (const Value* v = f.find(name))
            this->*member = v->toInt32();
}

Value LevelVO::toObject() const
{
    Value o = Value::object();
    o.set("number", number);
    o.set("mode", mode);
    Value s = Value::array();
    for (double p : stars)
        s.push(p);
    o.set("stars", s);
    for (const auto& [name, member] : kIntFields)
        if (std::string_view(name) != "number")
            o.set(name, this->*member);
    Value t = Value::array();
    // Each task pointer is dereferenced, so the list must hold no null entries.
    for (const auto& task : tasks)
        t.push(task->toObject());
    o.set("tasks", t);
    Value c = Value::array();
    for (const auto& g : collect) {
        Value e = Value::object();
        e.set("id", g.id);
        e.set("qnt", g.qnt);
        c.push(e);
    }
    o.set("collect", c);
    o.set("layout", layout);
    Value p = Value::object();
    p.set("x", pos.x);
    p.set("y", pos.y);
    o.set("pos", p);
    return o;
}

} // namespace game
