#pragma once

#include "core/utils/InstalledValue.h"

#include <functional>
#include <optional>
#include <string>

namespace platform {
class EventDispatcher;
}

namespace core {

// What the server-call layer reaches while the app runs: the game server and the identity its
// calls carry, where service errors are announced, whether the player counts as a guest, how the
// queue of calls retries and where logs are posted. Owned and installed by the app's locator for
// its lifetime (the login reply fills in the addresses and the identity, so a new app logs in for
// its own); with none installed nothing is set, errors go unannounced, nobody is a guest and the
// defaults below hold.
struct ServiceSettings {
    // The gateway services bind when they are made.
    std::optional<std::string> gateway;
    // The identity header's "userId" and "password"; left out while unset or empty.
    std::optional<std::string> username;
    std::optional<std::string> password;
    // The remote error log (LogUtil) and the batching logger's address (LogManager); nothing is
    // posted while unset.
    std::optional<std::string> remoteLoggingEndpoint;
    std::optional<std::string> logEndpoint;
    // The shared dispatcher of service error events; none announced while null.
    platform::EventDispatcher* errorDispatcher = nullptr;
    // The identity header's "isGuest"; false while empty.
    std::function<bool()> isGuest;
    // Retries of a failed batch of queued calls before giving up; -1 retries without end.
    int maxRetries = 3;
    // Giving up raises "serviceCallRetryFailure".
    bool showCallFailedError = false;
    // How long a call may take in all before it fails.
    long timeoutMs = 30000;

    static const ServiceSettings& current() { return Installed::current(); }
    using Installed = InstalledValue<ServiceSettings>;
};

} // namespace core
