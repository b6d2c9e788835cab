/*
 * Builds text fields, runs short canned animations on display objects, binds touch callbacks,
 * reads positions out of loosely typed values and reports on the device. The functions are static
 * and keep no state here: animations run on the shared juggler from
 * UiSettings::current().tweens(), and device facts come from DeviceEnvironment::current(). Fade,
 * shrink and jiggle first finish and drop what the juggler already runs on the object, so the new
 * motion starts from a settled state. The device functions build on one another: screenDpi feeds
 * the phone or tablet choice, and getPlatform decides how getMobileDeviceInfo looks for its
 * details.
 */
#include "core/utils/DisplayUtil.h"

#include "core/utils/AlignUtil.h"
#include "core/utils/Random.h"
#include "core/ui/UiSettings.h"
#include "platform/anim/Juggler.h"
#include "platform/device/DeviceEnvironment.h"
#include "platform/display/DisplayEvents.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TouchEvent.h"

#include <cmath>
#include <numbers>
#include <sstream>

namespace core {

using platform::DisplayObject;
using platform::Value;

// The field starts with empty text, which the caller sets afterwards. It takes no touches, so a
// label laid over a button does not become the touch target itself.
platform::spTextField DisplayUtil::createTextField(const std::string& font, float size, uint32_t color, float width,
                                                   float height, std::vector<platform::TextFilter> filters,
                                                   const std::string& hAlign, bool bold, float alpha)
{
    auto field = std::make_shared<platform::TextField>(width, height, "", font, size, color, bold);
    field->setHAlign(hAlign);
    if (!filters.empty())
        field->setFilters(std::move(filters));
    field->setAlpha(alpha);
    field->setAutoScale(true);
    field->setTouchable(false);
    return field;
}

platform::spTextField DisplayUtil::createTextFieldFromStyle(const TextStyle& style)
{
    auto field = std::make_shared<platform::TextField>(static_cast<float>(style.width),
                                                       static_cast<float>(style.height), "", style.font,
                                                       static_cast<float>(style.size), style.color, style.bold);
    // Runs on the finished field and before setTouchable, so the field ends up untouchable
    // whatever the style has set.
    TextStyle::applyStyle(*field, style);
    field->setTouchable(false);
    return field;
}

// Plays the clip once from its first frame, then takes it off the display, disposes of it and
// calls the callback. A null clip returns at once and the callback is not called.
void DisplayUtil::playAndDispose(const platform::spMovieClip& clip, std::function<void()> callback)
{
    if (!clip)
        return;
    // A looping clip would not come to an end, and the ticker below waits for isComplete before it
    // cleans up.
    clip->setLoop(false);
    clip->setCurrentFrame(0);
    clip->play();
    platform::MovieClip* raw = clip.get();
    // Weak, so the ticker's own function does not keep it alive.
    auto ticker = std::make_shared<std::weak_ptr<platform::Ticker>>();
    *ticker = UiSettings::current().tweens().onEachFrame(clip, [raw, ticker, callback](double dt) {
        // The ticker itself moves the clip on by the frame's time. A clip that is also advanced
        // elsewhere would run too fast.
        raw->advanceTime(dt);
        if (!raw->isComplete())
            return;
        raw->pause();
        // The handle is filled in only after onEachFrame returns, which is why the function
        // reaches it through a shared holder. Killing the ticker before the clip is disposed of
        // keeps later frames from using raw.
        if (auto t = ticker->lock())
            t->kill();
        raw->removeFromParent(true);
        // Comes last, when the ticker is stopped and the clip is gone, so the callback can start
        // something new in its place.
        if (callback)
            callback();
    });
}

// Returns the running tween so that the caller can adjust it, or null for a null object.
platform::TweenPtr DisplayUtil::fade(const platform::spDisplayObject& object, double duration, bool destroy)
{
    if (!object)
        return nullptr;
    auto& j = UiSettings::current().tweens();
    // Completing before removing lets an interrupted animation reach its end values; removing
    // alone would leave the object at a halfway state, from which the new tween would start.
    j.completeTweens(object.get());
    j.removeTweens(object.get());
    DisplayObject* raw = object.get();
    auto t = j.tween(object, duration);
    t->to(platform::property<&DisplayObject::alpha, &DisplayObject::setAlpha>(*raw), 0);
    t->onComplete([raw, destroy] {
        if (destroy) {
            raw->removeFromParent(true);
        } else {
            // Alpha goes back to 1 because the object is now hidden by its visible flag; setting
            // that flag again is enough to show it opaque.
            raw->setAlpha(1);
            raw->setVisible(false);
        }
    });
    return t;
}

// Scales the object down to nothing about its centre. With destroy false it ends hidden with both
// scales at 0, unlike fade, which restores alpha; showing it again needs the scales set as well.
platform::TweenPtr DisplayUtil::shrink(const platform::spDisplayObject& object, double duration, bool destroy)
{
    if (!object)
        return nullptr;
    auto& j = UiSettings::current().tweens();
    j.completeTweens(object.get());
    j.removeTweens(object.get());
    AlignUtil::pivotCenter(object.get(), true);
    DisplayObject* raw = object.get();
    // backIn first swings slightly the other way, so the object grows a little before it shrinks.
    auto t = j.tween(object, duration, platform::ease::backIn);
    t->to(platform::property<&DisplayObject::scaleX, &DisplayObject::setScaleX>(*raw), 0);
    t->to(platform::property<&DisplayObject::scaleY, &DisplayObject::setScaleY>(*raw), 0);
    t->onComplete([raw, destroy] {
        if (destroy)
            raw->removeFromParent(true);
        else
            raw->setVisible(false);
    });
    return t;
}

// Lifts the object by 10, rocks it from side to side and settles it back, as one repeating
// timeline. At speed 1 with 3 shakes a run takes 0.2 + 3 * 0.2 + 0.2 = 1 second; speed 2 halves
// that. Speed divides the durations, so zero and negative values are refused with null.
platform::TimelinePtr DisplayUtil::jiggle(const platform::spDisplayObject& object, double speed, int shakes,
                                          int repeat, double repeatDelay)
{
    if (!object || speed <= 0)
        return nullptr;
    auto& j = UiSettings::current().tweens();
    j.completeTweens(object.get());
    j.removeTweens(object.get());
    AlignUtil::pivotCenter(object.get(), true);
    DisplayObject& o = *object;
    // Read after earlier tweens are completed and the pivot is centred, since every run returns to
    // these values.
    const float y0 = o.y(), r0 = o.rotation();
    auto py = platform::property<&DisplayObject::y, &DisplayObject::setY>(o);
    auto pr = platform::property<&DisplayObject::rotation, &DisplayObject::setRotation>(o);
    // 15 degrees to each side, measured from rotation 0 and not from r0.
    const double tilt = std::numbers::pi / 12;

    auto line = platform::Timeline::create(object);
    // Appended tweens play one after another. They belong to the timeline alone and are not given
    // to the juggler separately.
    auto step = [&](platform::Property p, double to, double seconds) {
        auto t = platform::Tween::create(object, seconds);
        t->to(p, to);
        line->append(t);
    };
    step(py, y0 - 10, 0.2 / speed);
    for (int i = 0; i < shakes; ++i) {
        step(pr, -tilt, 0.1 / speed);
        step(pr, tilt, 0.1 / speed);
    }
    {
        // Height and rotation share one tween, so both return together, and the next repeat starts
        // where this one did.
        auto back = platform::Tween::create(object, 0.2 / speed);
        back->to(py, y0).to(pr, r0);
        line->append(back);
    }
    // A random start delay keeps objects set jiggling together from moving in step.
    line->setDelay(Random::next());
    // One run and then `repeat` more; -1 runs for ever.
    line->setRepeatCount(repeat < 0 ? 0 : repeat + 1);
    line->setRepeatDelay(repeatDelay);
    // The timeline was created directly and not through the juggler, so nothing moves until it is
    // added here.
    j.add(line);
    return line;
}

// Returns the transform and alpha to their defaults, which also moves the object to its parent's
// origin. Visibility is not touched: an object hidden by fade or shrink stays hidden.
void DisplayUtil::reset(DisplayObject* o)
{
    if (!o)
        return;
    o->setRotation(0);
    o->setScaleX(1);
    o->setScaleY(1);
    o->setPivot(0, 0);
    o->setPosition(0, 0);
    o->setAlpha(1);
}

// Binds one listener that sends each touch phase to its callback. The actions are copied into it,
// so the caller's struct may go away. With clearPrevious false the new listener joins those
// already there, and both sets are called.
void DisplayUtil::addTouchAction(DisplayObject* object, const TouchActions& actions, bool useHandCursor,
                                 bool clearPrevious)
{
    if (!object)
        return;
    if (clearPrevious)
        clearTouchActions(object);
    object->on<platform::TouchEvent>(
        platform::DisplayEvents::TOUCH, nullptr, [object, actions](platform::TouchEvent& e) {
            auto call = [](const TouchActions::Callback& cb, const std::optional<TouchActions::Args>& args) {
                // An action without parameters still gets an argument list, an empty one; an
                // action without a callback is skipped.
                if (cb)
                    cb(args ? *args : TouchActions::Args{});
            };
            const platform::Touch* touch = e.getTouch(object);
            // A touch event that holds no touch on this object means the pointer has left it.
            if (!touch) {
                call(actions.onRollOut, actions.onRollOutParams);
                return;
            }
            switch (touch->phase) {
            case platform::TouchPhase::Began:
                call(actions.onPress, actions.onPressParams);
                break;
            case platform::TouchPhase::Ended:
                call(actions.onRelease, actions.onReleaseParams);
                break;
            case platform::TouchPhase::Moved:
                call(actions.onMove, actions.onMoveParams);
                break;
            case platform::TouchPhase::Hover:
                // Called for every hover event, so it can repeat while the pointer stays over the
                // object.
                call(actions.onRollOver, actions.onRollOverParams);
                break;
            case platform::TouchPhase::Stationary:
                break;
            }
        });
    // Must follow the clearing above, which switches the hand cursor off.
    object->setUseHandCursor(useHandCursor);
}

// Removes every TOUCH listener on the object, including those added by code other than
// addTouchAction.
void DisplayUtil::clearTouchActions(DisplayObject* object)
{
    if (!object)
        return;
    object->setUseHandCursor(false);
    object->removeEventListeners(platform::DisplayEvents::TOUCH);
}

namespace {
// Missing, null, undefined and empty text all count as absent; a 0 counts as present.
bool present(const Value& v, const char* key)
{
    if (!v.has(key))
        return false;
    Value x = v.get(key);
    return !(x.isNullish() || (x.isString() && x.asString().empty()));
}
// Text that is not a number gives NaN, which becomes 0 here so that it cannot spread into
// coordinates.
float num(const Value& v, const char* key)
{
    double d = v.get(key).toNumber();
    return std::isnan(d) ? 0.0f : static_cast<float>(d);
}
} // namespace

// Only a null or undefined value gives no point; a coordinate that yields no number becomes 0.
std::optional<platform::Point> DisplayUtil::toPoint(const Value& o)
{
    if (o.isNullish())
        return std::nullopt;
    return platform::Point(num(o, "x"), num(o, "y"));
}

std::optional<platform::Rectangle> DisplayUtil::toRectangle(const Value& o)
{
    if (o.isNullish())
        return std::nullopt;
    return platform::Rectangle(num(o, "x"), num(o, "y"), num(o, "width"), num(o, "height"));
}

// Sets only the coordinates the entry has, then adds the offset to wherever the object stands. An
// object at (5, 7) with an entry of x 20 and offset (1, 2) ends at (21, 9). On an axis the entry
// lacks, repeated calls add the offset again. A null entry skips the offset too.
void DisplayUtil::position(DisplayObject* object, const Value& entry, std::optional<platform::Point> offset)
{
    if (!object || entry.isNullish())
        return;
    if (present(entry, "x"))
        object->setX(num(entry, "x"));
    if (present(entry, "y"))
        object->setY(num(entry, "y"));
    if (offset)
        object->setPosition(object->x() + offset->x, object->y() + offset->y);
}

std::vector<platform::Point> DisplayUtil::drawPieMask(platform::Canvas& shape, double fraction, double radius,
                                                      double x, double y, double rotation, int sides)
{
    // With 2 sides the cosine below is practically 0 and with 0 sides it divides by zero, so a
    // triangle is the least.
    if (sides < 3)
        sides = 3;
    // Out to the corners, so the polygon encloses the circle of the radius.
    const double r = radius / std::cos(std::numbers::pi / sides);
    // The slice measured in polygon sides. Fraction 0.3 of 6 sides gives 1.8, so n is 1: corners
    // at 0 and 60 degrees, then a closing point at 108 degrees, making four points with the
    // centre.
    const double steps = fraction * sides;
    const int n = static_cast<int>(std::floor(steps));
    std::vector<platform::Point> points{platform::Point(static_cast<float>(x), static_cast<float>(y))};
    auto at = [&](double angle) {
        points.emplace_back(static_cast<float>(x + r * std::cos(angle)), static_cast<float>(y + r * std::sin(angle)));
    };
    for (int i = 0; i <= n; ++i)
        at(static_cast<double>(i) / sides * 2 * std::numbers::pi + rotation);
    // When the slice ends exactly on a corner, the loop has already added that point.
    if (steps != n)
        at(fraction * 2 * std::numbers::pi + rotation);
    shape.fillPolygon(points, 0, 1);
    return points;
}

// Makes an arrow image that can swing back and forth along its own direction. The caller still has
// to add it to the display. A zero amplitude or period leaves it still.
platform::spImage DisplayUtil::showArrow(const platform::spTexture& texture, platform::Point pos, double rotation,
                                         float scale, double period, double amplitude,
                                         std::optional<platform::Point> pivot)
{
    if (std::isnan(rotation))
        rotation = 0;
    auto img = std::make_shared<platform::Image>(texture);
    float w = texture ? texture->width() : 0, h = texture ? texture->height() : 0;
    // A texture wider than it is high is taken to lie along x and is held at its left middle; any
    // other, square ones included, stands upright and is held at its bottom middle.
    const bool wide = w > h;
    if (pivot)
        img->setPivot(pivot->x, pivot->y);
    else if (wide)
        img->setPivot(0, h / 2);
    else
        img->setPivot(w / 2, h);
    img->setScale(scale);
    img->setRotation(static_cast<float>(rotation));
    img->setPosition(pos.x, pos.y);
    img->setTouchable(false);
    if (amplitude != 0 && period != 0) {
        // The swing follows the rotated axis. At rotation 0 and amplitude 20 a wide arrow moves to
        // x + 20 and an upright one to y - 20, which is up the screen; after a quarter turn they
        // move to y + 20 and x + 20.
        double dx = wide ? amplitude * std::cos(rotation) : amplitude * std::sin(rotation);
        double dy = wide ? amplitude * std::sin(rotation) : -amplitude * std::cos(rotation);
        auto t = UiSettings::current().tweens().tween(img, period);
        t->to(platform::property<&DisplayObject::x, &DisplayObject::setX>(*img), pos.x + dx)
            .to(platform::property<&DisplayObject::y, &DisplayObject::setY>(*img), pos.y + dy)
            .setYoyo(true)
            .setRepeatCount(0);
    }
    return img;
}

// Zero, negative, infinite and NaN densities fall back to the default, so callers can divide by
// the result.
double DisplayUtil::screenDpi()
{
    double d = platform::DeviceEnvironment::current().screenDpi();
    return std::isfinite(d) && d > 0 ? d : DEFAULT_SCREEN_DPI;
}

// Compares the diagonal in inches with the threshold; exactly 6 is a tablet. 1080 by 1920 pixels
// at 480 dpi is 2.25 by 4 inches, a diagonal of about 4.6 and so a phone, while at 160 dpi it is
// about 13.8 and a tablet.
std::string DisplayUtil::getMobileDeviceType(double width, double height)
{
    const double d = screenDpi();
    const double diagonal = std::sqrt((width / d) * (width / d) + (height / d) * (height / d));
    return diagonal < PHONE_DIAGONAL_THRESHOLD_INCHES ? PHONE : TABLET;
}

std::string DisplayUtil::getPlatform(bool isMobile)
{
    if (!isMobile)
        return FACEBOOK_SYSTEM;
    const auto& env = platform::DeviceEnvironment::current();
    // A desktop's OS may well be called Linux; only a device reads its description.
    if (!env.isDevice())
        return OTHER_SYSTEM;
    const std::string os = env.osDescription();
    if (os.find("iPhone") != std::string::npos)
        return IOS_SYSTEM;
    if (os.find("Linux") != std::string::npos)
        return ANDROID_SYSTEM;
    return OTHER_SYSTEM;
}

// Fields that cannot be found stay empty, and so do all of them when isMobile is false.
DeviceInfo DisplayUtil::getMobileDeviceInfo(bool isMobile)
{
    DeviceInfo info;
    const std::string platformName = getPlatform(isMobile);
    const auto& env = platform::DeviceEnvironment::current();
    if (platformName == IOS_SYSTEM) {
        std::istringstream words(env.osDescription());
        std::vector<std::string> parts;
        for (std::string w; words >> w;)
            parts.push_back(w);
        // Stops one word short of the end, so an "OS" in last place does not read past the list.
        // The word after "OS" is taken as the version: "OS 9.1" gives "iOS 9.1".
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            if (parts[i] == "OS") {
                info.os = std::string(IOS_SYSTEM) + " " + parts[i + 1];
                break;
            }
        }
        if (!parts.empty())
            info.model = parts.back();
        info.manufacturer = "Apple";
        info.brand = "Apple";
    } else if (platformName == ANDROID_SYSTEM) {
        auto text = env.readTextFile(ANDROID_BUILD_PROP_FILE);
        if (!text)
            return info;
        std::istringstream lines(*text);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // A # anywhere drops the whole line, not only the part after it.
            if (line.empty() || line.find('#') != std::string::npos)
                continue;
            size_t eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            std::string name = line.substr(0, eq);
            size_t next = line.find('=', eq + 1);
            // The value ends at a second equals sign, so "name=a=b" gives "a". If a name occurs
            // twice, the later line wins.
            std::string value = line.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1);
            if (name == "ro.product.manufacturer")
                info.manufacturer = value;
            else if (name == "ro.product.model")
                info.model = value;
            else if (name == "ro.product.brand")
                info.brand = value;
            else if (name == "ro.build.version.release")
                info.os = std::string(ANDROID_SYSTEM) + " " + value;
        }
    } else if (isMobile && !env.isDevice()) {
        // The desktop stand-in: its own system, named as the simulator it is.
        info.os = env.osDescription();
        info.manufacturer = DESKTOP_MANUFACTURER;
        info.brand = DESKTOP_MANUFACTURER;
        info.model = DESKTOP_MODEL;
    }
    return info;
}

// The first interface with a usable address wins, in the order the system lists them; the text is
// returned as given, or empty when there is none.
std::string DisplayUtil::getMACAddress()
{
    for (const auto& ni : platform::DeviceEnvironment::current().networkInterfaces()) {
        const std::string& a = ni.hardwareAddress;
        // The loopback's address of zeros is no hardware address.
        bool allZero = a.find_first_not_of("0:-. ") == std::string::npos;
        if (!a.empty() && !allZero)
            return a;
    }
    return "";
}

} // namespace core
