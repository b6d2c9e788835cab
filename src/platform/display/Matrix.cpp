/*
 * Does matrix arithmetic in which a.concat(b) applies a first and b second. scale and rotate
 * append to the present matrix through concat, so they act on its translation too.
 */
#include "platform/display/Matrix.h"

#include <algorithm>
#include <cmath>

namespace platform {

// All four corners are needed, since a rotation or negative scale can make a different one the
// extreme on each side.
Rectangle Matrix::transformRect(const Rectangle& r) const
{
    Point p0 = transformPoint(r.x, r.y), p1 = transformPoint(r.right(), r.y);
    Point p2 = transformPoint(r.x, r.bottom()), p3 = transformPoint(r.right(), r.bottom());
    float l = std::min({p0.x, p1.x, p2.x, p3.x}), t = std::min({p0.y, p1.y, p2.y, p3.y});
    float rr = std::max({p0.x, p1.x, p2.x, p3.x}), bb = std::max({p0.y, p1.y, p2.y, p3.y});
    return {l, t, rr - l, bb - t};
}

Matrix Matrix::concat(const Matrix& m) const
{
    return {a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d,
            tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty};
}

Matrix Matrix::inverted() const
{
    float det = a * d - b * c;
    // A matrix that flattens the plane has no inverse; this avoids dividing by zero and sends
    // every point to the negated translation.
    if (det == 0)
        return {0, 0, 0, 0, -tx, -ty};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

// The offset is scaled as well: tx 10 scaled by 2 becomes 20.
void Matrix::scale(float sx, float sy) { *this = concat(Matrix(sx, 0, 0, sy, 0, 0)); }

void Matrix::rotate(float angle)
{
    float cs = std::cos(angle), sn = std::sin(angle);
    *this = concat(Matrix(cs, sn, -sn, cs, 0, 0));
}

bool Matrix::approxEquals(const Matrix& o, float eps) const
{
    // The tolerance is relative above 1 and absolute below: with eps 0.0001, 1000 allows a
    // difference of 0.1 and 0.5 allows 0.0001.
    auto near = [eps](float x, float y) { return std::fabs(x - y) <= eps * std::max(1.0f, std::fabs(x)); };
    return near(a, o.a) && near(b, o.b) && near(c, o.c) && near(d, o.d) && near(tx, o.tx) && near(ty, o.ty);
}

} // namespace platform
