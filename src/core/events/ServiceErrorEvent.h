#pragma once

#include "core/events/GenericEvent.h"

namespace core {

// A failed remote call, and the call queue giving up its retries.
class ServiceErrorEvent : public GenericEvent {
public:
    static constexpr const char* SERVICE_CALL_ERROR = "serviceCallError";
    static constexpr const char* SERVICE_CALL_RETRY_FAILURE = "serviceCallRetryFailure";

    explicit ServiceErrorEvent(std::string type, const platform::Value& data = {}, bool bubbles = false)
        : GenericEvent(std::move(type), {}, bubbles)
    {
        fill(data);
    }

    // The error reply (an object) or the connection failure (a text).
    platform::Value error = nullptr;

    CORE_FIELDS(ServiceErrorEvent, GenericEvent, error)
};

} // namespace core
