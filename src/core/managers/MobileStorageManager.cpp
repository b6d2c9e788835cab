#include "core/managers/MobileStorageManager.h"

#include "core/service/LogUtil.h"
#include "platform/storage/AppDirectory.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/FileProtectedStore.h"
#include "platform/value/Amf3.h"

namespace core {

using platform::Value;

const char* const MobileStorageManager::PROTECTED_KEYS[2] = {"password", "token"};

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
    std::vector<uint8_t> bytes;
    std::string error;
    auto status = platform::AtomicFile::read(file_, MAX_FILE_BYTES, bytes, error);
    if (status == platform::AtomicFile::ReadStatus::Missing)
        return;
    Value decoded;
    if (status == platform::AtomicFile::ReadStatus::Ok) {
        try {
            decoded = platform::decodeAmf3(bytes.data(), bytes.size(), MAX_FILE_VALUES);
            if (!decoded.isObject())
                error = std::string("the stored value is ") + decoded.typeName() + ", not an object";
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    if (!error.empty()) {
        LogUtil::debugLine("Cannot read from file: " + error);
        loadFailed_ = true;
        loadError_ = error;
        // The damaged file is kept for a closer look instead of being overwritten by the next flush.
        keptAside_ = platform::AtomicFile::keepAside(file_, ".corrupt");
        return;
    }
    tree_ = decoded;

    Value users = tree_.get("users");
    if (!users.isObject() || !protected_)
        return;
    for (const auto& account : users.keys()) {
        Value record = users.get(account);
        if (!record.isObject())
            continue;
        for (const char* key : PROTECTED_KEYS) {
            if (auto v = protected_->get(account, key)) {
                record.set(key, *v);
                secrets_[{account, key}] = *v;
            }
        }
    }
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
    for (auto& [k, v] : now) {
        auto it = secrets_.find(k);
        if (it != secrets_.end() && it->second == v)
            continue;
        if (protected_->set(k.first, k.second, v))
            secrets_[k] = v;
    }
    // A secret that has become absent is deleted from the store as well.
    for (auto it = secrets_.begin(); it != secrets_.end();) {
        if (!now.count(it->first) && protected_->remove(it->first.first, it->first.second))
            it = secrets_.erase(it);
        else
            ++it;
    }
}

Value MobileStorageManager::withoutSecrets()
{
    Value users = tree_.get("users");
    if (!users.isObject())
        return tree_;
    Value root = Value::object();
    for (const auto& [k, v] : tree_.objectData().fields) {
        if (k != "users") {
            root.set(k, v);
            continue;
        }
        Value copy = Value::object();
        for (const auto& [account, record] : users.objectData().fields) {
            if (!record.isObject()) {
                copy.set(account, record);
                continue;
            }
            Value r = Value::object();
            for (const auto& [field, value] : record.objectData().fields)
                if (field != PROTECTED_KEYS[0] && field != PROTECTED_KEYS[1])
                    r.set(field, value);
            copy.set(account, r);
        }
        root.set(k, copy);
    }
    return root;
}

void MobileStorageManager::flushData()
{
    if (isFlushingSuspended())
        return;
    data();
    try {
        storeSecrets();
        platform::Bytes bytes = platform::encodeAmf3(withoutSecrets());
        writeError_ = platform::AtomicFile::write(file_, bytes.data(), bytes.size(), 0600);
    } catch (const std::exception& e) {
        writeError_ = e.what();
    }
    if (!writeError_.empty())
        LogUtil::debugLine("Cannot write to file: " + writeError_);
}

} // namespace core
