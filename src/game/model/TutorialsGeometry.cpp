// The placement of a step's bubbles, arrow and text panel on the screen.
#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "game/model/TutorialsModel.h"
#include "game/model/BoardRules.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {

using platform::Value;

namespace {

double number(const Value& v, double fallback = 0)
{
    if (!v.isNumber() && !v.isString() && !v.isBool())
        return fallback;
    const double n = v.toNumber();
    return std::isnan(n) ? fallback : n;
}

bool isSet(const Value& v) { return !v.isNullish() && !std::isnan(v.toNumber()); }

} // namespace

Value TutorialsModel::layoutObject(const std::string& name) const
{
    const bool landscape = services_.isLandscape ? services_.isLandscape() : true;
    const Value v = core::LayoutManager::ask((landscape ? "TutorialObjects." : "TutorialObjects_Portrait.") + name);
    return v.isNullish() ? Value() : v.clone();
}

Value TutorialsModel::processBubble(const Value& bubble) const
{
    if (bubble.isString())
        return layoutObject(bubble.asString());
    if (bubble.isArray()) {
        Value b = Value::object();
        b.set("type", TUTORIAL_BUBBLE_ROUND_RECT);
        b.set("boardBubble", true);
        b.set("x", bubble.get(size_t(0)));
        b.set("y", bubble.get(size_t(1)));
        b.set("width", bubble.get(size_t(2)));
        b.set("height", bubble.get(size_t(3)));
        return b;
    }
    return bubble;
}

void TutorialsModel::offsetBubble(Value& record) const
{
    if (!record.isObject())
        return;
    platform::DisplayObject* o = nullptr;
    if (record.get("bubbleOrigin").isString())
        o = origin(record.get("bubbleOrigin").asString());
    Value offset = record.get("bubblesOffset");
    if (!offset.isObject()) {
        offset = Value::object();
        offset.set("x", 0);
        offset.set("y", 0);
        record.set("bubblesOffset", offset);
    }
    Value stick = record.get("stickToOppositeEdge");
    if (!stick.isArray()) {
        stick = Value::array({Value(false), Value(false)});
        record.set("stickToOppositeEdge", stick);
    }
    Value bubbles = record.get("bubbles");
    if (!bubbles.isArray())
        return;
    const bool landscape = services_.isLandscape ? services_.isLandscape() : true;
    const bool sticks = stick.get(size_t(landscape ? 0 : 1)).toBoolean();
    const platform::Point design = core::LayoutManager::getDefaultLayoutSize(landscape);
    const double stageW = core::AlignUtil::STAGE_WIDTH(), stageH = core::AlignUtil::STAGE_HEIGHT();
    double s = number(record.get("bubblesScale"), 1);
    if (s == 0)
        s = 1;
    const double sx = o && o->scaleX() != 0 ? o->scaleX() : 1;
    const double sy = o && o->scaleY() != 0 ? o->scaleY() : 1;
    const double ox = (o ? o->x() : 0) + number(offset.get("x"));
    const double oy = (o ? o->y() : 0) + number(offset.get("y"));
    for (size_t i = 0; i < bubbles.length(); ++i) {
        Value b = bubbles.get(i);
        if (!b.isObject())
            continue;
        if (followBubble(b))
            continue;
        double x = number(b.get("x")), y = number(b.get("y"));
        if (sticks) {
            x = stageW - (design.x - x);
            y = stageH - (design.y - y);
        }
        b.set("x", x * s * sx + ox);
        b.set("y", y * s * sy + oy);
        b.set("width", number(b.get("width")) * s * sx);
        b.set("height", number(b.get("height")) * s * sy);
    }
}

bool TutorialsModel::followBubble(Value& bubble) const
{
    const Value path = bubble.get("follow");
    platform::DisplayObject* o = path.isString() ? followed(path.asString()) : nullptr;
    platform::Stage* stage = o ? o->stage() : nullptr;
    if (!stage)
        return false;
    // The object's own place on the stage, whatever the stage's shape did to its screen's layout;
    // the padding shows a little of what surrounds it.
    const platform::Rectangle r = o->getBounds(stage);
    const platform::Point at = screenOrigin();
    const double pad = number(bubble.get("padding"));
    bubble.set("x", r.x - at.x - pad);
    bubble.set("y", r.y - at.y - pad);
    bubble.set("width", r.width + 2 * pad);
    bubble.set("height", r.height + 2 * pad);
    return true;
}

