#pragma once

#include "devserver/Database.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <string>

namespace httplib {
class Server;
}

namespace devserver {

// The statistics endpoint, "POST /stats": each post is recorded as it came (/admin/posts), and
// each statistic in it is booked once. The game keeps a statistic until its post is answered, so
// a post whose answer was lost goes again; an item whose "eventId" was booked before is not
// booked a second time. "GET /admin/stats?userId=" lists what was booked for a player;
// "POST /admin/stats" with dropReplies=N books the next N posts and closes their connections
// before the answer, as when the game stops in the middle of a post.
class Statistics {
public:
    static constexpr size_t MAX_ITEMS = 5000;
    static constexpr size_t MAX_EVENT_ID = 128;

    explicit Statistics(Database& db) : db_(db) {}

    void routes(httplib::Server& server);
    // The test controls: /admin/stats.
    void adminRoutes(httplib::Server& server);
    // Books the statistics of one post's "data" form value ({"data": [{category, items}, ...]});
    // returns how many were new, or -1 when the value is not of that form (nothing booked).
    int book(const std::string& formData);
    void reset() { dropReplies_ = 0; }

private:
    Database& db_;
    std::atomic<int> dropReplies_{0};

    // Counts one dropped answer down; true when this post's answer is to be dropped.
    bool takeDrop();
};

} // namespace devserver
