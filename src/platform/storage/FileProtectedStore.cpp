/*
 * Keeps each account's secrets as one JSON object of strings in its own file. Every operation
 * loads the whole file into a map, and a change writes the whole map back through save, so there
 * is no cached state between calls. Nothing here locks the file, so two changes running at once
 * could lose one of them.
 */
#include "platform/storage/FileProtectedStore.h"

#include "platform/storage/AppDirectory.h"
#include "platform/storage/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

namespace platform {

namespace {
constexpr size_t kMaxFileBytes = 64 * 1024;
}

FileProtectedStore::FileProtectedStore(const std::filesystem::path& appDir, const std::string& storageName)
    : dir_(appDir / (AppDirectory::escapeFileName(storageName) + ".protected"))
{
}

std::filesystem::path FileProtectedStore::fileOf(const std::string& account) const
{
    return dir_ / AppDirectory::escapeFileName(account);
}

// A missing file is an account with no secrets yet, so it succeeds with an empty map. Entries that
// are not strings are skipped, and so vanish at the next save.
bool FileProtectedStore::load(const std::string& account, std::map<std::string, std::string>& out)
{
    out.clear();
    std::vector<uint8_t> bytes;
    std::string error;
    auto st = AtomicFile::read(fileOf(account), kMaxFileBytes, bytes, error);
    if (st == AtomicFile::ReadStatus::Missing)
        return true;
    if (st != AtomicFile::ReadStatus::Ok)
        return false;
    // With exceptions off, bad JSON gives a discarded value, which is not an object and fails the
    // next check.
    auto j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!j.is_object())
        return false;
    for (auto& [k, v] : j.items())
        if (v.is_string())
            out[k] = v.get<std::string>();
    return true;
}

bool FileProtectedStore::save(const std::string& account, const std::map<std::string, std::string>& values)
{
    auto path = fileOf(account);
    // An account with no values has no file. Removing one that is already absent sets no error, so
    // it still succeeds.
    if (values.empty()) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return !ec;
    }
    std::string error;
    if (!AtomicFile::ensureDirectory(dir_, error))
        return false;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values)
        j[k] = v;
    return AtomicFile::write(path, j.dump(), 0600).empty();
}

std::optional<std::string> FileProtectedStore::get(const std::string& account, const std::string& key)
{
    std::map<std::string, std::string> values;
    if (!load(account, values))
        return std::nullopt;
    auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

bool FileProtectedStore::set(const std::string& account, const std::string& key, const std::string& value)
{
    std::map<std::string, std::string> values;
    load(account, values); // a damaged file is replaced by what we know now
    auto it = values.find(key);
    // An unchanged value skips the disk write.
    if (it != values.end() && it->second == value)
        return true;
    values[key] = value;
    return save(account, values);
}

bool FileProtectedStore::remove(const std::string& account, const std::string& key)
{
    std::map<std::string, std::string> values;
    if (!load(account, values))
        return save(account, {});
    if (!values.erase(key))
        return true;
    return save(account, values);
}

} // namespace platform
