/*
 * An axis-aligned box kept as a corner and a size, with the right and bottom edges worked out on
 * each call. contains takes in the left and top edges but not the right and bottom, so a point on
 * an edge shared by two neighbours belongs to one of them.
 */
#pragma once

#include "platform/display/Point.h"

#include <algorithm>

namespace platform {

struct Rectangle {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    Rectangle() = default;
    Rectangle(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    float left() const { return x; }
    float top() const { return y; }
    float right() const { return x + width; }
    float bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool contains(Point p) const { return contains(p.x, p.y); }
    bool operator==(const Rectangle&) const = default;

    Rectangle intersection(const Rectangle& o) const
    {
        float l = std::max(x, o.x), t = std::max(y, o.y);
        float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        // Boxes that merely touch count as apart: {0, 0, 10, 10} and {10, 0, 5, 5} give l = r = 10
        // and return the default box at 0, 0.
        if (r <= l || b <= t)
            return {};
        return {l, t, r - l, b - t};
    }
    // Union of two boxes; an empty box still counts by its corner, as bounds of empty objects do.
    Rectangle unite(const Rectangle& o) const
    {
        float l = std::min(x, o.x), t = std::min(y, o.y);
        float r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return {l, t, r - l, b - t};
    }
};

} // namespace platform
