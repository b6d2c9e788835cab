/*
 * Stores players, guests, recorded calls and posts, and statistics in one SQLite database. The
 * public methods reach it through exec and query, which take the handle's lock for each statement
 * and throw when SQLite reports an error. Methods that read and then write take the same lock
 * around the whole sequence, which works because the mutex is recursive. open must come first, and
 * it reports failure as text instead of throwing. JSON values are stored as text and parsed again
 * on reading.
 */
#include "devserver/Database.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace devserver {

Database::~Database()
{
    if (db_)
        sqlite3_close(db_);
}

std::string Database::open(const std::string& path)
{
    // Owner-only from its first byte: it holds every player's services password. SQLite gives
    // its journal files the database file's permissions.
    if (path != ":memory:" && !path.empty()) {
        // The 0600 mode applies only when this call creates the file, so the fchmod after it sets
        // the same mode on a file that already existed.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return "cannot create " + path + ": " + std::strerror(errno);
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    // SQLite normally hands back a handle even when opening fails; the message is read from it,
    // and the destructor closes it.
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK)
        return sqlite3_errmsg(db_);
    sqlite3_busy_timeout(db_, 2000);
    try {
        exec("PRAGMA journal_mode=WAL", {});
        exec("CREATE TABLE IF NOT EXISTS users (id TEXT PRIMARY KEY, services_hash TEXT NOT NULL, "
             "locale TEXT NOT NULL, state TEXT NOT NULL)",
             {});
        exec("CREATE TABLE IF NOT EXISTS calls (seq INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT, "
             "service TEXT, method TEXT, params TEXT)",
             {});
        exec("CREATE TABLE IF NOT EXISTS posts (seq INTEGER PRIMARY KEY AUTOINCREMENT, path TEXT, user_id TEXT, "
             "form TEXT)",
             {});
        exec("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT)", {});
        exec("CREATE TABLE IF NOT EXISTS guests (id TEXT PRIMARY KEY)", {});
        // event_id may be NULL, and SQLite treats NULLs as distinct under UNIQUE, so statistics
        // without an event id never collide.
        exec("CREATE TABLE IF NOT EXISTS stats (seq INTEGER PRIMARY KEY AUTOINCREMENT, event_id TEXT UNIQUE, "
             "user_id TEXT, type TEXT, data TEXT)",
             {});
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

void Database::transaction(const std::function<void()>& work)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Only the thread that holds the recursive lock can see a depth above 0, so this is a nested
    // call. It must not send BEGIN again, since SQLite refuses a transaction inside a transaction.
    if (transactionDepth_ > 0) {
        work();
        return;
    }
    // IMMEDIATE takes the write lock at the start, so a read inside work cannot be overtaken by
    // another connection's write before its own. The depth goes up only after this succeeds, so a
    // failed BEGIN leaves it at 0.
    exec("BEGIN IMMEDIATE", {});
    ++transactionDepth_;
    try {
        work();
    } catch (...) {
        --transactionDepth_;
        exec("ROLLBACK", {});
        throw;
    }
    --transactionDepth_;
    exec("COMMIT", {});
}

void Database::exec(const std::string& sql, const std::vector<std::string>& params)
{
    query(sql, params);
}

std::vector<std::vector<std::string>> Database::query(const std::string& sql, const std::vector<std::string>& params)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db_));
    // SQLite numbers parameters from 1, so params[0] fills ?1. SQLITE_TRANSIENT makes SQLite take
    // its own copy of the text.
    for (size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(st, static_cast<int>(i + 1), params[i].c_str(), static_cast<int>(params[i].size()),
                          SQLITE_TRANSIENT);
    std::vector<std::vector<std::string>> rows;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<std::string> row;
        int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) {
            // A NULL column comes back as a null pointer and becomes an empty string, so callers
            // cannot tell the two apart.
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            row.emplace_back(text ? text : "");
        }
        rows.push_back(std::move(row));
    }
    // The message is copied before the statement is finalized and while the lock is held, so
    // another thread's statement cannot replace it.
    std::string err = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    if (!err.empty())
        throw std::runtime_error(err);
    return rows;
}

