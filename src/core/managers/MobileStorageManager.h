#pragma once

#include "core/managers/StorageManager.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class ProtectedStore;
}

namespace core {

// The storage manager of the device: the tree is read once from the storage file (one AMF3 value)
// and every flush replaces that file atomically. The `password` and `token` of the account records
// never reach the file; they live in the protected store and are put back into the records at load.
// The protected store also keeps who plays: the active account and whether it is a guest's. A
// storage file that is there but cannot be used gives a tree of that account alone, with its
// secrets, so the player logs in as themselves and gets their progress from the server.
// Write order: new secrets go to the protected store before the file is replaced, and secrets that
// went away are deleted only after it was, so a crash between the two never leaves a stored
// account without its password.
class MobileStorageManager : public StorageManager {
public:
    // What went wrong with the storage, reported once each.
    static constexpr const char* PROBLEM_KEPT_ASIDE = "keptAside";  // bytes that did not decode
    // as above, and the active account came back from the protected store
    static constexpr const char* PROBLEM_RESTORED = "restored";
    static constexpr const char* PROBLEM_UNREADABLE = "unreadable"; // the file could not be read
    static constexpr const char* PROBLEM_SAVE_FAILING = "saveFailing";
    // Consecutive failed saves after which saving counts as failing.
    static constexpr int SAVE_FAILURES_REPORTED = 3;
    using ProblemHandler = std::function<void(const std::string& problem, const std::string& detail)>;

    static constexpr size_t MAX_FILE_BYTES = 64u << 20;
    // Values the file may decode into: the game data copy and the player's records, with room.
    static constexpr size_t MAX_FILE_VALUES = 2'000'000;

    // Uses the app directory and the desktop's protected store.
    explicit MobileStorageManager(const std::string& storageName);
    MobileStorageManager(const std::string& storageName, const std::filesystem::path& directory,
                         std::shared_ptr<platform::ProtectedStore> protectedStore);

    void flushData() override;

    const std::filesystem::path& file() const { return file_; }
    // Set when the file on disk could not be read at load; it was moved to keptAsidePath().
    bool loadFailed() const { return loadFailed_; }
    const std::string& loadError() const { return loadError_; }
    const std::filesystem::path& keptAsidePath() const { return keptAside_; }
    // Set when the last flush failed.
    const std::string& lastWriteError() const { return writeError_; }
    // Set when the file was there but could not be read: the game runs on memory and never
    // writes over it (it may be whole, behind a fault that goes away).
    bool memoryOnly() const { return memoryOnly_; }
    // Set when the file could not be used and the active account was taken from the protected
    // store instead: the tree holds nothing of that account but its protected values.
    bool identityRestored() const { return identityRestored_; }
    // Problems found before a handler was set are handed to it at once.
    void setProblemHandler(ProblemHandler handler);

    // What the protected store keeps of each account record: its secrets, and "guest" (a guest's
    // account, so that it logs in again as one).
    static const char* const PROTECTED_KEYS[3];
    // The device's own entry in the protected store (no account has an empty id), and its key of
    // the active account.
    static constexpr const char* DEVICE_ENTRY = "";
    static constexpr const char* ACTIVE_ACCOUNT_KEY = "activeUser";

private:
    std::filesystem::path file_;
    std::shared_ptr<platform::ProtectedStore> protected_;
    // What the protected store holds, so a flush touches it only when a secret changed.
    std::map<std::pair<std::string, std::string>, std::string> secrets_;
    bool loadFailed_ = false;
    std::string loadError_;
    std::filesystem::path keptAside_;
    std::string writeError_;
    bool memoryOnly_ = false;
    bool identityRestored_ = false;
    int failedSaves_ = 0;
    bool saveFailureReported_ = false;
    ProblemHandler problemHandler_;
    std::vector<std::pair<std::string, std::string>> pendingProblems_;

    void report(const std::string& problem, const std::string& detail);
    void removeAbsentSecrets();

    void load();
    // After a file that could not be used: the active account of the protected store, if any.
    void restoreIdentity();
    void storeSecrets();
    platform::Value withoutSecrets();
};

} // namespace core
