/*
 * Runs HTTP requests without blocking, on one libcurl multi handle. start() checks and configures
 * a request and files it under an id; poll() moves the transfers on, collects the finished ones
 * and passes each to finish(), which classifies the result and calls the handler. transfers_ owns
 * the requests by id, and byEasy_ leads from a curl handle back to that id. Requests made while
 * the network is unreachable, and deferred functions, wait in containers of their own, which
 * poll() empties before it turns to the transfers.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace platform {

// State that must outlive the transfer. libcurl keeps plain pointers to the post body, the header
// list and this object, so it lives on the heap at a fixed address and is not changed while in
// flight, apart from the reply and overCap.
struct HttpClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpRequest request;
    Handler handler;
    HttpResponse response;
    bool overCap = false;
};

namespace {

void globalInit()
{
    // libcurl's global setup must run once per process, however many clients are built.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool startsWithNoCase(const std::string& s, const char* prefix)
{
    size_t n = std::char_traits<char>::length(prefix);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    return true;
}

// Not owned: whoever sets it must keep the client alive until it is replaced or reset to null.
HttpClient* sharedOverride = nullptr;

} // namespace

HttpClient::HttpClient()
{
    globalInit();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient()
{
    // Requests still open are dropped without calling their handlers. Each easy handle leaves the
    // multi handle before either is cleaned up.
    for (auto& [id, t] : transfers_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
        curl_easy_cleanup(t->easy);
        curl_slist_free_all(t->headers);
    }
    transfers_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

bool HttpClient::isAllowedUrl(const std::string& url)
{
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

HttpClient::RequestId HttpClient::start(HttpRequest request, Handler handler, std::string* startError)
{
    auto fail = [&](const std::string& why) -> RequestId {
        if (startError)
            *startError = why;
        // Ids start at 1, so 0 cannot be mistaken for a request.
        return 0;
    };
    if (!isAllowedUrl(request.url))
        return fail("only http and https addresses are allowed");
    if (request.method != "GET" && request.method != "POST")
        return fail("unsupported method " + request.method);

    // Asked after the URL and method checks, so a malformed request still fails at once, even
    // without a network.
    if (reachable_ && !reachable_()) {
        const RequestId id = nextId_++;
        unreachable_.emplace(id, std::move(handler));
        return id;
    }

    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!t->easy)
        return fail("cannot create a transfer");
    t->request = std::move(request);
    t->handler = std::move(handler);
    CURL* e = t->easy;
    const HttpRequest& r = t->request;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // A redirect is not followed; the handler gets the 3xx status, for which ok() is false.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for time-outs, since those affect the whole process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // For libcurl, 0 means its default connect time-out here and no limit at all for the total
    // below, so values under 1 are raised to 1 ms.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, r.connectTimeoutMs));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, r.totalTimeoutMs));
    // Stops a reply early when the server announces its size; writeBody enforces the cap when it
    // does not.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxReplyBytes));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    if (r.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // The explicit size lets a body contain zero bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        // libcurl does not copy this buffer, so it must point into t->request, not into the
        // moved-from parameter.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
        if (!r.contentType.empty())
            t->headers = curl_slist_append(t->headers, ("Content-Type: " + r.contentType).c_str());
        // No "Expect: 100-continue" round trip for large bodies.
        t->headers = curl_slist_append(t->headers, "Expect:");
    }
    for (auto& [k, v] : r.headers)
        t->headers = curl_slist_append(t->headers, (k + ": " + v).c_str());
    if (t->headers)
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
        curl_slist_free_all(t->headers);
        curl_easy_cleanup(e);
        return fail("cannot start the transfer");
    }
    RequestId id = nextId_++;
    byEasy_[e] = id;
    // Moving the unique_ptr leaves the Transfer where it is, so the pointers given to libcurl stay
    // valid.
    transfers_[id] = std::move(t);
    return id;
}

size_t HttpClient::writeBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<HttpClient::Transfer*>(user);
    size_t n = size * count;
    // With a cap of 100 and 90 bytes held, a chunk of 10 still fits, while one of 11 ends the
    // transfer.
    if (t->response.body.size() + n > t->request.maxReplyBytes) {
        t->overCap = true;
        return 0; // aborts the transfer
    }
    t->response.body.append(data, n);
    return n;
}

// Drops the request without calling its handler. Unknown, finished or already cancelled ids, and
// 0, have no effect.
void HttpClient::cancel(RequestId id)
{
    unreachable_.erase(id);
    auto it = transfers_.find(id);
    if (it == transfers_.end())
        return;
    Transfer* t = it->second.get();
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    byEasy_.erase(t->easy);
    curl_easy_cleanup(t->easy);
    curl_slist_free_all(t->headers);
    transfers_.erase(it);
}

void HttpClient::finish(RequestId id, int code)
{
    auto it = transfers_.find(id);
    if (it == transfers_.end())
        return;
    // Taken out of both maps before the handler runs, so a handler that cancels its own id finds
    // nothing and cannot free the transfer in use.
    std::unique_ptr<Transfer> t = std::move(it->second);
    transfers_.erase(it);
    byEasy_.erase(t->easy);
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);

    HttpResponse& res = t->response;
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    res.status = status;
    auto c = static_cast<CURLcode>(code);
    // Checked first: the abort from writeBody reaches us as a write error, which would otherwise
    // count as Transport.
    if (t->overCap || c == CURLE_FILESIZE_EXCEEDED) {
        res.error = HttpResponse::Error::TooLarge;
        res.errorText = "reply over the size limit";
    } else if (c == CURLE_OPERATION_TIMEDOUT) {
        res.error = HttpResponse::Error::Timeout;
        res.errorText = curl_easy_strerror(c);
    } else if (c == CURLE_COULDNT_CONNECT || c == CURLE_COULDNT_RESOLVE_HOST || c == CURLE_COULDNT_RESOLVE_PROXY) {
        res.error = HttpResponse::Error::Connect;
        res.errorText = curl_easy_strerror(c);
    } else if (c != CURLE_OK) {
        res.error = HttpResponse::Error::Transport;
        res.errorText = curl_easy_strerror(c);
    }
    // A partial body is not handed out. An HTTP status such as 404 is no transport error and keeps
    // its body.
    if (!res.transportOk())
        res.body.clear();
    curl_easy_cleanup(t->easy);
    curl_slist_free_all(t->headers);
    t->easy = nullptr;
    t->headers = nullptr;
    if (t->handler)
        t->handler(res);
}

void HttpClient::defer(std::function<void()> fn)
{
    deferred_.push_back(std::move(fn));
}

void HttpClient::poll()
{
    // One at a time: a handler may cancel another, and what it starts fails at the next poll.
    for (const RequestId upto = nextId_; !unreachable_.empty() && unreachable_.begin()->first < upto;) {
        // Removed before its handler runs, so the handler can change the map freely.
        auto failed = unreachable_.extract(unreachable_.begin());
        HttpResponse res;
        res.error = HttpResponse::Error::Connect;
        res.errorText = "the network is unreachable";
        if (failed.mapped())
            failed.mapped()(res);
    }
    if (!deferred_.empty()) {
        // Moved to a local list, so a function deferred by one of these waits for the next poll
        // instead of growing the list being walked.
        auto now = std::move(deferred_);
        deferred_.clear();
        for (auto& fn : now)
            fn();
    }
    auto* m = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(m, &running);
    // Collect first: handlers may start or cancel requests, which changes the multi handle.
    std::vector<std::pair<RequestId, int>> done;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        // Results are kept by id because ids are not reused, while a new curl handle may get the
        // address of a freed one.
        auto it = byEasy_.find(msg->easy_handle);
        if (it != byEasy_.end())
            done.emplace_back(it->second, static_cast<int>(msg->data.result));
    }
    for (auto& [id, code] : done)
        finish(id, code);
}

void HttpClient::waitAndPoll(int timeoutMs)
{
    wait(timeoutMs);
    poll();
}

void HttpClient::wait(int timeoutMs)
{
    // Returns at once when work is already waiting for poll(), or when no transfer could wake it.
    if (!transfers_.empty() && deferred_.empty() && unreachable_.empty()) {
        int numfds = 0;
        curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, timeoutMs, &numfds);
    }
}

HttpClient& HttpClient::shared()
{
    if (sharedOverride)
        return *sharedOverride;
    static HttpClient client;
    return client;
}

void HttpClient::setShared(HttpClient* client)
{
    sharedOverride = client;
}

} // namespace platform
