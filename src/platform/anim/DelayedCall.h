#pragma once

#include <functional>
#include <memory>

namespace platform {

class Juggler;
class DelayedCall;
using DelayedCallPtr = std::shared_ptr<DelayedCall>;

// A call due a number of seconds after it was made, optionally repeating at that interval.
// Made by Juggler::delayCall; due calls run in order of due time, then of making.
class DelayedCall {
public:
    using Callback = std::function<void()>;

    DelayedCall(const DelayedCall&) = delete;
    DelayedCall& operator=(const DelayedCall&) = delete;

    // Waiting in its juggler.
    bool isActive() const { return juggler_ != nullptr; }
    void cancel();
    const void* owner() const { return owner_; }
    double interval() const { return interval_; }
    // Runs so far.
    int currentCount() const { return count_; }
    // Total runs; 0 repeats until cancelled.
    int repeatCount() const { return repeatCount_; }
    double dueTime() const { return due_; }

private:
    friend class Juggler;
    DelayedCall(Callback fn, double interval, int repeatCount, const void* owner, std::weak_ptr<const void> guard,
                bool guarded)
        : fn_(std::move(fn)), interval_(interval), repeatCount_(repeatCount), owner_(owner), guard_(std::move(guard)),
          guarded_(guarded)
    {
    }
    Callback fn_;
    double interval_;
    int repeatCount_;
    const void* owner_;
    std::weak_ptr<const void> guard_;
    bool guarded_;
    double start_ = 0;
    double due_ = 0;
    int count_ = 0;
    unsigned long long seq_ = 0;
    unsigned long long eligibleFrom_ = 0; // the juggler's advance from which it may run
    Juggler* listedIn_ = nullptr;
    Juggler* juggler_ = nullptr;
};

} // namespace platform
