#pragma once

#include "devserver/DailyBonus.h"
#include "devserver/Database.h"
#include "devserver/Gateway.h"
#include "devserver/Promotions.h"
#include "devserver/ServerClock.h"
#include "devserver/ServerConfig.h"
#include "devserver/SocialService.h"
#include "devserver/Statistics.h"

#include <memory>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace devserver {

// What the server does to the next replies, set through /admin/faults or the command line.
struct FaultSwitch {
    enum class Mode { None, Fail, Drop, Garbage };
    Mode mode = Mode::None;
    int count = -1;         // replies it applies to; -1 until switched off
    int delayMs = 0;
    bool gatewayOnly = true;
};

// The loopback back end: web endpoints (form posts with MD5 signatures), the AMF gateway, the game
// data download, the promotion lists and an admin endpoint for tests.
class HttpFront;
class HttpRoutes;

class DevServer {
public:
    static constexpr size_t MAX_BODY_BYTES = 8u << 20;

    explicit DevServer(ServerConfig config);
    ~DevServer();

    // Opens the database and binds; returns the port, or -1 with error() set.
    int start();
    // Opens the database and sets the routes without listening; false with error() set.
    bool prepare();
    // Answers the requests of one connection's bytes in memory (prepare() first): what the
    // routes reply to them, as the network would carry it.
    std::string answer(const std::string& bytes);
    // Serves until stop() (blocking); start() must have succeeded.
    void run();
    void runInBackground();
    void stop();

    const std::string& error() const { return error_; }
    int port() const { return port_; }
    void setFaults(const FaultSwitch& f);

    static std::string md5Hex(const std::string& text);

private:
    ServerConfig config_;
    // The offered revision; tests change it while the server runs.
    std::atomic<int> dataRev_{0};
    Database db_;
    ServerClock clock_;
    std::unique_ptr<Gateway> gateway_;
    std::unique_ptr<DailyBonus> dailyBonus_;
    std::unique_ptr<Promotions> promotions_;
    std::unique_ptr<SocialService> social_;
    std::unique_ptr<Statistics> statistics_;
    std::unique_ptr<HttpRoutes> routes_;
    std::unique_ptr<HttpFront> front_;
    std::thread thread_;
    std::mutex faultMutex_;
    FaultSwitch faults_;
    int port_ = -1;
    std::string error_;

    void routes();
    // The test controls under /admin/.
    void adminRoutes();
    std::string base() const;
    // Applies the fault switch; returns true when the reply has been decided here.
    bool injectFault(bool isGateway, httplib::Response& res, const std::function<void()>& apply);
    std::string initReply(const UserRow& user, bool withUserId);
    UserRow ensureUser(const std::string& id);

    // What a client naming the guest `id` with `password` gets. Ids come in turn and are easy to
    // guess, so a guest is its only to a client that sends its services password, the secret the
    // guest's device keeps from its first login.
    struct GuestProof {
        enum class Outcome { Unknown, NotAGuest, NotItsPassword, Proven } outcome = Outcome::Unknown;
        std::optional<UserRow> guest; // set when Proven
        // Why a known id is not answered; empty otherwise.
        const char* refusal() const;
    };
    GuestProof provenGuest(const std::string& id, const std::string& password);
};

} // namespace devserver
