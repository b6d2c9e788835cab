#pragma once

#include "platform/value/Value.h"

#include <cstdint>
#include <string>

namespace core {

// Owner of the tree of everything kept between runs: the active account, one record per account,
// the cached game data and the last game servers. Writers change their keys in the tree and call
// flushData; this base keeps the tree in memory only.
class StorageManager {
public:
    StorageManager();
    virtual ~StorageManager() = default;

    virtual platform::Value data();
    virtual void flushData() {}

    // While true, flushData writes nothing; setting it to false writes the tree at once.
    bool isFlushingSuspended() const { return suspended_; }
    void setFlushingSuspended(bool suspended);

    // The active account's record, created empty (and flushed) when missing.
    platform::Value getUserData();
    platform::Value userData() { return getUserData(); }

    // The account that is active before any login ("unidentified" unless the app names another).
    const std::string& UNIDENTIFIED_ACCOUNT() const { return unidentifiedAccount_; }
    void setUnidentifiedAccount(std::string id) { unidentifiedAccount_ = std::move(id); }

    std::string activeUser();
    void setActiveUser(const std::string& id);

    int32_t soDataRev();
    void setSoDataRev(int32_t rev);
    platform::Value soGameData();
    void setSoGameData(const platform::Value& gameData);
    platform::Value soGateways();
    void setSoGateways(const platform::Value& gateways);

protected:
    platform::Value tree_;

private:
    bool suspended_ = false;
    std::string unidentifiedAccount_ = "unidentified";
};

} // namespace core
