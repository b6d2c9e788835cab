#pragma once

#include "core/utils/InstalledValue.h"

#include <functional>

namespace platform {
class EventDispatcher;
}

namespace core {

// What the server-call layer reaches while the app runs: where service errors are announced,
// whether the player counts as a guest, and how the queue of calls retries. Owned and installed
// by the app's locator for its lifetime; with none installed errors go unannounced, nobody is a
// guest and the defaults below hold.
struct ServiceSettings {
    // The shared dispatcher of service error events; none announced while null.
    platform::EventDispatcher* errorDispatcher = nullptr;
    // The identity header's "isGuest"; false while empty.
    std::function<bool()> isGuest;
    // Retries of a failed batch of queued calls before giving up; -1 retries without end.
    int maxRetries = 3;
    // Giving up raises "serviceCallRetryFailure".
    bool showCallFailedError = false;

    static const ServiceSettings& current() { return Installed::current(); }
    using Installed = InstalledValue<ServiceSettings>;
};

} // namespace core
