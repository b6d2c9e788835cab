#pragma once

#include <optional>
#include <string>

namespace platform {

// Secrets kept apart from the storage file (the services password, the social token), keyed by
// account and name. Values never go to a log line.
class ProtectedStore {
public:
    virtual ~ProtectedStore() = default;
    virtual std::optional<std::string> get(const std::string& account, const std::string& key) = 0;
    // Both return false when the store could not be changed.
    virtual bool set(const std::string& account, const std::string& key, const std::string& value) = 0;
    virtual bool remove(const std::string& account, const std::string& key) = 0;
};

} // namespace platform
