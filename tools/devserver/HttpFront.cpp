/*
 * Serves HTTP connections with one epoll loop and a fixed set of worker threads. The loop accepts
 * sockets and gathers bytes until scanRequest() finds a whole request; a worker then runs the
 * routes on it, writes the reply and hands the connection back through answered_ and the wake_
 * eventfd. The loop or one worker holds a connection at a time, marked by busy, so its fields need
 * no lock; mutex_ guards the two queues and stopping_. useTls() and a successful bind() belong
 * before run().
 */
#include "devserver/HttpFront.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devserver {

namespace {

using Clock = std::chrono::steady_clock;

// Compares without regard to case, as header names require. tolower() is undefined for negative
// values, hence the casts to unsigned char.
bool sameWord(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A decimal length; nothing for anything else (a sign, a space inside, too many digits).
std::optional<size_t> lengthOf(std::string_view s)
{
    // Fifteen digits stay below 10^15, so the sum below cannot overflow a 64-bit size_t.
    if (s.empty() || s.size() > 15)
        return std::nullopt;
    size_t n = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9')
            return std::nullopt;
        n = n * 10 + static_cast<size_t>(ch - '0');
    }
    return n;
}

// A status not listed gets the text of 503, the one other status the front sends.
std::string statusLine(int status)
{
    const char* text = status == 100   ? "Continue"
                       : status == 400 ? "Bad Request"
                       : status == 411 ? "Length Required"
                       : status == 413 ? "Payload Too Large"
                       : status == 431 ? "Request Header Fields Too Large"
                                       : "Service Unavailable";
    return "HTTP/1.1 " + std::to_string(status) + " " + text + "\r\n";
}

// A reply the front makes itself, before any route has seen the request.
std::string refusal(int status)
{
    return statusLine(status) + "Content-Length: 0\r\nConnection: close\r\n\r\n";
}

// One request held in memory for the routes; the reply goes to write, which may refuse.
class RequestStream : public httplib::Stream {
public:
    using Writer = std::function<bool(const char*, size_t)>;

    // The request is a view and is not copied, so its bytes must stay in place until the routes
    // are done with the stream.
    RequestStream(std::string_view request, int socket, std::string peer, int peerPort, std::string local,
                  int localPort, Writer write)
        : request_(request), socket_(socket), peer_(std::move(peer)), peerPort_(peerPort), local_(std::move(local)),
          localPort_(localPort), write_(std::move(write))
    {
    }

