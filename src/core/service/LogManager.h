#pragma once

#include "platform/anim/DelayedCall.h"
#include "platform/value/Value.h"

#include <functional>
#include <optional>
#include <string>

namespace platform {
class Juggler;
}

namespace core {

// A batching logger: entries gather for LOG_DELAY and go out together as the form value `logs`.
// Nothing posts while LOG_ENDPOINT is unset.
class LogManager {
public:
    // The installed service settings' address (ServiceSettings).
    static const std::optional<std::string>& LOG_ENDPOINT();
    static constexpr double LOG_DELAY = 10; // milliseconds

    // The batches wait on the juggler's clock.
    LogManager(std::function<std::string()> userId, platform::Juggler& juggler);
    ~LogManager();

    void log(const std::string& event, const platform::Value& data = platform::Value(), bool sendNow = false);
    size_t pendingCount() const { return entries_.length(); }

private:
    std::function<std::string()> userId_;
    platform::Juggler* juggler_;
    platform::Value entries_;
    platform::DelayedCallPtr timer_;

    void send();
};

} // namespace core
