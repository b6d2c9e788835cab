#include "core/utils/Random.h"

#include <cmath>
#include <random>

namespace core {

namespace {

struct State {
    std::mt19937_64 engine{std::random_device{}()};
    Random::Source source;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

double Random::next()
{
    State& s = state();
    double r;
    if (s.source)
        r = s.source();
    else
        r = static_cast<double>(s.engine() >> 11) * 0x1.0p-53; // 53 random bits
    // A scripted value of 1 or more would let randomInt pass its maximum.
    if (!(r >= 0.0))
        return 0.0;
    if (r >= 1.0)
        return std::nextafter(1.0, 0.0);
    return r;
}

void Random::seed(uint64_t seed)
{
    state().source = nullptr;
    state().engine.seed(seed);
}

void Random::setSource(Source source)
{
    state().source = std::move(source);
}

void Random::reset()
{
    state().source = nullptr;
    state().engine.seed(std::random_device{}());
}

} // namespace core
