/*
 * Keeps one tree of values and reads or writes it by key, creating missing parts on the way.
 * Setters for stored keys take the root from data(), change it and call the virtual flushData, so
 * an override decides how the tree is written out. Changes made through the returned root reach
 * the tree itself, which is why no method puts it back.
 */
#include "core/managers/StorageManager.h"

namespace core {

using platform::Value;

StorageManager::StorageManager() : tree_(Value::object()) {}

Value StorageManager::data()
{
    if (!tree_.isObject())
        tree_ = Value::object();
    return tree_;
}

void StorageManager::setFlushingSuspended(bool suspended)
{
    suspended_ = suspended;
    // The flag is set first, so an override that checks it does not skip this flush.
    if (!suspended_)
        flushData();
}

std::string StorageManager::activeUser()
{
    Value root = data();
    Value id = root.get("activeUser");
    if (!id.isString() || id.asString().empty()) {
        root.set("activeUser", unidentifiedAccount_);
        flushData();
        return unidentifiedAccount_;
    }
    return id.asString();
}

void StorageManager::setActiveUser(const std::string& id)
{
    Value root = data();
    Value current = root.get("activeUser");
    if (current.isString() && current.asString() == id)
        return;
    root.set("activeUser", id);
    flushData();
}

Value StorageManager::getUserData()
{
    Value root = data();
    Value users = root.get("users");
    if (!users.isObject()) {
        users = Value::object();
        root.set("users", users);
        flushData();
    }
    // activeUser() may itself store the default account and flush. Starting from an empty tree,
    // one call therefore flushes three times: for users, for activeUser and for the new record.
    std::string id = activeUser();
    Value record = users.get(id);
    if (!record.isObject()) {
        record = Value::object();
        users.set(id, record);
        flushData();
    }
    return record;
}

int32_t StorageManager::soDataRev()
{
    Value rev = data().get("dataRev");
    return rev.isNumber() ? rev.toInt32() : 0;
}

void StorageManager::setSoDataRev(int32_t rev)
{
    Value root = data();
    Value current = root.get("dataRev");
    // A missing key fails isNumber, so a first revision of 0 is still stored, though soDataRev()
    // reports 0 either way.
    if (current.isNumber() && current.toNumber() == rev)
        return;
    root.set("dataRev", rev);
    flushData();
}

Value StorageManager::soGameData()
{
    return data().get("gameData");
}

void StorageManager::setSoGameData(const Value& gameData)
{
    Value root = data();
    if (root.has("gameData") && root.get("gameData").identical(gameData))
        return;
    root.set("gameData", gameData);
    flushData();
}

Value StorageManager::soGateways()
{
    return data().get("gateways");
}

void StorageManager::setSoGateways(const Value& gateways)
{
    data().set("gateways", gateways);
    flushData();
}

} // namespace core
