#pragma once

#include <cstdint>
#include <functional>

namespace core {

// The game's one source of uniform random numbers in [0, 1). Every random choice goes through
// it, so a test that seeds it (or scripts its draws) replays a board, a shuffle or a pick exactly.
class Random {
public:
    using Source = std::function<double()>;

    // The next draw, always in [0, 1) whatever the source returns.
    static double next();

    // From now on draws come from a generator started at this seed.
    static void seed(uint64_t seed);
    // From now on draws come from this function (tests script exact values); an empty function
    // returns to the generator.
    static void setSource(Source source);
    // Back to a generator seeded from the device's entropy.
    static void reset();

    // Installs a seed for one scope and restores an unseeded generator after it.
    class Seeded {
    public:
        explicit Seeded(uint64_t s) { seed(s); }
        ~Seeded() { reset(); }
        Seeded(const Seeded&) = delete;
        Seeded& operator=(const Seeded&) = delete;
    };
};

} // namespace core
