/*
 * Reads the current LayoutSettings tree and applies what it finds to display objects. A dotted
 * path is walked key by key to an entry, and the entry's fields are then read one at a time. A
 * field that is absent leaves the object's matching property as it was, whereas a point or
 * rectangle built from an entry gets 0 for it. Operations on objects do nothing when the object is
 * null or the entry is missing, so a view can name an entry that its layout lacks.
 */
#include "core/managers/LayoutManager.h"

#include "core/ui/LayoutSettings.h"

#include "platform/display/DisplayObject.h"
#include "platform/display/Scale9Image.h"
#include "platform/display/ThreeSliceImage.h"

#include <cmath>

namespace core {

using platform::Value;

namespace {

// Missing or empty counts as absent; 0 is a value.
bool present(const Value& entry, const char* key)
{
    if (!entry.isObject() || !entry.has(key))
        return false;
    Value v = entry.get(key);
    return !(v.isNullish() || (v.isString() && v.asString().empty()));
}

// NaN is turned into 0 here, so a field that holds no number cannot put NaN into a coordinate or
// size.
float num(const Value& entry, const char* key)
{
    double d = entry.get(key).toNumber();
    return std::isnan(d) ? 0.0f : static_cast<float>(d);
}

// Halves go towards positive infinity: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
float roundHalfUp(float v) { return std::floor(v + 0.5f); }

} // namespace

const Value& LayoutManager::LAYOUT_DATA() { return LayoutSettings::current().layoutData; }

// For "ToolTip.txtBody" the first pass takes "ToolTip" and moves pos to 8, and the second takes
// "txtBody", finds no further dot and stops. An empty key ends the walk with what was reached so
// far: an empty path gives the whole tree, and "ToolTip." gives the same entry as "ToolTip".
Value LayoutManager::ask(std::string_view path)
{
    const Value& tree = LAYOUT_DATA();
    if (tree.isNullish())
        return Value();
    Value current = tree;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t dot = path.find('.', pos);
        std::string_view key = path.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos);
        if (key.empty())
            break;
        // Covers both a missing key and a path that goes on below a plain value; either way the
        // result is undefined.
        if (!current.isObject() || !current.has(key))
            return Value();
        current = current.get(key);
        if (dot == std::string_view::npos)
            break;
        pos = dot + 1;
    }
    return current;
}

// Empty only when the entry itself is missing. An entry with just x = 12 gives the point (12, 0).
std::optional<platform::Point> LayoutManager::askPoint(std::string_view path)
{
    Value e = ask(path);
    if (e.isNullish())
        return std::nullopt;
    return platform::Point(num(e, "x"), num(e, "y"));
}

std::optional<platform::Rectangle> LayoutManager::askRectangle(std::string_view path)
{
    Value e = ask(path);
    if (e.isNullish())
        return std::nullopt;
    return platform::Rectangle(num(e, "x"), num(e, "y"), num(e, "width"), num(e, "height"));
}

TextStyle LayoutManager::askStyle(std::string_view path, const Value& defaults)
{
    // A missing path is no special case: TextStyle then receives an undefined entry along with the
    // defaults.
    return TextStyle(ask(path), defaults);
}

Value LayoutManager::resolve(const Value& pathOrEntry)
{
    return pathOrEntry.isString() ? ask(pathOrEntry.asString()) : pathOrEntry;
}

void LayoutManager::position(platform::DisplayObject* object, const Value& pathOrEntry,
                             std::optional<platform::Point> offset)
{
    Value e = resolve(pathOrEntry);
    if (!object || e.isNullish())
        return;
    // The offset is added to where the object stands after this call, not to the entry's numbers.
    // With an entry that has no x, an object at x 50 and an offset of 5 goes to 55, and to 60 if
    // the call is repeated.
    applyPosition(*object, e);
    if (offset)
        object->setPosition(object->x() + offset->x, object->y() + offset->y);
}

void LayoutManager::applyPosition(platform::DisplayObject& o, const Value& e)
{
    if (present(e, "x"))
        o.setX(num(e, "x"));
    if (present(e, "y"))
        o.setY(num(e, "y"));
}

// The axes are decided separately. When a scale is given but cannot be used, the width or height
// is tried instead: scaleX 0.5 with width 200 sets the scale on an ordinary image and the width
// 200 on a slice image.
void LayoutManager::applySize(platform::DisplayObject& o, const Value& e)
{
    // Slice images stretch their middle instead of scaling, and an empty object cannot be scaled.
    bool slice = dynamic_cast<platform::Scale9Image*>(&o) || dynamic_cast<platform::ThreeSliceImage*>(&o);
    if (present(e, "scaleX") && o.width() != 0 && !slice)
        o.setScaleX(num(e, "scaleX"));
    else if (present(e, "width"))
        o.setWidth(num(e, "width"));
    if (present(e, "scaleY") && o.height() != 0 && !slice)
        o.setScaleY(num(e, "scaleY"));
    else if (present(e, "height"))
        o.setHeight(num(e, "height"));
}

void LayoutManager::apply(platform::DisplayObject* object, const Value& pathOrEntry)
{
    Value e = resolve(pathOrEntry);
    if (!object || e.isNullish())
        return;
    applyPosition(*object, e);
    applySize(*object, e);
    if (present(e, "rotation"))
        object->setRotation(num(e, "rotation"));
    if (present(e, "alpha"))
        object->setAlpha(num(e, "alpha"));
}

void LayoutManager::scale(platform::DisplayObject* object, const Value& pathOrEntry, std::optional<platform::Point>)
{
    Value e = resolve(pathOrEntry);
    if (!object || e.isNullish())
        return;
    applySize(*object, e);
}

void LayoutManager::roundParameters(platform::DisplayObject* object)
{
    if (!object)
        return;
    object->setWidth(roundHalfUp(object->width()));
    object->setHeight(roundHalfUp(object->height()));
    object->setX(roundHalfUp(object->x()));
    object->setY(roundHalfUp(object->y()));
}

std::optional<platform::Point> LayoutManager::DEFAULT_LAYOUT_SIZE() { return LayoutSettings::current().designSize; }

platform::Point LayoutManager::getDefaultLayoutSize(bool landscape)
{
    const LayoutSettings& settings = LayoutSettings::current();
    const platform::Point design = settings.designSize.value_or(platform::Point(0, 0));
    if (landscape)
        return design;
    // Worked out on the first portrait request and then kept in the settings; a portrait size that
    // is already set wins. A design of 1024 by 768 gives 768 by 1024, and no design size gives 0
    // by 0.
    if (!settings.portraitSize)
        settings.portraitSize = platform::Point(design.y, design.x);
    return *settings.portraitSize;
}

} // namespace core
