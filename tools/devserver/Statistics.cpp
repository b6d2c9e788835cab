/*
 * Records each /stats post as it came, books its items, and then either answers or breaks off the
 * reply. book checks the shape of the whole post before writing, while single malformed items are
 * merely skipped. Telling new statistics from repeated ones is left to bookStat, whose true result
 * is what gets counted. dropReplies_ is shared between the admin route and concurrent posts, hence
 * atomic.
 */
#include "devserver/Statistics.h"

#include <httplib.h>

#include <algorithm>

namespace devserver {

using nlohmann::json;

namespace {

std::string textAt(const json& o, const char* key)
{
    const auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

int Statistics::book(const std::string& formData)
{
    const json outer = json::parse(formData, nullptr, false);
    if (!outer.is_object() || !outer.contains("data") || !outer["data"].is_array())
        return -1;
    // This first pass only checks and counts, so a bad category at the end rejects the post before
    // anything is booked.
    size_t seen = 0;
    for (const auto& category : outer["data"]) {
        if (!category.is_object() || !category.contains("items") || !category["items"].is_array())
            return -1;
        seen += category["items"].size();
    }
    // The limit covers all categories together: 3000 items in one and 2001 in another are refused.
    if (seen > MAX_ITEMS)
        return -1;
    int booked = 0;
    for (const auto& category : outer["data"])
        for (const auto& item : category["items"]) {
            if (!item.is_object() || !item.contains("data") || !item["data"].is_object())
                continue;
            const json& data = item["data"];
            std::string eventId = textAt(data, "eventId");
            // An overlong id is cleared rather than cut, since two different ids could become
            // equal when shortened. The item itself is still passed on.
            if (eventId.size() > MAX_EVENT_ID)
                eventId.clear();
            if (db_.bookStat(textAt(data, "uid"), eventId, textAt(item, "type"), data))
                ++booked;
        }
    return booked;
}

bool Statistics::takeDrop()
{
    int left = dropReplies_.load();
    // A failed exchange reloads left, so the loop retries with the current count. After success
    // left holds the count before the decrement: with one drop remaining and two posts at once,
    // one post sees 1 and drops, the other sees 0 and answers.
    while (left > 0 && !dropReplies_.compare_exchange_weak(left, left - 1)) {
    }
    return left > 0;
}

void Statistics::routes(httplib::Server& s)
{
    s.Post("/stats", [this](const httplib::Request& req, httplib::Response& res) {
        json form = json::object();
        for (const auto& [k, v] : req.params)
            form[k] = v;
        db_.addPost(req.path, "", form);
        // The game reads no answer: a post of another form is recorded and books nothing.
        if (req.has_param("data"))
            book(req.get_param_value("data"));
        // Booking is already done at this point. The reply announces 64 bytes and the provider
        // then fails without sending any, so the client sees a broken answer.
        if (takeDrop()) {
            res.set_content_provider(64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        res.set_content(json{{"status", "ok"}}.dump(), "application/json");
    });
}

void Statistics::adminRoutes(httplib::Server& s)
{
    s.Post("/admin/stats", [this](const httplib::Request& req, httplib::Response& res) {
        // Text that is no number counts as 0 and switches dropping off. Without the parameter the
        // post only reports the count.
        if (req.has_param("dropReplies"))
            dropReplies_ = std::clamp(std::atoi(req.get_param_value("dropReplies").c_str()), 0, 1000);
        res.set_content(json{{"status", "ok"}, {"dropReplies", dropReplies_.load()}}.dump(), "application/json");
    });
    s.Get("/admin/stats", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string id = req.has_param("userId") ? req.get_param_value("userId") : std::string();
        res.set_content(db_.stats(id).dump(), "application/json");
    });
}

} // namespace devserver