    // The whole request is in memory, so a read never has to wait.
    bool is_readable() const override { return true; }
    bool is_writable() const override { return !failed_; }
    ssize_t read(char* ptr, size_t size) override
    {
        // At the end of the request this gives 0, which reads as the end of the stream, so the
        // routes cannot run on into the next request in the buffer.
        const size_t n = std::min(size, request_.size() - read_);
        std::memcpy(ptr, request_.data() + read_, n);
        read_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override
    {
        // The first failure sticks: later pieces of the reply are refused without another try, and
        // the owner learns of it through failed().
        if (failed_ || !write_(ptr, size)) {
            failed_ = true;
            return -1;
        }
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        ip = peer_;
        port = peerPort_;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        ip = local_;
        port = localPort_;
    }
    socket_t socket() const override { return socket_; }
    bool failed() const { return failed_; }

private:
    std::string_view request_;
    size_t read_ = 0;
    int socket_;
    std::string peer_;
    int peerPort_;
    std::string local_;
    int localPort_;
    Writer write_;
    bool failed_ = false;
};

void addressOf(const sockaddr_in& a, std::string& ip, int& port)
{
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
    ip = text;
    port = ntohs(a.sin_port);
}

// Waits until fd is ready for events or the deadline passes.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        // Worked out anew on each pass, so a poll interrupted by a signal does not lengthen the
        // wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, static_cast<int>(left));
        // A hangup alone counts as ready, which leaves it to the next read or write to report it.
        // An error counts only together with a wanted event.
        if (n > 0)
            return (p.revents & (POLLERR | POLLNVAL)) == 0 || (p.revents & events) != 0;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

} // namespace

// One client socket and how far its current request has come. connections_ owns it while ready_
// and answered_ hold bare pointers, so it must not be closed while busy.
struct HttpFront::Connection {
    int fd = -1;
    SSL* ssl = nullptr;
    std::string peer;
    int peerPort = 0;
    std::string local;
    int localPort = 0;
    // Bytes received and not yet answered; a request is handed on only once it is all here.
    std::string in;
    // How much of the front of in the worker is to answer; what follows belongs to later requests.
    size_t requestBytes = 0;
    // The current request's deadline runs from here; none while a kept-alive connection waits.
    std::optional<Clock::time_point> requestStart;
    // Set when a reply has gone out. Before the first one requestStart is set, so this is not
    // looked at.
    Clock::time_point idleSince;
    bool busy = false;      // a worker has it; the loop leaves it alone
    bool peerDone = false;  // the client sent all it will send
    bool continued = false; // "100 Continue" sent for the current request
    // A TLS read can need to write first, as in the handshake; watch() then waits for room to
    // write instead of for data.
    bool tlsWantsWrite = false;
    // Refused: what the client still sends is read and dropped until it closes, so the refusal
    // reaches it instead of a reset.
    bool draining = false;
    int served = 0;
    // Set by the worker and acted on by takeBack(), so workers never touch the loop's maps.
    bool closeAfter = false;
};

// Finds where the first request in bytes ends. Incomplete asks for more bytes, Bad carries the
// status to refuse with, and Complete gives the length of head and body together. It keeps nothing
// between calls, so a growing buffer is scanned from its start each time.
HttpFront::Scan HttpFront::scanRequest(std::string_view bytes, size_t maxBodyBytes)
{
    Scan scan;
    auto bad = [&](int status) {
        scan.state = Scan::State::Bad;
        scan.status = status;
        return scan;
    };
    const size_t end = bytes.find("\r\n\r\n");
    // Without the empty line the head's length is not known, so the limit is applied to what is
    // here. That stops a head which never ends from filling the memory.
    if (end == std::string_view::npos)
        return bytes.size() > MAX_HEAD_BYTES ? bad(431) : scan;
    const size_t head = end + 4;
    if (head > MAX_HEAD_BYTES)
        return bad(431);
    std::optional<size_t> length;
    // The request line first, then one header a line up to the empty one.
    for (size_t at = bytes.find("\r\n") + 2; at < end + 2;) {
        // The loop's bound takes in the line break that ends the last header, so this search finds
        // one for each line. A head of just the request line starts at the bound and skips the
        // loop.
        const size_t lineEnd = bytes.find("\r\n", at);
        const std::string_view line = bytes.substr(at, lineEnd - at);
        at = lineEnd + 2;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue; // the routes skip such a line too
        const std::string_view name = trimmed(line.substr(0, colon)), value = trimmed(line.substr(colon + 1));
        if (sameWord(name, "content-length")) {
            const auto n = lengthOf(value);
            // Two lengths that differ leave the body's end in doubt.
            if (!n || (length && *length != *n))
                return bad(400);
            length = n;
        } else if (sameWord(name, "transfer-encoding")) {
            // The end of a body is found by its stated length alone, so one sent in chunks is
            // refused.
            return bad(411);
        } else if (sameWord(name, "expect") && sameWord(value, "100-continue")) {
            scan.expectContinue = true;
        }
    }
    // No length means no body, as with a plain GET.
    const size_t body = length.value_or(0);
    if (body > maxBodyBytes)
        return bad(413);
    // A head of 100 bytes with a length of 20 is complete at 120 bytes; anything after that is the
    // next request.
    if (bytes.size() < head + body)
        return scan;
    scan.state = Scan::State::Complete;
    scan.length = head + body;
    // The body is already here, so no client is waiting for leave to send it.
    scan.expectContinue = false;
    return scan;
}

// Does in memory what the loop and serve() do on a socket: the same scan, refusals and limit of
// requests, with the replies gathered in one string. A request that is not all there ends the run
// without a reply.
std::string HttpFront::answerAll(HttpRoutes& routes, std::string_view bytes, size_t maxBodyBytes)
{
    std::string out;
    for (int served = 0; !bytes.empty(); ++served) {
        const Scan scan = scanRequest(bytes, maxBodyBytes);
        if (scan.state == Scan::State::Bad) {
            out += refusal(scan.status);
            break;
        }
        if (scan.state == Scan::State::Incomplete)
            break;
        RequestStream strm(bytes.substr(0, scan.length), -1, "127.0.0.1", 1, "127.0.0.1", 2,
                           [&](const char* p, size_t n) {
                               out.append(p, n);
                               return true;
                           });
        bool clientCloses = false;
        const bool last = served + 1 >= KEEP_ALIVE_MAX;
        const bool ok = routes.answer(strm, last, clientCloses);
        bytes.remove_prefix(scan.length);
        if (!ok || last || clientCloses || strm.failed())
            break;
    }
    return out;
}

HttpFront::HttpFront(HttpRoutes& routes, size_t maxBodyBytes, std::chrono::milliseconds requestDeadline)
    : routes_(routes), maxBody_(maxBodyBytes), deadline_(requestDeadline)
{
}

HttpFront::~HttpFront()
{
    // stop() asks the loop to end but does not wait for it. run() must have returned before the
    // connections and descriptors are released here.
    stop();
    for (auto& [fd, c] : connections_) {
        if (c->ssl)
            SSL_free(c->ssl);
        ::close(fd);
    }
    for (int fd : {listen_, epoll_, wake_})
        if (fd >= 0)
            ::close(fd);
    if (tls_)
        SSL_CTX_free(tls_);
}

// Returns an empty text on success, otherwise the reason. The new context takes over only after
// the certificate and key have been accepted, so a failed call leaves the present one in use.
std::string HttpFront::useTls(const std::string& certFile, const std::string& keyFile)
{
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx)
        return "cannot make a TLS context";
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // A worker writes a reply in as many steps as the socket takes.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    if (SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 || SSL_CTX_check_private_key(ctx) != 1) {
        ERR_clear_error();
        SSL_CTX_free(ctx);
        return "cannot use the certificate " + certFile;
    }
    // Sessions already made hold their own reference to the old context, so it lives until the
    // last of them is freed.
    if (tls_)
        SSL_CTX_free(tls_);
    tls_ = ctx;
    return {};
}

