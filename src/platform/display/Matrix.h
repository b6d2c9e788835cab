#pragma once

#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

namespace platform {

// 2D affine matrix: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Matrix() = default;
    Matrix(float a_, float b_, float c_, float d_, float tx_, float ty_) : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    void identity() { *this = Matrix(); }
    Point transformPoint(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point transformPoint(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    // Axis-aligned box around the transformed rectangle.
    Rectangle transformRect(const Rectangle& r) const;
    // this followed by other (other applied after this).
    Matrix concat(const Matrix& other) const;
    Matrix inverted() const;
    void translate(float dx, float dy) { tx += dx; ty += dy; }
    void scale(float sx, float sy);
    void rotate(float angle);
    bool operator==(const Matrix&) const = default;
    bool approxEquals(const Matrix& o, float eps = 1e-4f) const;
};

} // namespace platform
