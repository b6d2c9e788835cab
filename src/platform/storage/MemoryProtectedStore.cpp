/*
 * Holds the values in one map keyed by the pair of account and key, so equal key names under two
 * accounts stay apart; removing an absent key still succeeds.
 */
#include "platform/storage/MemoryProtectedStore.h"

namespace platform {

std::optional<std::string> MemoryProtectedStore::get(const std::string& account, const std::string& key)
{
    auto it = values_.find({account, key});
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

bool MemoryProtectedStore::set(const std::string& account, const std::string& key, const std::string& value)
{
    values_[{account, key}] = value;
    return true;
}

bool MemoryProtectedStore::remove(const std::string& account, const std::string& key)
{
    values_.erase({account, key});
    return true;
}

} // namespace platform
