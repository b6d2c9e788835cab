#pragma once

namespace platform {

// An easing curve: maps the linear progress t in [0, 1] to the eased progress (which may leave
// [0, 1] for back and elastic curves). Two parameters serve the curves that take them (back's
// overshoot, elastic's amplitude and period); a plain function pointer keeps tweens copy-free.
struct Easing {
    using Fn = double (*)(double t, double a, double b);
    Fn fn = nullptr;
    double a = 0;
    double b = 0;

    double operator()(double t) const { return fn ? fn(t, a, b) : t; }
    bool operator==(const Easing&) const = default;
};

namespace ease {

double linearFn(double t, double, double);
double quadInFn(double t, double, double);
double quadOutFn(double t, double, double);
double quadInOutFn(double t, double, double);
double cubicInFn(double t, double, double);
double cubicOutFn(double t, double, double);
double cubicInOutFn(double t, double, double);
double quartInFn(double t, double, double);
double quartOutFn(double t, double, double);
double quartInOutFn(double t, double, double);
double quintInFn(double t, double, double);
double quintOutFn(double t, double, double);
double quintInOutFn(double t, double, double);
double sineInFn(double t, double, double);
double sineOutFn(double t, double, double);
double sineInOutFn(double t, double, double);
double expoInFn(double t, double, double);
double expoOutFn(double t, double, double);
double expoInOutFn(double t, double, double);
double circInFn(double t, double, double);
double circOutFn(double t, double, double);
double circInOutFn(double t, double, double);
double backInFn(double t, double overshoot, double);
double backOutFn(double t, double overshoot, double);
double backInOutFn(double t, double overshoot, double);
double elasticInFn(double t, double amplitude, double period);
double elasticOutFn(double t, double amplitude, double period);
double elasticInOutFn(double t, double amplitude, double period);
double bounceInFn(double t, double, double);
double bounceOutFn(double t, double, double);
double bounceInOutFn(double t, double, double);

inline constexpr double kBackOvershoot = 1.70158;

inline constexpr Easing linear{&linearFn};
inline constexpr Easing quadIn{&quadInFn};
inline constexpr Easing quadOut{&quadOutFn};
inline constexpr Easing quadInOut{&quadInOutFn};
// The common short names: "easeIn" and friends are the quadratic curves.
inline constexpr Easing easeIn = quadIn;
inline constexpr Easing easeOut = quadOut;
inline constexpr Easing easeInOut = quadInOut;
inline constexpr Easing cubicIn{&cubicInFn};
inline constexpr Easing cubicOut{&cubicOutFn};
inline constexpr Easing cubicInOut{&cubicInOutFn};
inline constexpr Easing quartIn{&quartInFn};
inline constexpr Easing quartOut{&quartOutFn};
inline constexpr Easing quartInOut{&quartInOutFn};
inline constexpr Easing quintIn{&quintInFn};
inline constexpr Easing quintOut{&quintOutFn};
inline constexpr Easing quintInOut{&quintInOutFn};
inline constexpr Easing sineIn{&sineInFn};
inline constexpr Easing sineOut{&sineOutFn};
inline constexpr Easing sineInOut{&sineInOutFn};
inline constexpr Easing expoIn{&expoInFn};
inline constexpr Easing expoOut{&expoOutFn};
inline constexpr Easing expoInOut{&expoInOutFn};
inline constexpr Easing circIn{&circInFn};
inline constexpr Easing circOut{&circOutFn};
inline constexpr Easing circInOut{&circInOutFn};
inline constexpr Easing backIn{&backInFn, kBackOvershoot};
inline constexpr Easing backOut{&backOutFn, kBackOvershoot};
inline constexpr Easing backInOut{&backInOutFn, kBackOvershoot};
inline constexpr Easing elasticIn{&elasticInFn, 1.0, 0.3};
inline constexpr Easing elasticOut{&elasticOutFn, 1.0, 0.3};
inline constexpr Easing elasticInOut{&elasticInOutFn, 1.0, 0.45};
inline constexpr Easing bounceIn{&bounceInFn};
inline constexpr Easing bounceOut{&bounceOutFn};
inline constexpr Easing bounceInOut{&bounceInOutFn};

constexpr Easing back(Easing base, double overshoot) { return {base.fn, overshoot, base.b}; }
constexpr Easing elastic(Easing base, double amplitude, double period) { return {base.fn, amplitude, period}; }

// What a tween gets when its maker names no curve: a gentle slow-down, which suits fades, slides
// and counters alike.
inline constexpr Easing standard = quadOut;

} // namespace ease
} // namespace platform
