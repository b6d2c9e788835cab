/*
 * Turns a list of points into cumulative progress shares and evaluates the spline against them.
 * The shares in ends_ index the same segments that at() reads from points_, so any change to the
 * points has to go through measure() before the next evaluation.
 */
#include "platform/anim/CurvePath.h"

#include <cmath>

namespace platform {

CurvePath::CurvePath(std::vector<CurvePoint> points) : points_(std::move(points)) { measure(); }

void CurvePath::setStart(CurvePoint p)
{
    if (points_.empty())
        points_.push_back(p);
    else
        points_.front() = p;
    measure();
}

void CurvePath::measure()
{
    ends_.clear();
    if (points_.size() < 2)
        return;
    double total = 0;
    for (size_t i = 1; i < points_.size(); ++i) {
        total += std::hypot(points_[i].x - points_[i - 1].x, points_[i].y - points_[i - 1].y);
        ends_.push_back(total);
    }
    const size_t n = ends_.size();
    // Legs of lengths 30 and 10 give ends of 0.75 and 1. When all points coincide there is no
    // length to divide by, so the segments share the progress equally.
    for (size_t i = 0; i < n; ++i)
        ends_[i] = total > 0 ? ends_[i] / total : static_cast<double>(i + 1) / static_cast<double>(n);
}

CurvePoint CurvePath::at(double t) const
{
    if (points_.empty())
        return {};
    if (points_.size() == 1)
        return points_.front();
    size_t seg = 0;
    // The search stops at the last segment, so t above 1 runs on along it.
    while (seg + 1 < ends_.size() && t > ends_[seg])
        ++seg;
    const double begin = seg == 0 ? 0.0 : ends_[seg - 1];
    const double span = ends_[seg] - begin;
    // A segment of no length would divide by zero; it resolves to its end point.
    const double u = span > 0 ? (t - begin) / span : 1.0;

    const size_t last = points_.size() - 1;
    const CurvePoint& p1 = points_[seg];
    const CurvePoint& p2 = points_[seg + 1];
    // The ends are extended by mirroring, so the curve leaves the first point heading for the
    // second rather than bending back.
    const CurvePoint p0 = seg > 0 ? points_[seg - 1] : CurvePoint{2 * p1.x - p2.x, 2 * p1.y - p2.y};
    const CurvePoint p3 = seg + 2 <= last ? points_[seg + 2] : CurvePoint{2 * p2.x - p1.x, 2 * p2.y - p1.y};
    const double u2 = u * u, u3 = u2 * u;
    auto blend = [&](double a, double b, double c, double d) {
        return 0.5 * ((2 * b) + (-a + c) * u + (2 * a - 5 * b + 4 * c - d) * u2 + (-a + 3 * b - 3 * c + d) * u3);
    };
    return {blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y)};
}

} // namespace platform
