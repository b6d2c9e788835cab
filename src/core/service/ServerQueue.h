#pragma once

#include "platform/anim/DelayedCall.h"
#include "platform/value/Value.h"

#include <cstdint>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Juggler;
}

namespace core {

class RemoteService;

// The persistent queue of fire-and-forget server calls. Every call is in the active account's
// record (`callsQueue`) before any attempt to send it; all waiting calls go out as one
// "CallsService" `processCalls` batch, and an answer removes exactly the calls of the batch it
// answers. Failures and restarts lose nothing.
class ServerQueue {
public:
    static constexpr std::array<double, 7> RETRY_DELAYS = {0, 1, 1, 2, 3, 5, 10};
    // The installed service settings' retry limit and give-up alarm (ServiceSettings).
    static int MAX_RETRY_NO();
    static bool SHOW_CALL_FAILED_ERROR();

    using UserDataGetter = std::function<platform::Value()>;
    using FlushFunction = std::function<void()>;
    using DisabledTest = std::function<bool()>;
    using Done = std::function<void()>;
    // Retries wait on the juggler's clock.
    ServerQueue(UserDataGetter userData, FlushFunction flush, DisabledTest disabled, platform::Juggler& juggler);
    ~ServerQueue();
    ServerQueue(const ServerQueue&) = delete;
    ServerQueue& operator=(const ServerQueue&) = delete;

    // params: the list of the method's arguments (none: an empty list).
    void enqueueCall(const std::string& service, const std::string& method,
                     const platform::Value& params = platform::Value());
    void executeCalls(Done done = {});
    void loadCallsFromDisk(Done done);
    // The active account changed: the calls held are the former account's and stay in its record;
    // the queue now holds the new account's stored calls (sent at the next call or load). Answers
    // to batches sent before are ignored.
    void switchAccount();
    bool hasCallsInQueue() const { return list_.length() > 0; }
    void dispose();

    // The queue's list of calls, as stored.
    const platform::Value& calls() const { return list_; }
    bool isBatchInFlight() const { return inFlight_; }

private:
    UserDataGetter userData_;
    FlushFunction flush_;
    DisabledTest disabled_;
    platform::Juggler* juggler_;
    platform::Value list_;
    bool inFlight_ = false;
    int retryCount_ = 0;
    platform::DelayedCallPtr retryTimer_;
    uint64_t currentBatch_ = 0;
    uint64_t nextBatch_ = 0;
    // The call records each batch carried, so an answer removes only those.
    std::map<uint64_t, std::vector<platform::Value>> batches_;
    std::unique_ptr<RemoteService> service_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    void store();
    void sendBatch(Done done);
    void onAnswer(uint64_t batch);
    void onFailure(uint64_t batch);
    void retry();
    void cancelRetry();
    RemoteService& service();
};

} // namespace core