// Takes a dotted IPv4 address and returns -1 when it cannot listen there. With port 0 the system
// picks one, so the port returned is read back from the socket.
int HttpFront::bind(const std::string& host, int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1)
        return -1;
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int yes = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listen_, SOMAXCONN) != 0) {
        if (listen_ >= 0)
            ::close(listen_);
        listen_ = -1;
        return -1;
    }
    socklen_t len = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    // Gives workers and stop() a way to end the loop's epoll_wait() from another thread.
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    for (int fd : {listen_, wake_}) {
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.fd = fd;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &e);
    }
    return ntohs(a.sin_port);
}

void HttpFront::run()
{
    // A client gone mid-reply is a failed write, never the end of the process.
    std::signal(SIGPIPE, SIG_IGN);
    routes_.setOpen(listen_);
    for (size_t i = 0; i < WORKERS; ++i)
        workers_.emplace_back([this] { workLoop(); });
    std::vector<epoll_event> events(128);
    for (;;) {
        {
            // stop() sets the flag first and writes to wake_ afterwards, so a stop that falls
            // between this test and the wait still ends the wait.
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_)
                break;
        }
        const int n = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), msToNextDeadline());
        // An interrupted wait returns -1, and then no event is handled.
        for (int i = 0; i < n; ++i) {
            const int fd = events[static_cast<size_t>(i)].data.fd;
            if (fd == listen_) {
                accept();
            } else if (fd == wake_) {
                uint64_t count = 0;
                // Reading sets the counter back to zero; left alone, it would report ready again
                // at once. One wake can stand for several answers, so takeBack() empties the whole
                // queue.
                [[maybe_unused]] ssize_t r = ::read(wake_, &count, sizeof count);
                takeBack();
            } else if (auto it = connections_.find(fd); it != connections_.end() && !it->second->busy) {
                // The map is searched for each event because an earlier one in the same batch may
                // have closed the connection.
                onEvents(*it->second, events[static_cast<size_t>(i)].events);
            }
        }
        expire();
    }
    // workLoop() returns only on an empty queue, so requests already handed over are answered
    // before the join. The takeBack() after it collects those connections.
    work_.notify_all();
    for (auto& t : workers_)
        t.join();
    workers_.clear();
    takeBack();
    routes_.setOpen(-1);
}

