#pragma once

#include "platform/storage/ProtectedStore.h"

#include <filesystem>
#include <map>

namespace platform {

// The desktop's protected store: one owner-only (0600) file per account in an owner-only folder
// named after the storage, apart from the storage file. Account ids are escaped into file names.
class FileProtectedStore : public ProtectedStore {
public:
    FileProtectedStore(const std::filesystem::path& appDir, const std::string& storageName);

    std::optional<std::string> get(const std::string& account, const std::string& key) override;
    bool set(const std::string& account, const std::string& key, const std::string& value) override;
    bool remove(const std::string& account, const std::string& key) override;

    std::filesystem::path fileOf(const std::string& account) const;
    const std::filesystem::path& folder() const { return dir_; }

private:
    std::filesystem::path dir_;

    bool load(const std::string& account, std::map<std::string, std::string>& out);
    bool save(const std::string& account, const std::map<std::string, std::string>& values);
};

} // namespace platform
