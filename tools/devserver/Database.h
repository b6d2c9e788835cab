#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace devserver {

struct UserRow {
    std::string id;
    std::string servicesHash;
    std::string locale = "en";
    nlohmann::json state = nlohmann::json::object(); // userData, helpers, lives, profile
};

// The server's state in SQLite. Every statement is prepared with bound parameters; the handle is
// shared by the server's worker threads under one lock.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    std::string open(const std::string& path);

    // Runs work as one transaction with the handle's lock held throughout, so a read, change and
    // write of a player inside it meets no other writer; nested calls join the outer one. An
    // exception rolls everything back and goes on to the caller.
    void transaction(const std::function<void()>& work);

    std::optional<UserRow> user(const std::string& id);
    void saveUser(const UserRow& row);
    // Issues the next guest id; only ids issued here log in as guests.
    std::string newGuestId();
    bool isGuest(const std::string& id);

    void addCall(const std::string& userId, const std::string& service, const std::string& method,
                 const nlohmann::json& params);
    nlohmann::json calls(const std::string& userId);
    void addPost(const std::string& path, const std::string& userId, const nlohmann::json& form);
    nlohmann::json posts(const std::string& path);
    // Books one statistic; false when one with the same non-empty event id was booked before.
    bool bookStat(const std::string& userId, const std::string& eventId, const std::string& type,
                  const nlohmann::json& data);
    // The statistics booked for a player, in order: {type, data}.
    nlohmann::json stats(const std::string& userId);
    void reset();

private:
    sqlite3* db_ = nullptr;
    std::recursive_mutex mutex_;
    int transactionDepth_ = 0;

    void exec(const std::string& sql, const std::vector<std::string>& params);
    std::vector<std::vector<std::string>> query(const std::string& sql, const std::vector<std::string>& params);
};

} // namespace devserver
