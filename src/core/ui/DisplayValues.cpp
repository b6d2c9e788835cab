/*
 * Maps property names to getter and setter pairs on a given display object, so callers can tween
 * or write its values by string. Direct writes go through the same lookup, so both accept the same
 * names.
 */
#include "core/ui/DisplayValues.h"

namespace core {

using platform::DisplayObject;
using platform::property;

std::optional<platform::Property> displayProperty(DisplayObject& o, const std::string& name)
{
    if (name == "x")
        return property<&DisplayObject::x, &DisplayObject::setX>(o);
    if (name == "y")
        return property<&DisplayObject::y, &DisplayObject::setY>(o);
    if (name == "scaleX")
        return property<&DisplayObject::scaleX, &DisplayObject::setScaleX>(o);
    if (name == "scaleY")
        return property<&DisplayObject::scaleY, &DisplayObject::setScaleY>(o);
    if (name == "alpha")
        return property<&DisplayObject::alpha, &DisplayObject::setAlpha>(o);
    if (name == "rotation")
        return property<&DisplayObject::rotation, &DisplayObject::setRotation>(o);
    if (name == "pivotX")
        return property<&DisplayObject::pivotX, &DisplayObject::setPivotX>(o);
    if (name == "pivotY")
        return property<&DisplayObject::pivotY, &DisplayObject::setPivotY>(o);
    if (name == "skewX")
        return property<&DisplayObject::skewX, &DisplayObject::setSkewX>(o);
    if (name == "skewY")
        return property<&DisplayObject::skewY, &DisplayObject::setSkewY>(o);
    // Matching is exact and case-sensitive, so "scalex" ends here too.
    return std::nullopt;
}

void applyDisplayValues(DisplayObject& o, const DisplayValues& values)
{
    // Writes follow list order and unknown names are skipped: x = 5, foo = 1, x = 7 leaves x at 7.
    for (const auto& [name, v] : values)
        if (auto p = displayProperty(o, name))
            p->write(v);
}

} // namespace core
