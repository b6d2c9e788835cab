#include "core/managers/MobileStorageManager.h"

#include "core/service/LogUtil.h"
#include "platform/storage/AppDirectory.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/FileProtectedStore.h"
#include "platform/value/Amf3.h"

namespace core {

using platform::Value;

const char* const MobileStorageManager::PROTECTED_KEYS[3] = {"password", "token", "guest"};

namespace {

// The storage name is ours, but a name that could leave the directory is escaped all the same.
std::string fileNameOf(const std::string& storageName)
{
    bool plain = !storageName.empty() && storageName != "." && storageName != ".." &&
                 storageName.find('/') == std::string::npos && storageName.find('\0') == std::string::npos;
    return plain ? storageName : platform::AppDirectory::escapeFileName(storageName);
}

} // namespace

MobileStorageManager::MobileStorageManager(const std::string& storageName)
    : MobileStorageManager(storageName, platform::AppDirectory::path(),
                           std::make_shared<platform::FileProtectedStore>(platform::AppDirectory::path(), storageName))
{
}

MobileStorageManager::MobileStorageManager(const std::string& storageName, const std::filesystem::path& directory,
                                           std::shared_ptr<platform::ProtectedStore> protectedStore)
    : file_(directory / fileNameOf(storageName)), protected_(std::move(protectedStore))
{
    load();
}

void MobileStorageManager::load()
{
    tree_ = Value::object();
    if (size_t stale = platform::AtomicFile::removeStaleTemporaries(file_))
        LogUtil::debugLine("Removed " + std::to_string(stale) + " unfinished storage file(s)");
    std::vector<uint8_t> bytes;
    std::string error;
    auto status = platform::AtomicFile::read(file_, MAX_FILE_BYTES, bytes, error);
    if (status == platform::AtomicFile::ReadStatus::Missing)
        return;
    if (status == platform::AtomicFile::ReadStatus::Failed) {
        // Not damage: nothing was read. The file stays where it is, untouched.
        LogUtil::debugLine("Cannot open file: " + error);
        memoryOnly_ = true;
        loadError_ = error;
        restoreIdentity();
        report(PROBLEM_UNREADABLE, error);
        return;
    }
    Value decoded;
    try {
        decoded = platform::decodeAmf3(bytes.data(), bytes.size(), MAX_FILE_VALUES);
        if (!decoded.isObject())
            error = std::string("the stored value is ") + decoded.typeName() + ", not an object";
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!error.empty()) {
        LogUtil::debugLine("Cannot read from file: " + error);
        loadFailed_ = true;
        loadError_ = error;
        // The damaged file is kept for a closer look instead of being overwritten by the next flush.
        keptAside_ = platform::AtomicFile::keepAside(file_, ".corrupt");
        restoreIdentity();
        if (keptAside_.empty()) {
            // It could not be moved: leave it for a closer look rather than write over it.
            memoryOnly_ = true;
            report(PROBLEM_UNREADABLE, error);
        } else {
            report(identityRestored_ ? PROBLEM_RESTORED : PROBLEM_KEPT_ASIDE,
                   error + " (kept as " + keptAside_.filename().string() + ")");
        }
        return;
    }
    tree_ = decoded;

    Value users = tree_.get("users");
    if (!users.isObject() || !protected_)
        return;
    for (const auto& account : users.keys()) {
        // A record of its own for each account: a file whose record is also reachable from another
        // key (or another account) must not carry one account's secrets over to the other.
        Value record = users.get(account).clone();
        if (!record.isObject())
            continue;
        users.set(account, record);
        for (const char* key : PROTECTED_KEYS) {
            if (auto v = protected_->get(account, key)) {
                record.set(key, *v);
                secrets_[{account, key}] = *v;
            }
        }
    }
}

void MobileStorageManager::restoreIdentity()
{
    if (!protected_)
        return;
    const auto account = protected_->get(DEVICE_ENTRY, ACTIVE_ACCOUNT_KEY);
    if (!account || account->empty())
        return;
    Value record = Value::object();
    for (const char* key : PROTECTED_KEYS) {
        if (auto v = protected_->get(*account, key)) {
            record.set(key, *v);
            secrets_[{*account, key}] = *v;
        }
    }
    Value users = Value::object();
    users.set(*account, record);
    tree_.set("activeUser", *account);
    tree_.set("users", users);
    secrets_[{DEVICE_ENTRY, ACTIVE_ACCOUNT_KEY}] = *account;
    identityRestored_ = true;
    LogUtil::debugLine("The active account came back from the protected store");
}

void MobileStorageManager::storeSecrets()
{
    if (!protected_)
        return;
    Value users = tree_.get("users");
    std::map<std::pair<std::string, std::string>, std::string> now;
    if (users.isObject()) {
        for (const auto& account : users.keys()) {
            Value record = users.get(account);
            if (!record.isObject())
                continue;
            for (const char* key : PROTECTED_KEYS) {
                Value v = record.get(key);
                if (!v.isNullish())
                    now[{account, key}] = v.toString();
            }
        }
    }
    // The device's active account, once it is a real one: an unidentified device has nobody to keep.
    const Value active = tree_.get("activeUser");
    if (active.isString() && !active.toString().empty() && active.toString() != UNIDENTIFIED_ACCOUNT())
        now[{DEVICE_ENTRY, ACTIVE_ACCOUNT_KEY}] = active.toString();
    for (auto& [k, v] : now) {
        auto it = secrets_.find(k);
        if (it != secrets_.end() && it->second == v)
            continue;
        if (protected_->set(k.first, k.second, v))
            secrets_[k] = v;
    }
}

void MobileStorageManager::removeAbsentSecrets()
{
    if (!protected_)
        return;
    Value users = tree_.get("users");
    auto present = [&](const std::pair<std::string, std::string>& k) {
        // The device's active account is replaced by the next one, never deleted.
        if (k.first == DEVICE_ENTRY)
            return true;
        Value record = users.isObject() ? users.get(k.first) : Value();
        return record.isObject() && !record.get(k.second).isNullish();
    };
    // A secret that has become absent is deleted from the store as well, once the file no
    // longer names it.
    for (auto it = secrets_.begin(); it != secrets_.end();) {
        if (!present(it->first) && protected_->remove(it->first.first, it->first.second))
            it = secrets_.erase(it);
        else
            ++it;
    }
}

Value MobileStorageManager::withoutSecrets()
{
    // Stripped from a deep copy: a record shared with another key is the same copied object there,
    // so no path through the tree still reaches a secret.
    Value root = tree_.clone();
    Value users = root.get("users");
    if (users.isObject())
        for (const auto& [account, record] : users.objectData().fields)
            for (const char* key : PROTECTED_KEYS)
                Value(record).remove(key); // a handle on the same copied object
    return root;
}

void MobileStorageManager::setProblemHandler(ProblemHandler handler)
{
    problemHandler_ = std::move(handler);
    auto pending = std::move(pendingProblems_);
    pendingProblems_.clear();
    for (const auto& [problem, detail] : pending)
        report(problem, detail);
}

void MobileStorageManager::report(const std::string& problem, const std::string& detail)
{
    if (!problemHandler_) {
        pendingProblems_.emplace_back(problem, detail);
        return;
    }
    problemHandler_(problem, detail);
}

void MobileStorageManager::flushData()
{
    if (isFlushingSuspended())
        return;
    data();
    if (memoryOnly_) {
        writeError_ = "the storage file could not be read at start; it is not written over";
        return;
    }
    try {
        storeSecrets();
        platform::Bytes bytes = platform::encodeAmf3(withoutSecrets());
        writeError_ = platform::AtomicFile::write(file_, bytes.data(), bytes.size(), 0600);
        if (writeError_.empty())
            removeAbsentSecrets();
    } catch (const std::exception& e) {
        writeError_ = e.what();
    }
    if (writeError_.empty()) {
        failedSaves_ = 0;
        return;
    }
    LogUtil::debugLine("Cannot write to file: " + writeError_);
    if (++failedSaves_ >= SAVE_FAILURES_REPORTED && !saveFailureReported_) {
        saveFailureReported_ = true;
        report(PROBLEM_SAVE_FAILING, writeError_);
    }
}

} // namespace core