// Can be called from another thread and more than once. It sets the flag and wakes whoever sleeps,
// without waiting for run() to return.
void HttpFront::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    if (wake_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t r = ::write(wake_, &one, sizeof one);
    }
}

void HttpFront::accept()
{
    for (;;) {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        const int fd = ::accept4(listen_, reinterpret_cast<sockaddr*>(&a), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return; // nothing more waiting, or out of descriptors until one closes
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        addressOf(a, c->peer, c->peerPort);
        sockaddr_in l{};
        len = sizeof l;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&l), &len);
        addressOf(l, c->local, c->localPort);
        // Small pieces of a reply go out at once instead of waiting for earlier ones to be
        // acknowledged.
        int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        // The deadline runs from the accept, so a client that connects and sends nothing is closed
        // by expire() as well.
        c->requestStart = Clock::now();
        if (connections_.size() >= MAX_CONNECTIONS || perAddress_[c->peer] >= MAX_PER_ADDRESS) {
            // Told so in plain text when the connection is plain; a TLS one just closes.
            if (!tls_) {
                const std::string reply = refusal(503);
                [[maybe_unused]] ssize_t r = ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            // The lookup above made an entry of 0 for an address with no connection. Removing it
            // keeps the map to addresses that have one.
            if (perAddress_[c->peer] == 0)
                perAddress_.erase(c->peer);
            ::close(fd);
            continue;
        }
        // This only prepares the session; the handshake takes place inside the reads of
        // onEvents().
        if (tls_) {
            c->ssl = SSL_new(tls_);
            SSL_set_fd(c->ssl, fd);
            SSL_set_accept_state(c->ssl);
        }
        ++perAddress_[c->peer];
        Connection& ref = *c;
        connections_[fd] = std::move(c);
        watch(ref, true);
    }
}

// add is for a descriptor that is not in the epoll set: a new one, or one back from a worker,
// which dispatch() took out. Adding it also reports bytes that arrived in the meantime.
void HttpFront::watch(Connection& c, bool add)
{
    epoll_event e{};
    e.events = c.tlsWantsWrite ? EPOLLOUT : EPOLLIN;
    e.data.fd = c.fd;
    ::epoll_ctl(epoll_, add ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, c.fd, &e);
}

// The event mask is not needed, since the reads themselves tell data, end and error apart. The
// connection may be freed or with a worker on return, so the caller must not touch it afterwards.
void HttpFront::onEvents(Connection& c, uint32_t)
{
    char buf[16384];
    if (c.draining) {
        ssize_t n;
        while ((n = ::recv(c.fd, buf, sizeof buf, 0)) > 0) {
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            close(c);
        return;
    }
    // Kept so that epoll is told only when the direction to wait for has changed.
    const bool wantedWrite = c.tlsWantsWrite;
    c.tlsWantsWrite = false;
    bool open = true;
    // Everything the socket holds now, up to what one request may be.
    while (c.in.size() <= MAX_HEAD_BYTES + maxBody_) {
        ssize_t n;
        if (c.ssl) {
            size_t got = 0;
            // The session can hold decrypted bytes that epoll knows nothing of, so one read for
            // each event would not do.
            const int r = SSL_read_ex(c.ssl, buf, sizeof buf, &got);
            if (r == 1) {
                n = static_cast<ssize_t>(got);
            } else {
                // SSL_get_error() looks at the thread's error queue and so comes first. The queue
                // is then emptied, or old entries could distort the result of a later call, even
                // one for another connection.
                const int e = SSL_get_error(c.ssl, r);
                ERR_clear_error();
                if (e == SSL_ERROR_WANT_WRITE)
                    c.tlsWantsWrite = true;
                else if (e != SSL_ERROR_WANT_READ)
                    open = false;
                break;
            }
        } else {
            n = ::recv(c.fd, buf, sizeof buf, 0);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                if (errno != EAGAIN && errno != EWOULDBLOCK)
                    open = false;
                break;
            }
        }
        if (n == 0) {
            open = false;
            break;
        }
        // The first bytes after an idle spell start the deadline and later ones do not move it, so
        // sending slowly gains no time.
        if (!c.requestStart)
            c.requestStart = Clock::now();
        c.in.append(buf, static_cast<size_t>(n));
    }
    if (!open) {
        // Makes serve() treat the coming reply as the last one.
        c.peerDone = true;
        // A request sent whole before the client stopped sending is still answered.
        if (scanRequest(c.in, maxBody_).state != Scan::State::Complete) {
            close(c);
            return;
        }
    } else if (wantedWrite != c.tlsWantsWrite) {
        watch(c, false);
    }
    dispatch(c);
}

