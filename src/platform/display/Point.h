/*
 * A 2D float pair handled by value: the operators return new points, and distance is the length of
 * the difference.
 */
#pragma once

#include <cmath>

namespace platform {

struct Point {
    float x = 0;
    float y = 0;

    constexpr Point() = default;
    constexpr Point(float x_, float y_) : x(x_), y(y_) {}

    Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    Point operator*(float s) const { return {x * s, y * s}; }
    // Compares exactly, so points a rounding error apart are unequal.
    bool operator==(const Point&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    static float distance(Point a, Point b) { return (a - b).length(); }
};

} // namespace platform
