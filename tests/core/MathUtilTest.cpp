/*
 * Checks the random source and the MathUtil helpers for clamping, rounding, random picks, angles,
 * averages, positions and hex text. Random results are made exact by a ScriptedRandom that
 * supplies chosen draws, or repeatable by a fixed seed. Values that come out exact in binary are
 * compared with EXPECT_EQ, while results of trigonometry are allowed a small error.
 */
#include "ScriptedRandom.h"
#include "core/utils/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using core::MathUtil;
using platform::Value;

TEST(Random, SeededSourceReplays)
{
    std::vector<double> first, second;
    {
        core::Random::Seeded s(1234);
        for (int i = 0; i < 5; ++i)
            first.push_back(core::Random::next());
    }
    {
        core::Random::Seeded s(1234);
        for (int i = 0; i < 5; ++i)
            second.push_back(core::Random::next());
    }
    EXPECT_EQ(first, second);
    for (double r : first) {
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 1.0);
    }
}

TEST(Random, ScriptedValuesStayInsideTheUnitInterval)
{
    // Numbers outside the range a random source may give are pulled into it: 1.0 becomes something
    // just below 1, and -0.5 becomes 0.
    ScriptedRandom r({1.0, -0.5, 0.25});
    EXPECT_LT(core::Random::next(), 1.0);
    EXPECT_EQ(core::Random::next(), 0.0);
    EXPECT_EQ(core::Random::next(), 0.25);
}

TEST(MathUtil, ClampNumber)
{
    // Without limits the range is 0 to 1.
    EXPECT_EQ(MathUtil::clampNumber(1.5), 1);
    EXPECT_EQ(MathUtil::clampNumber(-0.2), 0);
    EXPECT_EQ(MathUtil::clampNumber(0.3), 0.3);
    EXPECT_EQ(MathUtil::clampNumber(12, 5, 10), 10);
    EXPECT_EQ(MathUtil::clampNumber(2, 5, 10), 5);
}

TEST(MathUtil, RoundNumberGivesTheDecimalAnswer)
{
    struct Case {
        double v;
        int decimals;
        const char* mode;
        double expected;
    };
    // Halves round toward positive infinity, so 2.5 gives 3 but -2.5 gives -2. Negative decimals
    // round left of the point: -2 works in hundreds, taking 1234.5678 to 1200. An unknown mode
    // returns the number as it came.
    const Case cases[] = {
        {2.567, 2, "floor", 2.56},
        {2.561, 2, "ceil", 2.57},
        {2.565, 2, "round", 2.57},
        // Binary products that land just off the whole number: a plain v * 100 would give these
        // wrong (1.12, 0.28, 1.11, 1.0, 4.34).
        {1.13, 2, "floor", 1.13},
        {0.29, 2, "floor", 0.29},
        {1.1, 2, "ceil", 1.1},
        {1.005, 2, "round", 1.01},
        {4.35, 2, "floor", 4.35},
        {-1.13, 2, "ceil", -1.13},
        {-1.131, 2, "floor", -1.14},
        {2.5, 0, "round", 3},
        {-2.5, 0, "round", -2},
        {-2.6, 0, "round", -3},
        {1234.5678, -2, "floor", 1200},
        {1234.5678, 0, "ceil", 1235},
        {7, 2, "floor", 7},
        {2.567, 2, "other", 2.567},
        {1e300, 2, "floor", 1e300},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MathUtil::roundNumber(c.v, c.decimals, c.mode), c.expected)
            << c.v << " " << c.decimals << " " << c.mode;
    // The defaults are two decimals and "floor".
    EXPECT_EQ(MathUtil::roundNumber(2.567), 2.56);
    EXPECT_TRUE(std::isnan(MathUtil::roundNumber(NAN)));
}

