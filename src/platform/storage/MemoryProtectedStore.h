#pragma once

#include "platform/storage/ProtectedStore.h"

#include <map>
#include <utility>

namespace platform {

// A protected store that lives in memory only, for tests and for builds without a secure place.
class MemoryProtectedStore : public ProtectedStore {
public:
    std::optional<std::string> get(const std::string& account, const std::string& key) override;
    bool set(const std::string& account, const std::string& key, const std::string& value) override;
    bool remove(const std::string& account, const std::string& key) override;
    size_t size() const { return values_.size(); }

private:
    std::map<std::pair<std::string, std::string>, std::string> values_;
};

} // namespace platform
