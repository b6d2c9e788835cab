#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

struct HttpRequest {
    std::string url;
    std::string method = "GET"; // "GET" or "POST"
    std::string body;
    std::string contentType;    // sent with a POST
    std::vector<std::pair<std::string, std::string>> headers;
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    size_t maxReplyBytes = 32u << 20;
};

struct HttpResponse {
    enum class Error { None, Connect, Timeout, TooLarge, Transport };
    Error error = Error::None;
    std::string errorText; // for debug lines; never holds the request body
    long status = 0;       // HTTP status when a reply arrived
    std::string body;

    bool transportOk() const { return error == Error::None; }
    bool ok() const { return transportOk() && status >= 200 && status < 300; }
};

// HTTP over libcurl's multi interface on the calling thread: requests start at once and their
// handlers run from poll(), which the frame loop calls every frame. Only http and https are
// accepted, certificates are checked, replies are capped in size and every request has a connect
// and a total time-out.
class HttpClient {
public:
    using RequestId = uint64_t;
    using Handler = std::function<void(const HttpResponse&)>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Returns 0 and fills startError (when given) when the request cannot start; the handler is
    // then never called. Otherwise the handler runs exactly once from a later poll(), unless the
    // request is cancelled.
    RequestId start(HttpRequest request, Handler handler, std::string* startError = nullptr);
    void cancel(RequestId id);
    // Runs fn from the next poll(), for outcomes that must not arrive before the caller returns.
    void defer(std::function<void()> fn);
    // Drives transfers and runs the handlers of finished requests; never blocks.
    void poll();
    // Waits up to timeoutMs for socket activity (idle frames and tests), then polls.
    void waitAndPoll(int timeoutMs);
    // The wait alone: a caller that times its own frames polls after it.
    void wait(int timeoutMs);
    size_t activeCount() const { return transfers_.size() + deferred_.size() + unreachable_.size(); }
    // The device's network: while it answers false a request starts, but nothing leaves, and its
    // handler gets a connection failure from the next poll(), as on a device without a network.
    // Empty: always reachable.
    void setReachability(std::function<bool()> reachable) { reachable_ = std::move(reachable); }

    static bool isAllowedUrl(const std::string& url);

    // The client the frame loop polls; a test may put its own in place (null restores the default).
    static HttpClient& shared();
    static void setShared(HttpClient* client);

private:
    struct Transfer;
    void* multi_ = nullptr;
    std::unordered_map<RequestId, std::unique_ptr<Transfer>> transfers_;
    std::unordered_map<void*, RequestId> byEasy_;
    RequestId nextId_ = 1;
    std::vector<std::function<void()>> deferred_;
    std::function<bool()> reachable_;
    // Requests started without a network whose failure has not been handed out yet, in order.
    std::map<RequestId, Handler> unreachable_;

    void finish(RequestId id, int curlCode);
    static size_t writeBody(char* data, size_t size, size_t count, void* user);
};

} // namespace platform