Value TutorialsModel::transformBoardBubble(const Value& bubble) const
{
    if (bubble.isNullish())
        return Value();
    // Only a board bubble is in cells: a small bubble in pixels stays where it is.
    if (!bubble.isObject() || !bubble.get("boardBubble").toBoolean())
        return bubble;
    const double x = number(bubble.get("x")), y = number(bubble.get("y"));
    const double w = number(bubble.get("width")), h = number(bubble.get("height"));
    if (x > 10 || y > 10 || w > 10 || h > 10)
        return bubble;
    const platform::Point pos = services_.boardPos ? services_.boardPos() : platform::Point{};
    const double scale = services_.boardScale ? services_.boardScale() : 1;
    const double cw = BoardRules::SLOT_SIZE * scale, ch = BoardRules::SLOT_SIZE * scale;
    Value b = bubble.clone();
    b.set("x", x * cw + pos.x);
    b.set("y", y * ch + pos.y);
    b.set("width", w * cw);
    b.set("height", h * ch);
    return b;
}

platform::Rectangle TutorialsModel::getBubblesBoundingBox(const Value& list)
{
    bool any = false;
    double l = 0, t = 0, r = 0, btm = 0;
    for (size_t i = 0; list.isArray() && i < list.length(); ++i) {
        const Value b = list.get(i);
        if (!b.isObject())
            continue;
        const double x = number(b.get("x")), y = number(b.get("y"));
        const double w = number(b.get("width")), h = number(b.get("height"));
        if (w <= 0 || h <= 0)
            continue;
        if (!any) {
            l = x, t = y, r = x + w, btm = y + h;
            any = true;
        } else {
            l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + w), btm = std::max(btm, y + h);
        }
    }
    if (!any)
        return {};
    return {static_cast<float>(l), static_cast<float>(t), static_cast<float>(r - l), static_cast<float>(btm - t)};
}

Value TutorialsModel::processArrow(const Value& arrow) const
{
    if (arrow.isString())
        return layoutObject(arrow.asString());
    if (arrow.isArray()) {
        Value a = Value::object();
        a.set("x", arrow.get(size_t(0)));
        a.set("y", arrow.get(size_t(1)));
        a.set("rotation", arrow.get(size_t(2)));
        return a;
    }
    return arrow;
}

Value TutorialsModel::determineArrowByDirection(const Value& arrow, const platform::Rectangle& box)
{
    const std::string dir = arrow.get("direction").toString();
    const double pi = std::numbers::pi;
    double x = 0, y = 0, rotation = 0;
    if (dir == "left") {
        x = box.left(), y = box.top() + box.height / 2, rotation = -pi / 2;
    } else if (dir == "right") {
        x = box.right(), y = box.top() + box.height / 2, rotation = pi / 2;
    } else if (dir == "up" || dir == "top") {
        x = box.left() + box.width / 2, y = box.top(), rotation = 0;
    } else if (dir == "down" || dir == "bottom") {
        x = box.left() + box.width / 2, y = box.bottom(), rotation = pi;
    } else {
        // No position: the overlay shows no arrow.
        Value none = Value::object();
        none.set("direction", arrow.get("direction"));
        return none;
    }
    Value a = Value::object();
    a.set("direction", dir);
    const Value offsets = arrow.get("offsets");
    if (offsets.isObject()) {
        a.set("offsets", offsets);
        x += number(offsets.get("x"));
        y += number(offsets.get("y"));
    }
    a.set("x", x);
    a.set("y", y);
    a.set("rotation", rotation);
    return a;
}

Value TutorialsModel::processPanel(const Value& panel) const
{
    if (panel.isString())
        return layoutObject(panel.asString());
    if (panel.isArray()) {
        Value p = Value::object();
        const char* keys[] = {"x", "y", "width", "height"};
        for (size_t k = 0; k < 4; ++k)
            p.set(keys[k], panel.get(k));
        return p;
    }
    if (panel.isObject() && isSet(panel.get("x")) && isSet(panel.get("y"))) {
        // Relative to the board while it shows; on any other screen, to the screen itself.
        const bool board = !services_.boardShown || services_.boardShown();
        const platform::Point pos = board && services_.boardPos ? services_.boardPos() : platform::Point{};
        Value p = Value::object();
        p.set("x", pos.x + number(panel.get("x")));
        p.set("y", pos.y + number(panel.get("y")));
        return p;
    }
    return panel;
}

} // namespace game
