#pragma once

#include "core/utils/Random.h"
#include "platform/value/Value.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>
#include <vector>

namespace core {

// Clamping, rounding, angles and random numbers and points. Angles are in degrees unless a name
// says radians. Point operations accept any type with public x and y (the display's points).
class MathUtil {
public:
    struct Point {
        double x = 0;
        double y = 0;
    };
    struct Rect {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
    };
    // Polar form: distance r and angle q in degrees.
    struct Polar {
        double r = 0;
        double q = 0;
    };

    static constexpr double TWO_PI = 2 * std::numbers::pi;
    static constexpr const char* ROUND_FLOOR = "floor";
    static constexpr const char* ROUND_CEIL = "ceil";
    static constexpr const char* ROUND_ROUND = "round";

    static double clampNumber(double v, double min = 0, double max = 1);
    // Cuts v to `decimals` places by the mode; any other mode returns v. The scaling is done on
    // v's shortest decimal form, so 1.13 stays 1.13 instead of sliding to 1.12.
    static double roundNumber(double v, int decimals = 2, std::string_view mode = ROUND_FLOOR);

    // Every whole number from min to max, both included, equally likely.
    static int randomInt(int min, int max);
    // From min up to but not including max.
    static double randomNumber(double min, double max);
    static bool flipCoin(double p = 0.5);

    static double length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

    template <class P = Point>
    static P toCartesian(const Polar& p)
    {
        const double q = degreesToRadians(p.q);
        P out{};
        out.x = p.r * std::cos(q);
        out.y = p.r * std::sin(q);
        return out;
    }
    // The angle is the arctangent of y / x, so between -90 and 90: a point left of the vertical
    // axis gets the angle of its mirror through the origin.
    template <class P>
    static Polar toPolar(const P& p)
    {
        const double x = p.x, y = p.y;
        return {std::sqrt(x * x + y * y), radiansToDegrees(std::atan(y / x))};
    }

    static double degreesToRadians(double x);
    static double radiansToDegrees(double x);
    static double unwrapDegrees(double x);
    static double unwrapRadian(double x);
    static double signum(double x);

    // Each element taken as a number.
    static double sum(const platform::Value& list);
    static double average(const platform::Value& list);
    template <class T>
    static double sum(const std::vector<T>& list)
    {
        double s = 0;
        for (const T& e : list)
            s += static_cast<double>(e);
        return s;
    }
    template <class T>
    static double average(const std::vector<T>& list)
    {
        return sum(list) / static_cast<double>(list.size());
    }

    template <class P = Point, class R>
    static P randomPositionRectangle(const R& rect, double margin = 0)
    {
        P out{};
        out.x = rect.x + margin + Random::next() * (rect.width - margin);
        out.y = rect.y + margin + Random::next() * (rect.height - margin);
        return out;
    }
    template <class P>
    static P randomPositionCircle(const P& centre, double radius, bool inside = false, double fromAngle = 0,
                                  double toAngle = 360)
    {
        const double q = randomNumber(fromAngle, toAngle);
        const double r = inside ? randomNumber(0, radius) : radius;
        P out = toCartesian<P>({r, q});
        out.x += centre.x;
        out.y += centre.y;
        return out;
    }
    // The point at fraction t of the way from a to b; t is drawn when not given.
    template <class P>
    static P randomPositionLine(const P& a, const P& b, std::optional<double> t = std::nullopt)
    {
        const double f = t ? *t : Random::next();
        if (a.x == b.x && a.y == b.y)
            return a;
        P out = a;
        out.x = a.x + (b.x - a.x) * f;
        out.y = a.y + (b.y - a.y) * f;
        return out;
    }

    // Eight lower-case hex digits, two per byte, bytes least significant first unless bigEndian.
    static std::string toHex(int32_t n, bool bigEndian = false);
};

} // namespace core