TEST(MathUtil, RandomIntCoversBothEndsOnly)
{
    {
        // The range 1 to 2 holds two integers, so the draw is doubled and floored: 0.49 gives
        // 0.98, hence 1 + 0, and 0.5 gives 1.0, hence 1 + 1.
        ScriptedRandom r({0.0, 0.49, 0.5, 0.999999});
        EXPECT_EQ(MathUtil::randomInt(1, 2), 1);
        EXPECT_EQ(MathUtil::randomInt(1, 2), 1);
        EXPECT_EQ(MathUtil::randomInt(1, 2), 2);
        EXPECT_EQ(MathUtil::randomInt(1, 2), 2);
    }
    {
        ScriptedRandom r({1.0}); // even a source at its limit stays below max + 1
        EXPECT_EQ(MathUtil::randomInt(1, 2), 2);
        EXPECT_EQ(MathUtil::randomInt(5, 5), 5);
        EXPECT_EQ(MathUtil::randomInt(-3, -1), -1);
    }
    // The fixed seed makes the 200 draws the same on each run, so this check cannot fail by
    // chance.
    core::Random::Seeded s(7);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(MathUtil::randomInt(1, 3));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

TEST(MathUtil, RandomNumberAndFlipCoin)
{
    ScriptedRandom r({0.25, 0.5, 0.5000001});
    // 10 + 0.25 * (20 - 10) = 12.5.
    EXPECT_EQ(MathUtil::randomNumber(10, 20), 12.5);
    EXPECT_TRUE(MathUtil::flipCoin());  // 0.5 is at most 0.5
    EXPECT_FALSE(MathUtil::flipCoin()); // just above
}

TEST(MathUtil, AnglesAndPolarForm)
{
    EXPECT_DOUBLE_EQ(MathUtil::degreesToRadians(180), M_PI);
    // NaN is turned into 0 here and in the reverse conversion, so it does not spread into later
    // sums.
    EXPECT_EQ(MathUtil::degreesToRadians(NAN), 0);
    EXPECT_DOUBLE_EQ(MathUtil::radiansToDegrees(M_PI / 2), 90);
    EXPECT_EQ(MathUtil::radiansToDegrees(NAN), 0);

    // Whole turns are removed until the angle lies within half a turn of zero: 190 - 360 = -170.
    // The upper end stays positive, as 540 - 360 = 180 shows.
    const std::pair<double, double> unwrap[] = {{190, -170}, {-190, 170}, {540, 180}, {-30, -30}, {720, 0}, {-370, -10}};
    for (const auto& [in, out] : unwrap)
        EXPECT_DOUBLE_EQ(MathUtil::unwrapDegrees(in), out) << in;
    EXPECT_NEAR(MathUtil::unwrapRadian(3 * M_PI / 2), -M_PI / 2, 1e-12);

    EXPECT_EQ(MathUtil::signum(-3), -1);
    EXPECT_EQ(MathUtil::signum(0), 0);
    EXPECT_EQ(MathUtil::signum(0.1), 1);
    EXPECT_EQ(MathUtil::length(3, 4), 5);

    auto p = MathUtil::toCartesian({2, 90});
    // The cosine of 90 degrees is not exactly zero in floating point, hence the tolerance.
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 2, 1e-12);
    auto q = MathUtil::toPolar(MathUtil::Point{-1, -1}); // mirrored through the origin
    EXPECT_DOUBLE_EQ(q.r, std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(q.q, 45);
}

TEST(MathUtil, SumAndAverage)
{
    // Numeric text is converted before adding: 1 + 2 + 3.5.
    EXPECT_EQ(MathUtil::sum(Value::array({1, "2", 3.5})), 6.5);
    EXPECT_EQ(MathUtil::average(Value::array({1, 2, 3, 6})), 3);
    EXPECT_TRUE(std::isnan(MathUtil::average(Value::array())));
    EXPECT_EQ(MathUtil::average(std::vector<int>{2, 4}), 3);
}

TEST(MathUtil, RandomPositions)
{
    // The script starts over when it runs out: the rectangle uses both numbers, and the circle
    // gets 0.5 and 0.25 again.
    ScriptedRandom r({0.5, 0.25});
    auto p = MathUtil::randomPositionRectangle(MathUtil::Rect{10, 20, 100, 50}, 10);
    EXPECT_EQ(p.x, 10 + 10 + 0.5 * 90);
    EXPECT_EQ(p.y, 20 + 10 + 0.25 * 40);

    // Angle drawn first (0.5 of 0..360 = 180), then the distance (0.25 of 8).
    auto c = MathUtil::randomPositionCircle(MathUtil::Point{1, 1}, 8, true);
    EXPECT_NEAR(c.x, 1 - 2, 1e-12);
    EXPECT_NEAR(c.y, 1, 1e-12);

    const MathUtil::Point a{0, 0}, b{10, 20};
    // The third argument is the fraction of the way from a to b.
    auto mid = MathUtil::randomPositionLine(a, b, 0.5);
    EXPECT_EQ(mid.x, 5);
    EXPECT_EQ(mid.y, 10);
    auto end = MathUtil::randomPositionLine(a, b, 1.0);
    EXPECT_EQ(end.y, 20);
    // A line of zero length has to give its single point.
    auto same = MathUtil::randomPositionLine(b, b);
    EXPECT_EQ(same.x, 10);
}

TEST(MathUtil, ToHex)
{
    // By default the lowest byte comes first, so 0x12345678 starts with 78; passing true puts the
    // highest byte first. Both forms are padded to eight digits, which is why 0xab becomes
    // ab000000 or 000000ab.
    EXPECT_EQ(MathUtil::toHex(0x12345678), "78563412");
    EXPECT_EQ(MathUtil::toHex(0x12345678, true), "12345678");
    EXPECT_EQ(MathUtil::toHex(-1), "ffffffff");
    EXPECT_EQ(MathUtil::toHex(0xab, true), "000000ab");
    EXPECT_EQ(MathUtil::toHex(0xab), "ab000000");
}
