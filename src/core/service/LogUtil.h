#pragma once

#include "platform/value/Value.h"

#include <functional>
#include <optional>
#include <string>

namespace core {

// Debug aids and the remote error log.
class LogUtil {
public:
    // Address of the remote error log, the installed service settings' (ServiceSettings); nothing
    // is posted while it is unset.
    static const std::optional<std::string>& REMOTE_LOGGING_ENDPOINT();
    static constexpr bool ENABLE_CONSOLE_LOGGING = true;

    // A readable, indented picture of a value.
    static std::string dump(const platform::Value& value, int indent = 0);
    // The values joined with "," as one console line.
    static void log(const std::vector<platform::Value>& values);
    // Posts one record {type, ...} as JSON with the player's id; fire and forget.
    static void logRemotely(const platform::Value& record, const std::string& userId, bool isMobile);

    // Every debug line of the framework goes through here (stderr unless a sink is set).
    static void debugLine(const std::string& line);
    static void setDebugSink(std::function<void(const std::string&)> sink);
};

} // namespace core
