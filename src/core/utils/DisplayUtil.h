#pragma once

#include "core/utils/TextStyle.h"
#include "platform/anim/Timeline.h"
#include "platform/anim/Tween.h"
#include "platform/display/Canvas.h"
#include "platform/display/Image.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFilter.h"
#include "platform/value/Value.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace core {

// The callbacks addTouchAction binds; each is called with its argument list when one is given.
struct TouchActions {
    using Args = std::vector<platform::Value>;
    using Callback = std::function<void(const Args&)>;
    Callback onPress, onRelease, onMove, onRollOver, onRollOut;
    std::optional<Args> onPressParams, onReleaseParams, onMoveParams, onRollOverParams, onRollOutParams;
};

// The device details the login posts send; each empty unless found.
struct DeviceInfo {
    std::string model;
    std::string brand;
    std::string manufacturer;
    std::string os;
};

// Text-field factories, canned animations, touch bindings and what the app knows of its device.
class DisplayUtil {
public:
    static constexpr const char* IOS_SYSTEM = "iOS";
    static constexpr const char* ANDROID_SYSTEM = "Android";
    static constexpr const char* AMAZON_SYSTEM = "Amazon";
    static constexpr const char* OTHER_SYSTEM = "OtherOS";
    static constexpr const char* FACEBOOK_SYSTEM = "FB";
    static constexpr const char* PHONE = "phone";
    static constexpr const char* TABLET = "tablet";
    static constexpr double PHONE_DIAGONAL_THRESHOLD_INCHES = 6;
    static constexpr const char* ANDROID_BUILD_PROP_FILE = "/system/build.prop";
    // Used when the system cannot tell the screen's density.
    static constexpr double DEFAULT_SCREEN_DPI = 160;

    static platform::spTextField createTextField(const std::string& font, float size, uint32_t color, float width,
                                                 float height, std::vector<platform::TextFilter> filters = {},
                                                 const std::string& hAlign = "center", bool bold = false,
                                                 float alpha = 1);
    static platform::spTextField createTextField(const std::string& font, float size, uint32_t color, float width,
                                                 float height, const platform::TextFilter& filter,
                                                 const std::string& hAlign = "center", bool bold = false,
                                                 float alpha = 1)
    {
        return createTextField(font, size, color, width, height, std::vector<platform::TextFilter>{filter}, hAlign,
                               bold, alpha);
    }
    static platform::spTextField createTextFieldFromStyle(const TextStyle& style);

    static void playAndDispose(const platform::spMovieClip& clip, std::function<void()> callback = {});
    static platform::TweenPtr fade(const platform::spDisplayObject& object, double duration = 0.3, bool destroy = true);
    static platform::TweenPtr shrink(const platform::spDisplayObject& object, double duration = 0.3,
                                     bool destroy = true);
    static platform::TimelinePtr jiggle(const platform::spDisplayObject& object, double speed = 1, int shakes = 3,
                                        int repeat = -1, double repeatDelay = 1);
    static void reset(platform::DisplayObject* object);

    static void addTouchAction(platform::DisplayObject* object, const TouchActions& actions,
                               bool useHandCursor = true, bool clearPrevious = true);
    static void clearTouchActions(platform::DisplayObject* object);

    static std::optional<platform::Point> toPoint(const platform::Value& object);
    static std::optional<platform::Rectangle> toRectangle(const platform::Value& object);
    static void position(platform::DisplayObject* object, const platform::Value& entry,
                         std::optional<platform::Point> offset = std::nullopt);

    // Fills a pie slice in colour 0 on the canvas; returns the polygon drawn (centre first).
    static std::vector<platform::Point> drawPieMask(platform::Canvas& shape, double fraction, double radius = 50,
                                                    double x = 0, double y = 0, double rotation = 0,
                                                    int sides = 6);

    static platform::spImage showArrow(const platform::spTexture& texture, platform::Point position,
                                       double rotation = 0, float scale = 1, double period = 0.3,
                                       double amplitude = 20, std::optional<platform::Point> pivot = std::nullopt);

    // Width and height in physical pixels.
    static std::string getMobileDeviceType(double width, double height);
    static std::string getPlatform(bool isMobile = true);
    // On the desktop stand-in: its system's description and these names.
    static constexpr const char* DESKTOP_MANUFACTURER = "Desktop";
    static constexpr const char* DESKTOP_MODEL = "Simulator";
    static DeviceInfo getMobileDeviceInfo(bool isMobile = true);
    static std::string getMACAddress();
    // The density in use: the system's, or the default when it does not know.
    static double screenDpi();
};

} // namespace core
