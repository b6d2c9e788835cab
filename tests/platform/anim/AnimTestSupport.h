#pragma once

#include "platform/anim/Property.h"

#include <memory>

// A stand-in for a display object: a few numeric properties behind getters and setters.
struct Sprite {
    double x_ = 0, y_ = 0;
    double alpha = 1;
    double scale = 1;
    double x() const { return x_; }
    void setX(double v) { x_ = v; }
    double y() const { return y_; }
    void setY(float v) { y_ = v; }
};

inline platform::Property xOf(Sprite& s) { return platform::property<&Sprite::x, &Sprite::setX>(s); }
inline platform::Property yOf(Sprite& s) { return platform::property<&Sprite::y, &Sprite::setY>(s); }
inline platform::Property alphaOf(Sprite& s) { return platform::property(s.alpha); }
inline platform::Property scaleOf(Sprite& s) { return platform::property(s.scale); }
