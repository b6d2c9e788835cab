#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

namespace devserver {

// The server's routes: httplib's request parser, router and reply writer, handed one whole
// request at a time by the front.
class HttpRoutes : public httplib::Server {
public:
    // Answers the one request strm holds; false when the connection must close after it.
    // lastOnConnection asks the client to close; clientCloses tells that the client asked so.
    bool answer(httplib::Stream& strm, bool lastOnConnection, bool& clientCloses)
    {
        return process_request(strm, lastOnConnection, clientCloses, nullptr);
    }
    // Streamed replies are written while the server is open (a socket other than -1).
    void setOpen(int socket) { svr_sock_ = socket; }
};

// The front before the routes: one thread reads every connection's request whole before a worker
// sees it, so a slow or silent client costs a socket, never a worker. A request must arrive whole
// within the request deadline of its first byte (of the connection, on a new one) however it
// trickles, a kept-alive connection closes after KEEP_ALIVE_IDLE without a new request, and one
// client address holds at most MAX_PER_ADDRESS connections at a time.
class HttpFront {
public:
    static constexpr size_t WORKERS = 16;
    static constexpr size_t MAX_CONNECTIONS = 512;
    static constexpr size_t MAX_PER_ADDRESS = 128;
    static constexpr std::chrono::milliseconds REQUEST_DEADLINE{2000};
    static constexpr std::chrono::milliseconds KEEP_ALIVE_IDLE{1000};
    // The whole reply must be taken by the client within this.
    static constexpr std::chrono::milliseconds REPLY_DEADLINE{5000};
    static constexpr size_t MAX_HEAD_BYTES = 64u << 10;
    static constexpr int KEEP_ALIVE_MAX = 100;

    // What the first bytes of a connection tell of the request at their start.
    struct Scan {
        enum class State { Incomplete, Complete, Bad };
        State state = State::Incomplete;
        size_t length = 0;           // head and body, once complete
        int status = 0;              // the refusal's HTTP status when bad
        bool expectContinue = false; // the head is in, the body is to come and the client waits
    };
    // Finds where the request that starts bytes ends: the head up to its empty line and a body of
    // its Content-Length. A body of another framing, a length past maxBodyBytes or a head past
    // MAX_HEAD_BYTES is refused.
    static Scan scanRequest(std::string_view bytes, size_t maxBodyBytes);

    // Answers the requests bytes holds, one after another as one connection would carry them,
    // and returns every reply's bytes; what is left incomplete is not answered.
    static std::string answerAll(HttpRoutes& routes, std::string_view bytes, size_t maxBodyBytes);

    HttpFront(HttpRoutes& routes, size_t maxBodyBytes, std::chrono::milliseconds requestDeadline = REQUEST_DEADLINE);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Serves https with this certificate chain and key; an error text, empty when fine.
    std::string useTls(const std::string& certFile, const std::string& keyFile);
    // Binds host:port (0: a free port); the port, or -1.
    int bind(const std::string& host, int port);
    // Serves until stop(); bind() must have succeeded.
    void run();
    void stop();

private:
    struct Connection;
    using Clock = std::chrono::steady_clock;

    HttpRoutes& routes_;
    size_t maxBody_;
    std::chrono::milliseconds deadline_;
    SSL_CTX* tls_ = nullptr;
    int listen_ = -1;
    int epoll_ = -1;
    int wake_ = -1;
    bool stopping_ = false; // under mutex_

    // The loop thread's own: every open connection and how many each address holds.
    std::unordered_map<int, std::unique_ptr<Connection>> connections_;
    std::map<std::string, size_t> perAddress_;

    std::mutex mutex_;
    std::condition_variable work_;
    std::deque<Connection*> ready_;    // whole requests waiting for a worker
    std::vector<Connection*> answered_; // back from the workers
    std::vector<std::thread> workers_;

    void accept();
    void onEvents(Connection& c, uint32_t events);
    void dispatch(Connection& c);
    void takeBack();
    void expire();
    int msToNextDeadline() const;
    void watch(Connection& c, bool add);
    void close(Connection& c);
    void refuse(Connection& c, int status);
    void workLoop();
    void serve(Connection& c);
};

} // namespace devserver
