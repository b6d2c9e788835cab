#pragma once

#include <vector>

namespace platform {

struct CurvePoint {
    double x = 0;
    double y = 0;
    bool operator==(const CurvePoint&) const = default;
};

// A smooth curve through every given point, in order (the points lie on it; they are not
// handles): Catmull-Rom segments, each taking a share of the progress in proportion to its
// chord, so the speed along a path of uneven legs stays about even. One point is a still path;
// two are a straight line.
class CurvePath {
public:
    CurvePath() = default;
    explicit CurvePath(std::vector<CurvePoint> points);

    const std::vector<CurvePoint>& points() const { return points_; }
    void setStart(CurvePoint p);
    // t in [0, 1]; values outside it (back or elastic easing) extend the first and last segment.
    CurvePoint at(double t) const;

private:
    std::vector<CurvePoint> points_;
    std::vector<double> ends_; // cumulative share of the progress at the end of each segment
    void measure();
};

} // namespace platform
