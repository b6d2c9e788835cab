#pragma once

#include "platform/anim/Tween.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Sprite.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Stage;
class TouchEvent;
class Event;
} // namespace platform

namespace core {

// Holds one large display object inside a viewport: one finger drags it, a quick release
// throws it on, its edges are held at the viewport's within a tolerance, and two fingers or the
// wheel zoom it unless zoom is locked. Sends "change" whenever the content moved.
class TouchSheet : public platform::Sprite {
public:
    static constexpr const char* CHANGE = "change";
    // The installed layout settings' tunings (LayoutSettings).
    static bool ROUND_COORDINATES();
    static double THROW_INERTIA_DELAY();
    static float MIN_DRAG_DISTANCE();
    static float MIN_THROW_DISTANCE();

    TouchSheet(platform::spDisplayObject content, const platform::Rectangle& viewport, int scrollerTolerance = 0,
               double zoomTolerance = 0, bool clip = false);
    ~TouchSheet() override;

    void scroll(platform::Point offset, bool animate = false);
    // Brings a point of the content (in its own space) to the middle, as far as the edges allow.
    void autoZoom(platform::Point point, bool animate = false);
    void zoomOutAndReset();
    // 0 with the content's left (top) edge on the viewport's, 1 with its right (bottom) edge
    // there; 0 along an axis in which the content is no larger than the viewport.
    platform::Point scrollPos() const;

    const platform::Rectangle& viewport() const { return viewport_; }
    void setViewport(const platform::Rectangle& viewport);
    const platform::spDisplayObject& contents() const { return content_; }
    void setContents(platform::spDisplayObject content);
    int scrollerTolerance() const { return scrollerTolerance_; }
    void setScrollerTolerance(int t) { scrollerTolerance_ = t; }
    double zoomTolerance() const { return zoomTolerance_; }
    void setZoomTolerance(double z) { zoomTolerance_ = z; }
    void setLockZoom(bool locked) { lockZoom_ = locked; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }

    void dispose() override;

private:
    platform::spDisplayObject content_;
    platform::Rectangle viewport_;
    int scrollerTolerance_;
    double zoomTolerance_;
    bool lockZoom_ = false;
    bool enabled_ = true;
    bool clip_;
    std::optional<platform::Point> dragStart_;
    platform::Point startPosition_;
    std::optional<platform::Point> lastMovement_;
    bool dragging_ = false;
    platform::TweenPtr moveTween_;
    std::weak_ptr<platform::Stage> wheelStage_;

    void onTouch(platform::TouchEvent& e);
    void oneFinger(const platform::TouchEvent& e);
    void twoFingers(const platform::TouchEvent& e);
    void onWheel(platform::Event& e);
    void followWheel(bool on);
    void sendChange();
    void roundContent();

    platform::Rectangle contentRect() const;
    platform::Point corner() const;
    void setCorner(platform::Point p);
    platform::Rectangle clamp(platform::Rectangle r, float tolerance) const;
    void applyZoomLimits();
    void moveTo(platform::Point corner, bool rounded, bool changeAtEnd);
    bool isTweening() const;
};

using spTouchSheet = std::shared_ptr<TouchSheet>;

} // namespace core
