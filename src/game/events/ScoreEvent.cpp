/*
 * Packs a stage position into the plain object an event can carry, reads it back with checks, and
 * ties the score event's members to their text keys.
 */
#include "game/events/ScoreEvent.h"

namespace game {

platform::Value ScoreEvent::point(double x, double y)
{
    platform::Value p = platform::Value::object();
    p.set("x", x);
    p.set("y", y);
    return p;
}

std::optional<platform::Point> ScoreEvent::stagePoint() const
{
    // The position may hold null or data of another shape, so its type is checked before its keys
    // are read.
    if (!pos.isObject())
        return std::nullopt;
    const platform::Value x = pos.get("x");
    const platform::Value y = pos.get("y");
    // Both coordinates must be numbers: {x: 120} alone gives none, while {x: 0, y: 0} is a real
    // point at the origin.
    if (!x.isNumber() || !y.isNumber())
        return std::nullopt;
    return platform::Point{static_cast<float>(x.toNumber()), static_cast<float>(y.toNumber())};
}

const core::FieldTable& ScoreEvent::fields()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. It starts from a copy of the base event's table, which keeps the inherited fields.
    static const core::FieldTable table = core::FieldTable(GenericEvent::fields())
                                              .add("pos", &ScoreEvent::pos)
                                              .add("gemsNo", &ScoreEvent::gemsNo)
                                              .add("score", &ScoreEvent::score)
                                              .add("collectable", &ScoreEvent::collectable)
                                              .add("key", &ScoreEvent::key)
                                              .add("word", &ScoreEvent::word)
                                              .add("char", &ScoreEvent::char_)
                                              .add("bombType", &ScoreEvent::bombType)
                                              .add("explodedBonuses", &ScoreEvent::explodedBonuses)
                                              .add("bonus", &ScoreEvent::bonus);
    return table;
}

} // namespace game
