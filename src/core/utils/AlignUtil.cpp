/*
 * Places display objects and rectangles against each other by wrapping either kind in a Box and
 * reading its bounds. The named aligners all reduce to alignAxis, once for a single axis and twice
 * for a corner or centre, while align picks one of them by its string name. Fitting first settles
 * scale and rotation and then centres, because centring depends on the final bounds. Bounds of an
 * object are in its parent's space, so reference and target should share one coordinate space.
 * Stage size and rounding are read from the current LayoutSettings at each call, so a change there
 * affects the next placement.
 */
#include "core/utils/AlignUtil.h"

#include "core/ui/LayoutSettings.h"

#include "core/utils/MathUtil.h"
#include "core/ui/UiSettings.h"
#include "platform/anim/Juggler.h"
#include "platform/display/Stage.h"

#include <cmath>
#include <limits>

namespace core {

using platform::DisplayObject;
using platform::Point;
using platform::Rectangle;

bool AlignUtil::ROUND_COORDINATES() { return LayoutSettings::current().alignRounds; }
int AlignUtil::STAGE_WIDTH()
{
    // Without a stage in the settings a fixed 760 by 700 area stands in, so layout code can run
    // before a stage is installed.
    const platform::Stage* stage = LayoutSettings::current().stage;
    return stage ? stage->stageWidth() : 760;
}
int AlignUtil::STAGE_HEIGHT()
{
    const platform::Stage* stage = LayoutSettings::current().stage;
    return stage ? stage->stageHeight() : 700;
}

// Mirrors a name on both axes: left-top becomes right-bottom, while centre and middle map to
// themselves. The map is const, so look names up with find or at; operator[] does not compile on
// it.
const std::map<std::string, std::string> AlignUtil::OPPOSITE_DIRECTION = {
    {ALIGN_NONE, ALIGN_NONE},
    {ALIGN_LEFT, ALIGN_RIGHT},
    {ALIGN_CENTER, ALIGN_CENTER},
    {ALIGN_RIGHT, ALIGN_LEFT},
    {ALIGN_TOP, ALIGN_BOTTOM},
    {ALIGN_MIDDLE, ALIGN_MIDDLE},
    {ALIGN_BOTTOM, ALIGN_TOP},
    {ALIGN_CENTER_TOP, ALIGN_CENTER_BOTTOM},
    {ALIGN_CENTER_MIDDLE, ALIGN_CENTER_MIDDLE},
    {ALIGN_CENTER_BOTTOM, ALIGN_CENTER_TOP},
    {ALIGN_LEFT_TOP, ALIGN_RIGHT_BOTTOM},
    {ALIGN_LEFT_MIDDLE, ALIGN_RIGHT_MIDDLE},
    {ALIGN_LEFT_BOTTOM, ALIGN_RIGHT_TOP},
    {ALIGN_RIGHT_TOP, ALIGN_LEFT_BOTTOM},
    {ALIGN_RIGHT_MIDDLE, ALIGN_LEFT_MIDDLE},
    {ALIGN_RIGHT_BOTTOM, ALIGN_LEFT_TOP},
};

float AlignUtil::roundHalfUp(float v) { return std::floor(v + 0.5f); }

// An object is measured in its parent's space and includes the effect of its pivot, whereas x()
// below is the bare position. With a pivot in the middle of a 40 wide object at x 100, the bounds
// start at 80 but x() is 100.
std::optional<Rectangle> AlignUtil::Box::bounds() const
{
    if (object_)
        return object_->getBounds(object_->parent());
    if (auto* r = rect())
        return *r;
    return std::nullopt;
}

// An empty box reads as zero in all four getters, so callers that must tell empty from zero check
// valid() or bounds() first.
float AlignUtil::Box::x() const { return object_ ? object_->x() : (rect() ? rect()->x : 0); }
float AlignUtil::Box::y() const { return object_ ? object_->y() : (rect() ? rect()->y : 0); }
float AlignUtil::Box::width() const { return object_ ? object_->width() : (rect() ? rect()->width : 0); }
float AlignUtil::Box::height() const { return object_ ? object_->height() : (rect() ? rect()->height : 0); }

// The setters do nothing on an empty box. On a box that holds its own copy of a rectangle they
// change only that copy.
void AlignUtil::Box::setX(float v)
{
    if (object_)
        object_->setX(v);
    else if (auto* r = rect())
        r->x = v;
}
void AlignUtil::Box::setY(float v)
{
    if (object_)
        object_->setY(v);
    else if (auto* r = rect())
        r->y = v;
}
void AlignUtil::Box::setWidth(float v)
{
    if (object_)
        object_->setWidth(v);
    else if (auto* r = rect())
        r->width = v;
}
void AlignUtil::Box::setHeight(float v)
{
    if (object_)
        object_->setHeight(v);
    else if (auto* r = rect())
        r->height = v;
}

namespace {

// Names the edge of both boxes to line up, without regard to the axis: Start is left or top, End
// is right or bottom.
enum class Edge { Start, Middle, End };

// The four steps every single-axis aligner shares.
void alignAxis(AlignUtil::Box& ref, AlignUtil::Box& target, float offset, bool horizontal, Edge edge)
{
    if (!ref.valid() || !target.valid())
        return;
    // The target goes to zero on this axis before it is measured, so that its bounds then tell how
    // far its visible edge lies from its position. Measuring it where it stood would mix the old
    // position into the result.
    if (horizontal)
        target.setX(0);
    else
        target.setY(0);
    // Both bounds are taken after the reset above; moving this earlier would make tPos wrong.
    auto R = ref.bounds();
    auto T = target.bounds();
    if (!R || !T)
        return;
    float rPos = horizontal ? R->x : R->y, rLen = horizontal ? R->width : R->height;
    float tPos = horizontal ? T->x : T->y, tLen = horizontal ? T->width : T->height;
    float v = 0;
    // Subtracting tPos makes up for a pivot. For Middle with a reference at 100 of length 50 and a
    // target of length 20 whose bounds start at -10, v is 100 + 25 - 10 + 10 = 125, and the target
    // then covers 115 to 135 around the centre 125.
    switch (edge) {
    case Edge::Start:
        v = rPos - tPos + offset;
        break;
    case Edge::Middle:
        v = rPos + rLen / 2 - tLen / 2 - tPos + offset;
        break;
    case Edge::End:
        v = rPos + rLen - tLen - tPos + offset;
        break;
    }
    // Rounding comes last, after the offset, so that the final coordinate is whole even when
    // lengths are odd or the offset is fractional.
    if (AlignUtil::ROUND_COORDINATES())
        v = AlignUtil::roundHalfUp(v);
    if (horizontal)
        target.setX(v);
    else
        target.setY(v);
}

// A missing offset counts as no shift on either axis.
Point offsetOf(const AlignUtil::Offset& o) { return o ? *o : Point(0, 0); }

// The axes are independent: each pass resets, measures and sets only its own coordinate. The boxes
// go by reference, so both passes work on the same target.
void alignBoth(AlignUtil::Box& ref, AlignUtil::Box& target, const AlignUtil::Offset& o, Edge across, Edge down)
{
    alignAxis(ref, target, offsetOf(o).x, true, across);
    alignAxis(ref, target, offsetOf(o).y, false, down);
}

} // namespace

void AlignUtil::left(Box ref, Box target, float offset) { alignAxis(ref, target, offset, true, Edge::Start); }
void AlignUtil::center(Box ref, Box target, float offset) { alignAxis(ref, target, offset, true, Edge::Middle); }
void AlignUtil::right(Box ref, Box target, float offset) { alignAxis(ref, target, offset, true, Edge::End); }
void AlignUtil::top(Box ref, Box target, float offset) { alignAxis(ref, target, offset, false, Edge::Start); }
void AlignUtil::middle(Box ref, Box target, float offset) { alignAxis(ref, target, offset, false, Edge::Middle); }
void AlignUtil::bottom(Box ref, Box target, float offset) { alignAxis(ref, target, offset, false, Edge::End); }

void AlignUtil::centerTop(Box ref, Box target, Offset o) { alignBoth(ref, target, o, Edge::Middle, Edge::Start); }
void AlignUtil::centerMiddle(Box ref, Box target, Offset o) { alignBoth(ref, target, o, Edge::Middle, Edge::Middle); }
void AlignUtil::centerBottom(Box ref, Box target, Offset o) { alignBoth(ref, target, o, Edge::Middle, Edge::End); }
void AlignUtil::leftTop(Box ref, Box target, Offset o) { alignBoth(ref, target, o, Edge::Start, Edge::Start); }
void AlignUtil::leftMiddle(Box ref, Box target, Offset o) { alignBoth(ref, target, o, Edge::Start, Edge::Middle); }
void AlignUtil::leftBottom(Box ref, Box target, Offset o) { alignBoth(ref, target, o, Edge::Start, Edge::End); }
void AlignUtil::rightTop(Box ref, Box target, Offset o) { alignBoth(ref, target, o, Edge::End, Edge::Start); }
void AlignUtil::rightMiddle(Box ref, Box target, Offset o) { alignBoth(ref, target, o, Edge::End, Edge::Middle); }
void AlignUtil::rightBottom(Box ref, Box target, Offset o) { alignBoth(ref, target, o, Edge::End, Edge::End); }

// Single-axis names use only their own half of the offset: a horizontal name ignores p.y and a
// vertical one ignores p.x. ALIGN_NONE and unknown names fall through and leave the target where
// it is.
void AlignUtil::align(Box ref, Box target, const std::string& name, Offset o)
{
    Point p = offsetOf(o);
    if (name == ALIGN_LEFT)
        left(ref, target, p.x);
    else if (name == ALIGN_CENTER)
        center(ref, target, p.x);
    else if (name == ALIGN_RIGHT)
        right(ref, target, p.x);
    else if (name == ALIGN_TOP)
        top(ref, target, p.y);
    else if (name == ALIGN_MIDDLE)
        middle(ref, target, p.y);
    else if (name == ALIGN_BOTTOM)
        bottom(ref, target, p.y);
    else if (name == ALIGN_CENTER_TOP)
        centerTop(ref, target, p);
    else if (name == ALIGN_CENTER_MIDDLE)
        centerMiddle(ref, target, p);
    else if (name == ALIGN_CENTER_BOTTOM)
        centerBottom(ref, target, p);
    else if (name == ALIGN_LEFT_TOP)
        leftTop(ref, target, p);
    else if (name == ALIGN_LEFT_MIDDLE)
        leftMiddle(ref, target, p);
    else if (name == ALIGN_LEFT_BOTTOM)
        leftBottom(ref, target, p);
    else if (name == ALIGN_RIGHT_TOP)
        rightTop(ref, target, p);
    else if (name == ALIGN_RIGHT_MIDDLE)
        rightMiddle(ref, target, p);
    else if (name == ALIGN_RIGHT_BOTTOM)
        rightBottom(ref, target, p);
}

// Chooses one element as the reference, then aligns the others to it. For an edge the reference is
// the outermost element and stays put; for centre or middle it is the first element, moved to the
// average. Corner names choose no reference, so nothing moves. Null entries are skipped when
// measuring and aligning.
void AlignUtil::multiAlign(const std::vector<DisplayObject*>& elements, const std::string& type)
{
    if (elements.empty())
        return;
    DisplayObject* source = nullptr;
    auto pick = [&](auto key, bool smallest) {
        float best = 0;
        for (DisplayObject* e : elements) {
            if (!e)
                continue;
            float v = key(e);
            // An unset source lets the first non-null element in whatever its value, so the
            // initial best of 0 never takes part in a comparison. On a tie the earlier element
            // stays the reference.
            if (!source || (smallest ? v < best : v > best)) {
                source = e;
                best = v;
            }
        }
    };
    // Averages the centres, not the edges, so wide elements do not pull the result. With x 0 width
    // 10 and x 100 width 30 the centres 5 and 115 average 60; the first element moves to 55 and
    // the second is then centred on it at 45.
    auto meanMove = [&](bool horizontal) {
        double sum = 0;
        int n = 0;
        for (DisplayObject* e : elements) {
            if (!e)
                continue;
            sum += horizontal ? e->x() + e->width() / 2 : e->y() + e->height() / 2;
            ++n;
        }
        source = elements.front();
        if (!source || n == 0)
            return;
        float mean = static_cast<float>(sum / n);
        if (horizontal)
            source->setX(mean - source->width() / 2);
        else
            source->setY(mean - source->height() / 2);
    };
    if (type == ALIGN_LEFT)
        pick([](DisplayObject* e) { return e->x(); }, true);
    else if (type == ALIGN_TOP)
        pick([](DisplayObject* e) { return e->y(); }, true);
    else if (type == ALIGN_RIGHT)
        pick([](DisplayObject* e) { return e->x() + e->width(); }, false);
    else if (type == ALIGN_BOTTOM)
        pick([](DisplayObject* e) { return e->y() + e->height(); }, false);
    else if (type == ALIGN_CENTER)
        meanMove(true);
    else if (type == ALIGN_MIDDLE)
        meanMove(false);
    if (!source)
        return;
    // The reference is left out because aligning resets the target to zero before measuring, which
    // would disturb the very element being measured against.
    for (DisplayObject* e : elements)
        if (e && e != source)
            align(source, e, type);
}

void AlignUtil::matchWidth(Box ref, Box target, float offset)
{
    if (!ref.valid() || !target.valid())
        return;
    target.setWidth(ref.width() + offset);
}

void AlignUtil::matchHeight(Box ref, Box target, float offset)
{
    if (!ref.valid() || !target.valid())
        return;
    target.setHeight(ref.height() + offset);
}

// Each axis is matched separately. If an object's width setter works through its scale, the two
// calls can stretch it out of proportion.
void AlignUtil::matchSize(Box ref, Box target, Offset o)
{
    matchWidth(ref, target, offsetOf(o).x);
    matchHeight(ref, target, offsetOf(o).y);
}

// Copies the raw positions rather than the bounds, so two objects with different pivots get equal
// coordinates but need not cover the same place. No rounding is applied here.
void AlignUtil::samePosition(Box ref, Box target, Offset o)
{
    if (!ref.valid() || !target.valid())
        return;
    Point p = offsetOf(o);
    target.setX(ref.x() + p.x);
    target.setY(ref.y() + p.y);
}

// Rounding here follows the whole argument alone, not the layout setting.
void AlignUtil::position(DisplayObject* object, float x, float y, bool whole)
{
    if (!object)
        return;
    object->setPosition(whole ? roundHalfUp(x) : x, whole ? roundHalfUp(y) : y);
}

// A vertical scale of 0 means the same as sx, so scale(o, 2) doubles both axes; this call
// therefore cannot flatten an object to zero height on its own.
void AlignUtil::scale(DisplayObject* object, float sx, float sy)
{
    if (!object)
        return;
    object->setScaleX(sx);
    object->setScaleY(sy == 0 ? sx : sy);
}

void AlignUtil::pivotCenter(DisplayObject* object, bool keepPlace)
{
    if (!object)
        return;
    // The old pivot has to be read before setPivot replaces it, since the move below needs the
    // difference.
    float oldX = std::trunc(object->pivotX()), oldY = std::trunc(object->pivotY());
    float px = object->width() / 2, py = object->height() / 2;
    if (ROUND_COORDINATES()) {
        px = roundHalfUp(px);
        py = roundHalfUp(py);
    }
    object->setPivot(px, py);
    // Moving by the change of pivot cancels its visual effect for an unscaled, unrotated object.
    // With an old pivot of 0, 0 and a size of 40 by 20, the pivot becomes 20, 10 and the position
    // grows by 20, 10, so the picture stays in place.
    if (keepPlace)
        object->setPosition(object->x() + px - oldX, object->y() + py - oldY);
}

// Scaling applies only to a display object; a rectangle target keeps its size and is just centred.
// The ratio is the share of the reference to take up, so 0.9 leaves a margin.
void AlignUtil::fit(Box ref, Box target, bool onlyShrink, float ratio, bool fill, Offset offset)
{
    if (!ref.bounds() || !target.bounds())
        return;
    DisplayObject* t = target.object();
    // Scale and rotation are cleared first so that the bounds below give the natural size.
    // Otherwise a second fit would build on the result of the first.
    if (t) {
        t->setScaleX(1);
        t->setScaleY(1);
        t->setRotation(0);
    }
    auto R = *ref.bounds();
    auto T = *target.bounds();
    if (T.width > 0 && T.height > 0 && t) {
        float sx = R.width * ratio / T.width;
        float sy = R.height * ratio / T.height;
        // The smaller factor keeps the whole target inside, the larger one covers the reference
        // and may overflow. A 200 by 50 target in a 100 by 50 reference gives 0.5 and 1: normal
        // fitting scales by 0.5, fill by 1.
        float s = fill ? std::max(sx, sy) : std::min(sx, sy);
        // With onlyShrink a small target keeps the scale of 1 set above.
        if (!onlyShrink || s < 1)
            t->setScale(s);
    }
    // Rotation is copied before centring because turning the target changes its bounds.
    if (t && ref.object() && ref.object()->rotation() != 0)
        t->setRotation(ref.object()->rotation());
    centerMiddle(ref, target, offset);
}

// Fits a chosen area instead of the full bounds of the target. The caller's rect is scaled and
// moved to the place found, and the target is then positioned from it.
void AlignUtil::fitRect(Box ref, DisplayObject* target, Rectangle& rect, float ratio)
{
    auto R = ref.bounds();
    if (!R || !target)
        return;
    if (rect.width > 0 && rect.height > 0) {
        // For a 100 by 100 reference and a 50 by 200 rect the factors are 2 and 0.5, so the scale
        // is 0.5 and the rect becomes 25 by 100. Centred in a reference at 0, 0 it lies at x 37.5
        // before rounding.
        float s = std::min(R->width * ratio / rect.width, R->height * ratio / rect.height);
        target->setScale(s);
        rect.width *= s;
        rect.height *= s;
    }
    target->setRotation(ref.object() ? ref.object()->rotation() : 0);
    centerMiddle(ref, rect);
    // These bounds are in the target's own space, before its scale, hence the multiplication by
    // the scale below.
    Rectangle own = target->getBounds(target);
    float x = rect.x - own.x * target->scaleX();
    float y = rect.y - own.y * target->scaleY();
    if (ROUND_COORDINATES()) {
        x = roundHalfUp(x);
        y = roundHalfUp(y);
    }
    target->setPosition(x, y);
}

// Tries left, right, above and below in that order and takes the first side with room for the
// object plus the gap; if none has, it centres the object over the anchor. Returns the side
// chosen, or ALIGN_NONE when there is nothing to place.
std::string AlignUtil::placeAround(Box anchor, DisplayObject* object, Point gap, Point margin)
{
    Box box(object);
    if (!anchor.bounds() || !object)
        return ALIGN_NONE;
    std::string side;
    float ow = object->width(), oh = object->height();
    // With an anchor at x 100, a width of 80 and a gap of 10, the object would start at 10 and
    // fits on the left. At x 50 it would start at -40, so the right side is tried next.
    if (anchor.x() - ow - gap.x >= 0) {
        object->setX(anchor.x() - ow - gap.x);
        // Only the vertical coordinate changes here, so the x just set survives; the upper and
        // lower branches do the same the other way round.
        middle(anchor, box);
        side = ALIGN_LEFT;
    } else if (anchor.x() + anchor.width() + ow + gap.x <= STAGE_WIDTH()) {
        object->setX(anchor.x() + anchor.width() + gap.x);
        middle(anchor, box);
        side = ALIGN_RIGHT;
    } else if (anchor.y() - oh - gap.y >= 0) {
        object->setY(anchor.y() - oh - gap.y);
        center(anchor, box);
        side = ALIGN_TOP;
    } else if (anchor.y() + anchor.height() + oh + gap.y <= STAGE_HEIGHT()) {
        object->setY(anchor.y() + anchor.height() + gap.y);
        center(anchor, box);
        side = ALIGN_BOTTOM;
    } else {
        centerMiddle(anchor, box, gap);
        side = ALIGN_CENTER_MIDDLE;
    }
    // This may still move the object along either axis, but the name returned is the side picked
    // before the move.
    keepOnScreen(object, margin);
    return side;
}

// Moves the object back when its bounds cross a stage edge and returns the shift. The margin
// counts only for an edge that is crossed; an object close to the edge but inside is not pushed
// away.
Point AlignUtil::keepOnScreen(DisplayObject* object, Point margin)
{
    Point shift(0, 0);
    if (!object)
        return shift;
    platform::Stage* stage = object->stage();
    Rectangle b = stage ? object->getBounds(stage) : object->getBounds(object->parent());
    if (b.left() < 0)
        shift.x = -b.left() + margin.x;
    if (b.top() < 0)
        shift.y = -b.top() + margin.y;
    // A right edge at 790 on a stage 760 wide with margin 10 shifts by -40, ending at 750. When
    // the object is too large and crosses both sides, this later assignment replaces the left one,
    // so the right edge wins, as the bottom does below.
    if (b.right() > STAGE_WIDTH())
        shift.x = -(b.right() - STAGE_WIDTH() + margin.x);
    if (b.bottom() > STAGE_HEIGHT())
        shift.y = -(b.bottom() - STAGE_HEIGHT() + margin.y);
    if (ROUND_COORDINATES())
        shift = Point(roundHalfUp(shift.x), roundHalfUp(shift.y));
    float x = object->x() + shift.x, y = object->y() + shift.y;
    // The position is rounded even when the shift is zero, so a call can snap an object that was
    // already inside.
    if (ROUND_COORDINATES()) {
        x = roundHalfUp(x);
        y = roundHalfUp(y);
    }
    object->setPosition(x, y);
    return shift;
}

void AlignUtil::flip(DisplayObject* object, const std::string& name)
{
    if (!object)
        return;
    platform::Matrix m = object->transformationMatrix();
    if (name == FLIP_HORIZONTAL) {
        m.a = -m.a;
        // Negating a mirrors the content to the other side of its origin, and the added width
        // brings it back. Content of width 30 starting at x 50 would cover 20 to 50 after
        // mirroring; tx of 80 puts it on 50 to 80 again.
        m.tx = object->width() + object->x();
    } else if (name == FLIP_VERTICAL) {
        m.d = -m.d;
        m.ty = object->height() + object->y();
    }
    object->setTransformationMatrix(m);
}

platform::TweenPtr AlignUtil::flyPath(const platform::spDisplayObject& target, Point destination, float scale,
                                      std::function<void()> onComplete, double duration, double delay,
                                      std::optional<PathPoints> points, bool from, double curvatureFactor)
{
    if (!target)
        return nullptr;
    std::vector<platform::CurvePoint> path;
    // Without given points the path bends through one random point, so several icons sent along
    // the same way spread out. For a flight from 0, 0 to 100, 0 with factor 0.3 that point lies on
    // a circle of radius 30 around 50, 0.
    if (!points || points->empty()) {
        Point start(target->x(), target->y());
        double d = Point::distance(start, destination);
        Point m((start.x + destination.x) / 2, (start.y + destination.y) / 2);
        double q = MathUtil::degreesToRadians(MathUtil::randomInt(0, 360));
        path.push_back({m.x + d * curvatureFactor * std::cos(q), m.y + d * curvatureFactor * std::sin(q)});
    } else {
        for (const auto& p : *points)
            if (p)
                path.push_back({p->x, p->y});
    }
    // The destination closes the path in both cases; given points are only the bends before it.
    path.push_back({destination.x, destination.y});
    if (duration == 0)
        duration = FLY_PATH_DURATION;

    auto tween = UiSettings::current().tweens().tween(target, duration, platform::ease::cubicInOut);
    auto px = platform::property<&DisplayObject::x, &DisplayObject::setX>(*target);
    auto py = platform::property<&DisplayObject::y, &DisplayObject::setY>(*target);
    auto sx = platform::property<&DisplayObject::scaleX, &DisplayObject::setScaleX>(*target);
    auto sy = platform::property<&DisplayObject::scaleY, &DisplayObject::setScaleY>(*target);
    if (from) {
        tween->alongFrom(px, py, std::move(path)).from(sx, scale).from(sy, scale);
    } else {
        tween->along(px, py, std::move(path)).to(sx, scale).to(sy, scale);
    }
    tween->setDelay(delay);
    DisplayObject* raw = target.get();
    // A target hidden until its flight begins is shown when the tween starts.
    tween->onStart([raw] { raw->setVisible(true); });
    if (onComplete)
        tween->onComplete(std::move(onComplete));
    return tween;
}

void AlignUtil::flyBalisticPath(const platform::spDisplayObject& target, Point destination, std::optional<float> scale,
                                std::function<void()> onComplete, double duration, double curvature, double delay,
                                bool from)
{
    if (!target)
        return;
    Point s(target->x(), target->y());
    double d = Point::distance(s, destination);
    // The bend lies at a right angle to the flight, k away from its midpoint. Going from 0, 0 to
    // 100, 0 with curvature 0.3 gives 50, -30, above the line where y grows downwards. Going back
    // the other way, the same curvature bends below it, and a negative one swaps the sides.
    double a = std::atan2(destination.y - s.y, destination.x - s.x);
    Point m((s.x + destination.x) / 2, (s.y + destination.y) / 2);
    double k = curvature * d;
    PathPoints bend{Point(static_cast<float>(m.x + k * std::sin(a)), static_cast<float>(m.y - k * std::cos(a)))};
    flyPath(target, destination, scale.value_or(0), std::move(onComplete), duration, delay, bend, from);
}

Point AlignUtil::localToLocal(DisplayObject* from, DisplayObject* to, Point p)
{
    if (!from || !to)
        return {0, 0};
    // The point goes through global space, so the two objects need no direct relation in the
    // display tree.
    return to->globalToLocal(from->localToGlobal(p));
}

} // namespace core
