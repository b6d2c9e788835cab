/*
 * Declares a set of static helpers that share no state of their own and work on Box arguments. A
 * Box is built implicitly, so callers pass an object, a shared pointer or a rectangle straight to
 * an aligner. The reference comes first and the target, which is the one changed, second. Invalid
 * arguments make the placing calls do nothing rather than fail.
 */
#pragma once

#include "platform/anim/Tween.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {

// Placing display objects against each other and the logical stage: aligners, fitting,
// keeping pop-ups on the screen, pivots, and the curved flights of icons and coins.
class AlignUtil {
public:
    // The installed layout settings' stage size (LayoutSettings::stage).
    static int STAGE_WIDTH();
    static int STAGE_HEIGHT();
    // The installed layout settings' rounding (LayoutSettings).
    static bool ROUND_COORDINATES();
    // Used by flyPath when the duration passed is 0, which is also the default there.
    static constexpr double FLY_PATH_DURATION = 2;

    // A valid name that moves nothing, and the answer of placeAround when there is nothing to
    // place.
    static constexpr const char* ALIGN_NONE = "alignNone";
    static constexpr const char* ALIGN_LEFT = "alignLeft";
    static constexpr const char* ALIGN_CENTER = "alignCenter";
    static constexpr const char* ALIGN_RIGHT = "alignRight";
    static constexpr const char* ALIGN_TOP = "alignTop";
    static constexpr const char* ALIGN_MIDDLE = "alignMiddle";
    static constexpr const char* ALIGN_BOTTOM = "alignBottom";
    // Combined names put the horizontal part first and the vertical part second, joined by a
    // hyphen. They are compared as whole strings, so the parts in the other order match nothing.
    static constexpr const char* ALIGN_CENTER_TOP = "alignCenter-alignTop";
    static constexpr const char* ALIGN_CENTER_MIDDLE = "alignCenter-alignMiddle";
    static constexpr const char* ALIGN_CENTER_BOTTOM = "alignCenter-alignBottom";
    static constexpr const char* ALIGN_LEFT_TOP = "alignLeft-alignTop";
    static constexpr const char* ALIGN_LEFT_MIDDLE = "alignLeft-alignMiddle";
    static constexpr const char* ALIGN_LEFT_BOTTOM = "alignLeft-alignBottom";
    static constexpr const char* ALIGN_RIGHT_TOP = "alignRight-alignTop";
    static constexpr const char* ALIGN_RIGHT_MIDDLE = "alignRight-alignMiddle";
    static constexpr const char* ALIGN_RIGHT_BOTTOM = "alignRight-alignBottom";
    static const std::map<std::string, std::string> OPPOSITE_DIRECTION;

    static constexpr const char* FLIP_HORIZONTAL = "flipHorizontal";
    static constexpr const char* FLIP_VERTICAL = "flipVertical";

    // A display object (its bounds in its parent's space) or a rectangle (itself); empty when
    // neither. A rectangle given as a temporary is copied, one given by reference is moved.
    class Box {
    public:
        Box() = default;
        // A literal nullptr would fit both pointer constructors equally well and not compile; this
        // overload settles it as an empty box.
        Box(std::nullptr_t) {}
        Box(platform::DisplayObject* o) : object_(o) {}
        Box(platform::DisplayObject& o) : object_(&o) {}
        // Takes a shared pointer to any class derived from DisplayObject. The box keeps only the
        // plain pointer, so the caller must hold the object alive while the box is in use.
        template <typename T>
            requires std::derived_from<T, platform::DisplayObject>
        Box(const std::shared_ptr<T>& o) : object_(o.get())
        {
        }
        // A named, non-const rectangle lands here and is changed in place, which fitRect relies on
        // to hand its result back.
        Box(platform::Rectangle& r) : rect_(&r) {}
        Box(platform::Rectangle* r) : rect_(r) {}
        // Temporaries and const rectangles land here. Such a box works well as a reference, but as
        // a target its result is lost with the box.
        Box(const platform::Rectangle& r) : owned_(r) {}

        // True for a non-null object or any rectangle, including one of zero size.
        bool valid() const { return object_ || rect(); }
        platform::DisplayObject* object() const { return object_; }
        std::optional<platform::Rectangle> bounds() const;
        float x() const;
        float y() const;
        float width() const;
        float height() const;
        void setX(float v);
        void setY(float v);
        void setWidth(float v);
        void setHeight(float v);

    private:
        platform::DisplayObject* object_ = nullptr;
        platform::Rectangle* rect_ = nullptr;
        // Mutable because rect() is const yet hands out a writable pointer.
        mutable std::optional<platform::Rectangle> owned_;
        // The address is worked out at each call instead of being stored in rect_, because boxes
        // are passed by value and a stored pointer would still refer to the copied-from box.
        platform::Rectangle* rect() const { return owned_ ? &*owned_ : rect_; }
    };

    // Lets callers measure an object or a rectangle without naming Box; empty input gives nullopt.
    static std::optional<platform::Rectangle> getBounds(const Box& object) { return object.bounds(); }