// Refuses, waits for more or hands the connection to a worker, by what stands at the front of
// c.in. takeBack() calls it too, for bytes that came along with the previous request.
void HttpFront::dispatch(Connection& c)
{
    const Scan scan = scanRequest(c.in, maxBody_);
    if (scan.state == Scan::State::Bad) {
        refuse(c, scan.status);
        return;
    }
    if (scan.state == Scan::State::Incomplete) {
        // A client that asked for this may hold its body back until it is told to go on. It is
        // sent once for each request, and on plain connections only.
        if (scan.expectContinue && !c.continued && !c.ssl) {
            c.continued = true;
            const std::string line = statusLine(100) + "\r\n";
            [[maybe_unused]] ssize_t r = ::send(c.fd, line.data(), line.size(), MSG_NOSIGNAL);
        }
        return;
    }
    c.requestBytes = scan.length;
    // The mark and the removal from epoll must come before the push: from then on a worker may be
    // using c, and the loop must neither read nor expire it.
    c.busy = true;
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ready_.push_back(&c);
    }
    work_.notify_one();
}

// A plain connection gets the status and is then drained. A TLS one is closed without a reply, so
// c is gone on return.
void HttpFront::refuse(Connection& c, int status)
{
    if (c.ssl) {
        close(c);
        return;
    }
    const std::string reply = refusal(status);
    [[maybe_unused]] ssize_t r = ::send(c.fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    ::shutdown(c.fd, SHUT_WR);
    c.draining = true;
    c.in.clear();
    // Draining has a time limit as well: a client that does not close is cut off by expire() once
    // deadline_ has passed.
    c.requestStart = Clock::now();
}

void HttpFront::takeBack()
{
    std::vector<Connection*> back;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapping keeps the lock short, so workers can hand in more while these are dealt with.
        back.swap(answered_);
    }
    const auto now = Clock::now();
    for (Connection* c : back) {
        c->busy = false;
        if (c->closeAfter) {
            close(*c);
            continue;
        }
        c->continued = false;
        c->idleSince = now;
        // The next request's deadline starts with its first byte; one already here starts it now.
        c->requestStart.reset();
        if (!c->in.empty())
            c->requestStart = now;
        watch(*c, true);
        // Bytes already read raise no new event, so a request waiting in the buffer would lie
        // there until the client sent more.
        if (!c->in.empty())
            dispatch(*c);
    }
}

void HttpFront::expire()
{
    const auto now = Clock::now();
    std::vector<Connection*> late;
    for (auto& [fd, c] : connections_) {
        // A worker holds it, and the waits of its writes have their own deadline in serve().
        if (c->busy)
            continue;
        const bool past = c->requestStart ? now - *c->requestStart >= deadline_
                                          : now - c->idleSince >= KEEP_ALIVE_IDLE;
        if (past)
            late.push_back(c.get());
    }
    // Closed in a second pass, because close() erases from connections_ and would break the
    // iteration above.
    for (Connection* c : late)
        close(*c);
}

