#pragma once

#include <atomic>
#include <chrono>

namespace devserver {

// The server's wall clock: the system's, moved by an offset that tests set (/admin/clock), so
// time away (lives refilling, cooldowns running out) can be tried without waiting for it.
class ServerClock {
public:
    long long nowMs() const
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() + offsetMs_.load();
    }
    void setOffsetSeconds(long long seconds) { offsetMs_ = seconds * 1000; }
    long long offsetSeconds() const { return offsetMs_.load() / 1000; }

private:
    std::atomic<long long> offsetMs_{0};
};

} // namespace devserver