std::optional<UserRow> Database::user(const std::string& id)
{
    auto rows = query("SELECT id, services_hash, locale, state FROM users WHERE id = ?1", {id});
    if (rows.empty())
        return std::nullopt;
    UserRow u;
    u.id = rows[0][0];
    u.servicesHash = rows[0][1];
    u.locale = rows[0][2];
    // With exceptions off, unreadable text gives a discarded value, which is no object; the player
    // then gets an empty state instead of an error.
    u.state = nlohmann::json::parse(rows[0][3], nullptr, false);
    if (!u.state.is_object())
        u.state = nlohmann::json::object();
    return u;
}

// Replaces the whole row, state included. A caller that changes a stored player should read and
// save inside one transaction, or a change saved in between is lost.
void Database::saveUser(const UserRow& row)
{
    exec("INSERT INTO users (id, services_hash, locale, state) VALUES (?1, ?2, ?3, ?4) "
         "ON CONFLICT(id) DO UPDATE SET services_hash = excluded.services_hash, locale = excluded.locale, "
         "state = excluded.state",
         {row.id, row.servicesHash, row.locale, row.state.dump()});
}

std::string Database::newGuestId()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto rows = query("SELECT value FROM meta WHERE key = 'nextGuest'", {});
    // On an empty meta table the first guest gets 100001 and 100002 is stored for the next. The
    // lock above keeps two threads from reading the same number.
    long next = rows.empty() ? 100001 : std::stol(rows[0][0]);
    exec("INSERT INTO meta (key, value) VALUES ('nextGuest', ?1) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
         {std::to_string(next + 1)});
    exec("INSERT OR IGNORE INTO guests (id) VALUES (?1)", {std::to_string(next)});
    return std::to_string(next);
}

bool Database::isGuest(const std::string& id)
{
    return !query("SELECT id FROM guests WHERE id = ?1", {id}).empty();
}

void Database::addCall(const std::string& userId, const std::string& service, const std::string& method,
                       const nlohmann::json& params)
{
    exec("INSERT INTO calls (user_id, service, method, params) VALUES (?1, ?2, ?3, ?4)",
         {userId, service, method, params.dump()});
}

nlohmann::json Database::calls(const std::string& userId)
{
    auto rows = query("SELECT service, method, params FROM calls WHERE user_id = ?1 ORDER BY seq", {userId});
    nlohmann::json out = nlohmann::json::array();
    for (auto& r : rows)
        out.push_back({{"service", r[0]}, {"method", r[1]}, {"params", nlohmann::json::parse(r[2], nullptr, false)}});
    return out;
}

void Database::addPost(const std::string& path, const std::string& userId, const nlohmann::json& form)
{
    exec("INSERT INTO posts (path, user_id, form) VALUES (?1, ?2, ?3)", {path, userId, form.dump()});
}

nlohmann::json Database::posts(const std::string& path)
{
    auto rows = query("SELECT form FROM posts WHERE path = ?1 ORDER BY seq", {path});
    nlohmann::json out = nlohmann::json::array();
    for (auto& r : rows)
        out.push_back(nlohmann::json::parse(r[0], nullptr, false));
    return out;
}

bool Database::bookStat(const std::string& userId, const std::string& eventId, const std::string& type,
                        const nlohmann::json& data)
{
    // Held from the lookup to the insert, so two threads bringing the same event id cannot both
    // find it missing.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (eventId.empty()) {
        exec("INSERT INTO stats (user_id, type, data) VALUES (?1, ?2, ?3)", {userId, type, data.dump()});
        return true;
    }
    if (!query("SELECT seq FROM stats WHERE event_id = ?1", {eventId}).empty())
        return false;
    exec("INSERT INTO stats (event_id, user_id, type, data) VALUES (?1, ?2, ?3, ?4)", {eventId, userId, type, data.dump()});
    return true;
}

nlohmann::json Database::stats(const std::string& userId)
{
    auto rows = query("SELECT type, data FROM stats WHERE user_id = ?1 ORDER BY seq", {userId});
    nlohmann::json out = nlohmann::json::array();
    for (auto& r : rows)
        out.push_back({{"type", r[0]}, {"data", nlohmann::json::parse(r[1], nullptr, false)}});
    return out;
}

void Database::reset()
{
    exec("DELETE FROM users", {});
    exec("DELETE FROM calls", {});
    exec("DELETE FROM posts", {});
    // Dropping the stored counter makes guest ids start at 100001 again, which fits with the
    // guests table being emptied too.
    exec("DELETE FROM meta", {});
    exec("DELETE FROM guests", {});
    exec("DELETE FROM stats", {});
}

} // namespace devserver
