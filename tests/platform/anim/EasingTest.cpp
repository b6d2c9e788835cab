/*
 * Checks the easing curves as plain functions from progress to eased progress. One table of all
 * curves under test drives the general rules on end points and symmetry, and a second table holds
 * exact values that tell the curves apart. The last test covers curves that leave the range from 0
 * to 1 on purpose.
 */
#include "platform/anim/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using platform::Easing;
namespace ease = platform::ease;

namespace {
// Pairs a curve with its name, which labels failures and also decides which curves the symmetry
// test picks.
struct Named {
    const char* name;
    Easing e;
};
// A new curve must be added here to be covered by the end point and symmetry tests.
const Named kAll[] = {
    {"linear", ease::linear},         {"quadIn", ease::quadIn},           {"quadOut", ease::quadOut},
    {"quadInOut", ease::quadInOut},   {"cubicIn", ease::cubicIn},         {"cubicOut", ease::cubicOut},
    {"cubicInOut", ease::cubicInOut}, {"quartIn", ease::quartIn},         {"quartOut", ease::quartOut},
    {"quartInOut", ease::quartInOut}, {"quintIn", ease::quintIn},         {"quintOut", ease::quintOut},
    {"quintInOut", ease::quintInOut}, {"sineIn", ease::sineIn},           {"sineOut", ease::sineOut},
    {"sineInOut", ease::sineInOut},   {"expoIn", ease::expoIn},           {"expoOut", ease::expoOut},
    {"expoInOut", ease::expoInOut},   {"circIn", ease::circIn},           {"circOut", ease::circOut},
    {"circInOut", ease::circInOut},   {"backIn", ease::backIn},           {"backOut", ease::backOut},
    {"backInOut", ease::backInOut},   {"elasticIn", ease::elasticIn},     {"elasticOut", ease::elasticOut},
    {"elasticInOut", ease::elasticInOut}, {"bounceIn", ease::bounceIn},   {"bounceOut", ease::bounceOut},
    {"bounceInOut", ease::bounceInOut},
};
} // namespace

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne)
{
    for (const Named& n : kAll) {
        EXPECT_NEAR(n.e(0.0), 0.0, 1e-9) << n.name;
        EXPECT_NEAR(n.e(1.0), 1.0, 1e-9) << n.name;
    }
}

TEST(Easing, InOutCurvesAreHalfWayAtTheMiddleAndSymmetric)
{
    for (const Named& n : kAll) {
        const std::string name = n.name;
        // Selection goes by name, so an in-out curve listed without "InOut" in its name would be
        // skipped silently.
        if (name.find("InOut") == std::string::npos && name != "linear")
            continue;
        EXPECT_NEAR(n.e(0.5), 0.5, 1e-9) << name;
        // Symmetry about the middle means that the values at t and 1 - t add up to 1; for
        // cubicInOut, 0.0625 at 0.25 and 0.9375 at 0.75.
        for (double t : {0.1, 0.3, 0.45})
            EXPECT_NEAR(n.e(t) + n.e(1.0 - t), 1.0, 1e-9) << name << " at " << t;
    }
}

TEST(Easing, ValuesAtQuarterPoints)
{
    struct Case {
        const char* name;
        Easing e;
        double t, expected;
    };
    // The expected values follow from the formulas. quadInOut at 0.25 is 2 * 0.25^2 = 0.125.
    // backIn is 2.70158 t^3 - 1.70158 t^2, about -0.088 at 0.5. bounceOut first touches 1 at t = 1
    // / 2.75, where 7.5625 t^2 is 1, and has fallen back to 0.765625 at 0.5.
    const Case cases[] = {
        {"linear", ease::linear, 0.25, 0.25},
        {"quadIn", ease::quadIn, 0.5, 0.25},
        {"quadOut", ease::quadOut, 0.5, 0.75},
        {"quadInOut", ease::quadInOut, 0.25, 0.125},
        {"cubicIn", ease::cubicIn, 0.5, 0.125},
        {"cubicOut", ease::cubicOut, 0.5, 0.875},
        {"cubicInOut", ease::cubicInOut, 0.25, 0.0625},
        {"cubicInOut", ease::cubicInOut, 0.75, 0.9375},
        {"sineIn", ease::sineIn, 0.5, 1.0 - std::cos(M_PI / 4)},
        {"sineOut", ease::sineOut, 0.5, std::sin(M_PI / 4)},
        {"backIn", ease::backIn, 0.5, 0.125 * (2.70158) - 0.25 * 1.70158},
        {"bounceOut", ease::bounceOut, 0.5, 0.765625},
        {"bounceOut", ease::bounceOut, 1.0 / 2.75, 1.0},
        {"circOut", ease::circOut, 0.5, std::sqrt(0.75)},
        {"expoIn", ease::expoIn, 0.5, std::pow(2.0, -5.0)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.e(c.t), c.expected, 1e-9) << c.name << " at " << c.t;
}

TEST(Easing, BackAndElasticLeaveTheRangeAndBackTakesAnOvershoot)
{
    // Back-in first swells the other way (the shrink that grows a little before collapsing).
    EXPECT_LT(ease::backIn(0.2), 0.0);
    EXPECT_GT(ease::backOut(0.8), 1.0);
    // The curve is sampled in steps of 0.01 because the test needs only some value above 1, not
    // the place of the peak.
    double highest = 0;
    for (int i = 0; i <= 100; ++i)
        highest = std::max(highest, ease::elasticOut(i / 100.0));
    EXPECT_GT(highest, 1.0);
    // A larger overshoot dips deeper: by the backIn formula, 0.2 gives about -0.046 with 1.70158
    // and -0.12 with 4.
    const Easing stronger = ease::back(ease::backIn, 4.0);
    EXPECT_LT(stronger(0.2), ease::backIn(0.2));
    // Cubic in-out is slow at both ends and fastest in the middle.
    const double step = 0.01;
    // Equal steps of 0.01 are compared: the first moves about 0.000004, while the one centred on
    // 0.5 moves about 0.03.
    const double atStart = ease::cubicInOut(step) - ease::cubicInOut(0);
    const double inMiddle = ease::cubicInOut(0.5 + step / 2) - ease::cubicInOut(0.5 - step / 2);
    EXPECT_GT(inMiddle, 10 * atStart);
}