    // These six change one coordinate and leave the other alone. A positive offset always moves
    // right or down, also for right and bottom, so an inset from those edges needs a negative
    // value.
    static void left(Box ref, Box target, float offset = 0);
    static void center(Box ref, Box target, float offset = 0);
    static void right(Box ref, Box target, float offset = 0);
    static void top(Box ref, Box target, float offset = 0);
    static void middle(Box ref, Box target, float offset = 0);
    static void bottom(Box ref, Box target, float offset = 0);

    using Offset = std::optional<platform::Point>;
    // The nine combined aligners set both coordinates; the offset's x and y follow the same sign
    // rule as above.
    static void centerTop(Box ref, Box target, Offset offset = std::nullopt);
    static void centerMiddle(Box ref, Box target, Offset offset = std::nullopt);
    static void centerBottom(Box ref, Box target, Offset offset = std::nullopt);
    static void leftTop(Box ref, Box target, Offset offset = std::nullopt);
    static void leftMiddle(Box ref, Box target, Offset offset = std::nullopt);
    static void leftBottom(Box ref, Box target, Offset offset = std::nullopt);
    static void rightTop(Box ref, Box target, Offset offset = std::nullopt);
    static void rightMiddle(Box ref, Box target, Offset offset = std::nullopt);
    static void rightBottom(Box ref, Box target, Offset offset = std::nullopt);
    static void align(Box ref, Box target, const std::string& alignName, Offset offset = std::nullopt);
    // Elements should share a parent, because their raw positions are compared with each other.
    static void multiAlign(const std::vector<platform::DisplayObject*>& elements, const std::string& alignType);

    // The offset is added to the size: matching a width of 100 with offset -10 gives 90.
    static void matchWidth(Box ref, Box target, float offset = 0);
    static void matchHeight(Box ref, Box target, float offset = 0);
    static void matchSize(Box ref, Box target, Offset offset = std::nullopt);
    static void samePosition(Box ref, Box target, Offset offset = std::nullopt);
    static void position(platform::DisplayObject* object, float x, float y, bool whole = true);
    // Sets the scale outright; it does not multiply the present one.
    static void scale(platform::DisplayObject* object, float sx, float sy = 0);
    // With keepPlace off, the position stays and the picture moves so that its new pivot lies
    // there.
    static void pivotCenter(platform::DisplayObject* object, bool keepPlace = true);

    // A target of no width or height is only centred: there is no scale that fits it.
    static void fit(Box ref, Box target, bool onlyShrink = true, float ratio = 1, bool fill = false,
                    Offset offset = std::nullopt);
    // Changes rect.
    static void fitRect(Box ref, platform::DisplayObject* target, platform::Rectangle& rect, float ratio = 1);
    static std::string placeAround(Box anchor, platform::DisplayObject* object,
                                   platform::Point gap = {0, 0}, platform::Point margin = {10, 10});
    // Returns 0, 0 for a null object or when no edge is crossed. The caller can use the result to
    // move something attached, such as a pointer arrow, by the same amount.
    static platform::Point keepOnScreen(platform::DisplayObject* object, platform::Point margin = {0, 0});
    // Any name other than the two flip constants leaves the matrix as it was.
    static void flip(platform::DisplayObject* object, const std::string& flipName);

    using PathPoints = std::vector<std::optional<platform::Point>>;
    // Empty entries in points are skipped, and an empty list counts as none. Returns null for a
    // null target, so check before chaining on the result.
    static platform::TweenPtr flyPath(const platform::spDisplayObject& target, platform::Point destination,
                                      float scale = 1, std::function<void()> onComplete = {}, double duration = 0,
                                      double delay = 0, std::optional<PathPoints> points = std::nullopt,
                                      bool from = false, double curvatureFactor = 0.3);
    // Unlike flyPath this returns no tween, so completion can be followed only through onComplete.
    static void flyBalisticPath(const platform::spDisplayObject& target, platform::Point destination,
                                std::optional<float> scale = std::nullopt, std::function<void()> onComplete = {},
                                double duration = 0, double curvature = 0.3, double delay = 0, bool from = false);

    // Dividing by a float keeps the half of an odd size: 761 gives 380.5.
    static platform::Point screenCenter() { return {STAGE_WIDTH() / 2.0f, STAGE_HEIGHT() / 2.0f}; }
    static platform::Point screenSize()
    {
        return {static_cast<float>(STAGE_WIDTH()), static_cast<float>(STAGE_HEIGHT())};
    }
    // Returned by value, so passing it to an aligner makes a copied box; use it as the reference,
    // not the target.
    static platform::Rectangle stageRect()
    {
        return {0, 0, static_cast<float>(STAGE_WIDTH()), static_cast<float>(STAGE_HEIGHT())};
    }
    // Gives 0, 0 when either object is null, which cannot be told from a real result at the
    // origin.
    static platform::Point localToLocal(platform::DisplayObject* from, platform::DisplayObject* to, platform::Point p);

    // Halves go up: 2.5 gives 3, -2.5 gives -2.
    static float roundHalfUp(float v);
};

} // namespace core