int HttpFront::msToNextDeadline() const
{
    std::optional<Clock::time_point> next;
    for (const auto& [fd, c] : connections_) {
        if (c->busy)
            continue;
        const auto at = c->requestStart ? *c->requestStart + deadline_ : c->idleSince + KEEP_ALIVE_IDLE;
        if (!next || at < *next)
            next = at;
    }
    // For epoll_wait() -1 means no time limit; a new connection or wake_ still ends the wait.
    if (!next)
        return -1;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*next - Clock::now()).count();
    // The cast drops the fraction, so one is added to avoid waking just before the deadline: 4.7
    // ms left gives 5. A deadline missed by a millisecond or more gives 0, and no wait is longer
    // than a minute.
    return static_cast<int>(std::clamp<long long>(ms + 1, 0, 60000));
}

// Frees the connection, so c must not be used afterwards; callers that go on do so with another
// one.
void HttpFront::close(Connection& c)
{
    if (c.ssl) {
        // Sends the closing notice if the socket takes it, and does not wait for the client's.
        SSL_shutdown(c.ssl);
        ERR_clear_error();
        SSL_free(c.ssl);
    }
    if (auto it = perAddress_.find(c.peer); it != perAddress_.end() && --it->second == 0)
        perAddress_.erase(it);
    // Copied first, because the erase below destroys c.
    const int fd = c.fd;
    ::close(fd);
    connections_.erase(fd);
}

void HttpFront::workLoop()
{
    for (;;) {
        Connection* c = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            work_.wait(lock, [this] { return stopping_ || !ready_.empty(); });
            // Reached with an empty queue only when stopping; a stop with work still queued serves
            // that first.
            if (ready_.empty())
                return;
            c = ready_.front();
            ready_.pop_front();
        }
        serve(*c);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // From here the loop owns the connection and may free it at once. The push comes
            // before the wake, so the loop finds it when it looks.
            answered_.push_back(c);
        }
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t r = ::write(wake_, &one, sizeof one);
    }
}

void HttpFront::serve(Connection& c)
{
    // One deadline for the waits of the whole reply, so a client that takes a few bytes at a time
    // cannot hold the worker on and on.
    const auto deadline = Clock::now() + REPLY_DEADLINE;
    auto write = [&](const char* p, size_t n) {
        while (n > 0) {
            if (c.ssl) {
                size_t done = 0;
                const int r = SSL_write_ex(c.ssl, p, n, &done);
                if (r == 1) {
                    p += done;
                    n -= done;
                    continue;
                }
                const int e = SSL_get_error(c.ssl, r);
                ERR_clear_error();
                // TLS can need to read before it can write, so the wait follows what the session
                // asked for. The same bytes are then offered again.
                if ((e != SSL_ERROR_WANT_WRITE && e != SSL_ERROR_WANT_READ) ||
                    !waitFor(c.fd, e == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN, deadline))
                    return false;
                continue;
            }
            const ssize_t k = ::send(c.fd, p, n, MSG_NOSIGNAL);
            if (k > 0) {
                p += k;
                n -= static_cast<size_t>(k);
            } else if (k < 0 && errno == EINTR) {
                continue;
            } else if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!waitFor(c.fd, POLLOUT, deadline))
                    return false;
            } else {
                return false;
            }
        }
        return true;
    };
    RequestStream strm(std::string_view(c.in).substr(0, c.requestBytes), c.fd, c.peer, c.peerPort, c.local,
                       c.localPort, write);
    // Decided before the routes run, because they are told whether this is the connection's last
    // reply.
    const bool last = c.served + 1 >= KEEP_ALIVE_MAX || c.peerDone;
    bool clientCloses = false;
    const bool ok = routes_.answer(strm, last, clientCloses);
    // Erased only now, since the stream reads straight from c.in. What is left is the start of the
    // next request.
    c.in.erase(0, c.requestBytes);
    c.requestBytes = 0;
    ++c.served;
    // After a failed write the client may hold half a reply, and another one on the same
    // connection could not be told apart from its rest.
    c.closeAfter = !ok || last || clientCloses || strm.failed();
}

} // namespace devserver
