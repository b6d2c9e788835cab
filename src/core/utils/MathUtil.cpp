/*
 * Does the arithmetic for clamping, rounding, angles, random picks, list totals and hex text. The
 * methods keep no state of their own, but the random ones draw from the shared generator in
 * Random, so a seeded or scripted source decides their results. Rounding scales a number through
 * its decimal text, cuts it there and scales it back with the same helper.
 */
#include "core/utils/MathUtil.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace core {

namespace {

// v × 10^shift computed on v's shortest decimal digits, so no binary error is introduced: the
// digits of 1.13 scaled by 100 give exactly 113, where 1.13 * 100 gives 112.99999999999999.
double shiftDecimal(double v, int shift)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string s(buf, res.ptr);
    // Infinity and NaN print without an 'e', so callers must pass finite numbers. For 1.13 and
    // shift 2, "1.13e+00" becomes "1.13e2", which reads back as 113.
    const size_t e = s.find('e');
    const long exp = std::strtol(s.c_str() + e + 1, nullptr, 10) + shift;
    s.resize(e);
    s += 'e';
    s += std::to_string(exp);
    return std::strtod(s.c_str(), nullptr);
}

} // namespace

double MathUtil::clampNumber(double v, double min, double max)
{
    // NaN fails both comparisons and comes back unchanged.
    if (v < min)
        return min;
    if (v > max)
        return max;
    return v;
}

double MathUtil::roundNumber(double v, int decimals, std::string_view mode)
{
    const bool floorMode = mode == ROUND_FLOOR, ceilMode = mode == ROUND_CEIL, roundMode = mode == ROUND_ROUND;
    if (!(floorMode || ceilMode || roundMode))
        return v;
    if (!std::isfinite(v))
        return v;
    const double scaled = shiftDecimal(v, decimals);
    if (!std::isfinite(scaled))
        return v; // v has no digits left to cut at this precision
    double whole;
    if (floorMode)
        whole = std::floor(scaled);
    else if (ceilMode)
        whole = std::ceil(scaled);
    else
        whole = std::floor(scaled + 0.5); // halves go up: 2.5 -> 3, -2.5 -> -2
    return shiftDecimal(whole, -decimals);
}

int MathUtil::randomInt(int min, int max)
{
    // Worked out in double, as the full int range would overflow an int.
    const double span = static_cast<double>(max) + 1.0 - static_cast<double>(min);
    // Floor keeps negative ranges even: from -2 to 2 a draw of 0.3 gives -0.5 and so -1, where
    // dropping the fraction would favour 0.
    double r = std::floor(Random::next() * span + static_cast<double>(min));
    // A draw just below 1 can round up to max + 1 once min is added.
    if (min <= max && r > max)
        r = max;
    return platform::doubleToInt32(r);
}

double MathUtil::randomNumber(double min, double max)
{
    return Random::next() * (max - min) + min;
}

bool MathUtil::flipCoin(double p)
{
    return Random::next() <= p;
}

double MathUtil::degreesToRadians(double x)
{
    if (x == 0 || std::isnan(x))
        return 0;
    return x * std::numbers::pi / 180;
}

double MathUtil::radiansToDegrees(double x)
{
    // toPolar at the origin divides 0 by 0, and the NaN becomes angle 0 here.
    if (x == 0 || std::isnan(x))
        return 0;
    return x * 180 / std::numbers::pi;
}

double MathUtil::unwrapDegrees(double x)
{
    // fmod keeps the sign and leaves less than one full turn, so a single correction is enough:
    // 190 gives -170, while 180 and -180 stay.
    x = std::fmod(x, 360.0);
    if (x > 180)
        x -= 360;
    if (x < -180)
        x += 360;
    return x;
}

double MathUtil::unwrapRadian(double x)
{
    x = std::fmod(x, TWO_PI);
    if (x > std::numbers::pi)
        x -= TWO_PI;
    if (x < -std::numbers::pi)
        x += TWO_PI;
    return x;
}

double MathUtil::signum(double x)
{
    if (x < 0)
        return -1;
    if (x > 0)
        return 1;
    return 0;
}

double MathUtil::sum(const platform::Value& list)
{
    double s = 0;
    if (list.isArray())
        for (const platform::Value& e : list.arrayData().dense)
            s += e.toNumber();
    return s;
}

double MathUtil::average(const platform::Value& list)
{
    // An empty list, or a value that is no list, gives 0 / 0, which is NaN.
    return sum(list) / static_cast<double>(list.isArray() ? list.arrayData().dense.size() : 0);
}

std::string MathUtil::toHex(int32_t n, bool bigEndian)
{
    static const char digits[] = "0123456789abcdef";
    const uint32_t u = static_cast<uint32_t>(n);
    std::string out;
    for (int i = 0; i < 4; ++i) {
        // The number 1 gives "01000000", or "00000001" with bigEndian.
        const int byte = bigEndian ? 3 - i : i;
        const uint32_t b = (u >> (8 * byte)) & 0xff;
        out += digits[b >> 4];
        out += digits[b & 0xf];
    }
    return out;
}

} // namespace core
