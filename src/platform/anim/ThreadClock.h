#pragma once
// The calling thread's processor time as a std::chrono clock: what a piece of work cost this
// thread, whatever else the machine runs meanwhile (a busy machine stretches wall time, not this).

#include <chrono>
#include <ctime>

namespace platform {

struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ThreadClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(duration(static_cast<rep>(ts.tv_sec) * 1000000000 + ts.tv_nsec));
    }
};

} // namespace platform
