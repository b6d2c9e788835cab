/*
 * Computes the easing curves behind the Easing constants. Most families define an in curve and
 * derive the out and in-out forms through the two mirror templates; bounce starts from its out
 * curve instead. All share one signature so that Easing can hold any of them as a plain function
 * pointer, and curves without parameters ignore a and b.
 */
#include "platform/anim/Easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::ease {

namespace {
constexpr double kPi = std::numbers::pi;

// Out and in-out curves are built from the in curve by mirroring.
template <double (*In)(double, double, double)>
double mirrorOut(double t, double a, double b) { return 1.0 - In(1.0 - t, a, b); }
// Each half plays the in curve at double speed and half height, the second one turned around. For
// quadInOut at 0.75 this is 1 - 0.5 * 0.5 / 2 = 0.875.
template <double (*In)(double, double, double)>
double mirrorInOut(double t, double a, double b)
{
    return t < 0.5 ? In(t * 2.0, a, b) / 2.0 : 1.0 - In((1.0 - t) * 2.0, a, b) / 2.0;
}
} // namespace

double linearFn(double t, double, double) { return t; }

double quadInFn(double t, double, double) { return t * t; }
double quadOutFn(double t, double a, double b) { return mirrorOut<quadInFn>(t, a, b); }
double quadInOutFn(double t, double a, double b) { return mirrorInOut<quadInFn>(t, a, b); }

double cubicInFn(double t, double, double) { return t * t * t; }
double cubicOutFn(double t, double a, double b) { return mirrorOut<cubicInFn>(t, a, b); }
double cubicInOutFn(double t, double a, double b) { return mirrorInOut<cubicInFn>(t, a, b); }

double quartInFn(double t, double, double) { return t * t * t * t; }
double quartOutFn(double t, double a, double b) { return mirrorOut<quartInFn>(t, a, b); }
double quartInOutFn(double t, double a, double b) { return mirrorInOut<quartInFn>(t, a, b); }

double quintInFn(double t, double, double) { return t * t * t * t * t; }
double quintOutFn(double t, double a, double b) { return mirrorOut<quintInFn>(t, a, b); }
double quintInOutFn(double t, double a, double b) { return mirrorInOut<quintInFn>(t, a, b); }

// The cosine of a rounded kPi / 2 is not exactly zero, so the end is pinned to land on 1.
double sineInFn(double t, double, double) { return t >= 1.0 ? 1.0 : 1.0 - std::cos(t * kPi / 2.0); }
double sineOutFn(double t, double a, double b) { return mirrorOut<sineInFn>(t, a, b); }
double sineInOutFn(double t, double a, double b) { return mirrorInOut<sineInFn>(t, a, b); }

// The power alone would start at 2^-10, about 0.001, so the start is pinned to 0.
double expoInFn(double t, double, double) { return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0)); }
double expoOutFn(double t, double a, double b) { return t >= 1.0 ? 1.0 : mirrorOut<expoInFn>(t, a, b); }
double expoInOutFn(double t, double a, double b)
{
    if (t <= 0.0 || t >= 1.0)
        return t <= 0.0 ? 0.0 : 1.0;
    return mirrorInOut<expoInFn>(t, a, b);
}

// The clamp keeps the root real when t lies outside [-1, 1].
double circInFn(double t, double, double) { return 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t)); }
double circOutFn(double t, double a, double b) { return mirrorOut<circInFn>(t, a, b); }
double circInOutFn(double t, double a, double b) { return mirrorInOut<circInFn>(t, a, b); }

// Negative while t is below s / (s + 1), about 0.63 for the default overshoot; that is the pull
// back before the move.
double backInFn(double t, double s, double) { return t * t * ((s + 1.0) * t - s); }
double backOutFn(double t, double s, double b) { return mirrorOut<backInFn>(t, s, b); }
// Mirroring halves the height of each half, and the overshoot with it. The larger s makes up for
// that: with the default the dip stays at about 0.1, as in backInFn.
double backInOutFn(double t, double s, double b) { return mirrorInOut<backInFn>(t, s * 1.525, b); }

double elasticInFn(double t, double amplitude, double period)
{
    if (t <= 0.0 || t >= 1.0)
        return t <= 0.0 ? 0.0 : 1.0;
    // asin below takes 1 / a, which is only defined here for an amplitude of at least 1.
    double a = amplitude < 1.0 ? 1.0 : amplitude;
    const double p = period > 0 ? period : 0.3;
    // The phase shift makes the wave meet 1 at the end: at u = 0 the sine is -1 / a, which a and
    // the leading minus turn into 1. With a = 1 and p = 0.3, s is 0.075.
    const double s = p / (2.0 * kPi) * std::asin(1.0 / a);
    const double u = t - 1.0;
    return -(a * std::pow(2.0, 10.0 * u) * std::sin((u - s) * (2.0 * kPi) / p));
}
double elasticOutFn(double t, double a, double b) { return mirrorOut<elasticInFn>(t, a, b); }
double elasticInOutFn(double t, double a, double b) { return mirrorInOut<elasticInFn>(t, a, b); }

// Four parabolas of the same steepness, each shifted so that its lowest point falls inside its own
// stretch of t. They meet at height 1: at t = 2 / d the second gives 7.5625 * (0.5 / 2.75)^2 +
// 0.75 = 1. The later ones start from higher floors, so the bounces shrink.
double bounceOutFn(double t, double, double)
{
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1.0 / d)
        return n * t * t;
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}
// Mirrored by hand, since mirrorOut is its own inverse and the out curve is the one written out
// here.
double bounceInFn(double t, double a, double b) { return 1.0 - bounceOutFn(1.0 - t, a, b); }
double bounceInOutFn(double t, double a, double b) { return mirrorInOut<bounceInFn>(t, a, b); }

} // namespace platform::ease
