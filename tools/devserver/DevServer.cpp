/*
 * Serves the game's HTTP endpoints: logins, the gateway, guest merging, recorded posts, the game
 * data file and, when enabled, test controls. prepare opens the database, builds the services and
 * registers the routes; start then binds the port, and run or runInBackground serves until stop.
 * Requests reach the handlers through HttpFront or, for raw bytes, through answer. Player changes
 * here run inside database transactions, so simultaneous requests for one player do not overwrite
 * each other. Switched-on faults can replace a reply before or after the gateway has done its
 * work.
 */
#include "devserver/DevServer.h"

#include "devserver/HttpFront.h"
#include "platform/value/Amf3.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>

namespace devserver {

using nlohmann::json;

namespace {

// Declared ahead because formOf needs it, while its definition further down calls
// DevServer::md5Hex.
std::string md5Of(const std::string& text);

// The recorded form keeps an access token and a services password only as their digests, so the
// database's record of posts holds neither.
json formOf(const httplib::Request& req)
{
    json form = json::object();
    for (auto& [k, v] : req.params)
        form[k] = k == "token" || k == "password" ? "md5:" + md5Of(v) : v;
    return form;
}

// Compares without stopping at the first difference, so the time taken tells nothing of a secret.
bool sameSecret(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    // A differing byte sets at least one bit in diff and later bytes cannot clear it, so diff
    // stays 0 only when all bytes match.
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// A missing parameter and an empty one both come back as an empty string. Handlers that must tell
// them apart ask has_param themselves.
std::string param(const httplib::Request& req, const char* name)
{
    return req.has_param(name) ? req.get_param_value(name) : std::string();
}

void replyJson(httplib::Response& res, const json& j, int status = 200)
{
    res.status = status;
    res.set_content(j.dump(), "application/json");
}

std::string randomHex(size_t bytes)
{
    // The random device is shared by all worker threads, so each call holds the lock while it
    // draws.
    static std::mutex m;
    static std::random_device rd;
    std::lock_guard<std::mutex> lock(m);
    std::string out;
    static const char* hex = "0123456789abcdef";
    for (size_t i = 0; i < bytes; ++i) {
        // Each byte becomes two digits, the high half first: 0xaf gives "af", and 16 bytes give 32
        // characters.
        unsigned v = rd() & 0xff;
        out += hex[v >> 4];
        out += hex[v & 15];
    }
    return out;
}

std::string md5Of(const std::string& text)
{
    return DevServer::md5Hex(text);
}

} // namespace

// Gives the 16-byte digest as 32 lowercase hex digits. The endpoint signatures are compared as
// plain text with this form, so its case and length must not change.
std::string DevServer::md5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), digest, &len, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < len; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// The revision is read from config_, since the parameter has already been moved from. It is kept
// apart from config_ because a test control can change it while requests read it.
DevServer::DevServer(ServerConfig config) : config_(std::move(config)) { dataRev_ = config_.dataRev; }

// Destroying a std::thread that is still joinable ends the process, so the background thread is
// joined first.
DevServer::~DevServer()
{
    stop();
}

// The configured public base wins; otherwise the address is put together from scheme, host and
// port. port_ is set only by start, after prepare has built the services, so they receive a
// function that calls this later and not a finished string.
std::string DevServer::base() const
{
    if (!config_.publicBase.empty())
        return config_.publicBase;
    return std::string(config_.tlsCert.empty() ? "http://" : "https://") + config_.host + ":" + std::to_string(port_);
}

void DevServer::setFaults(const FaultSwitch& f)
{
    std::lock_guard<std::mutex> lock(faultMutex_);
    faults_ = f;
}

// Order matters: the services hold the database, so it is opened first, and routes() uses the
// services, so it comes last. On failure the reason is left in error_ and nothing further is
// built.
bool DevServer::prepare()
{
    error_ = db_.open(config_.dbPath);
    if (!error_.empty())
        return false;
    gateway_ = std::make_unique<Gateway>(db_, config_, DEVSERVER_PACKAGED_GAME_DATA);
    dailyBonus_ = std::make_unique<DailyBonus>();
    dailyBonus_->loadGameData(config_.gameDataFile);
    // The gateway gets a plain pointer; dailyBonus_ keeps ownership, so it must stay in place
    // while the gateway is in use.
    gateway_->setDailyBonus(dailyBonus_.get());
    promotions_ = std::make_unique<Promotions>([this] { return base(); },
                                               config_.promoDir.empty() ? DEVSERVER_PROMO_DIR : config_.promoDir);
    social_ = std::make_unique<SocialService>(db_, platform::FakeSocialConfig::parse(config_.socialFriends),
                                              [this] { return base(); });
    statistics_ = std::make_unique<Statistics>(db_);
    gateway_->friendsOf = [this](const std::string& id) { return social_->gameFriends(id); };
    gateway_->newState = [this](const std::string& id) { return social_->newState(id); };
    gateway_->setClock(&clock_);
    routes_ = std::make_unique<HttpRoutes>();
    routes_->set_payload_max_length(MAX_BODY_BYTES);
    routes_->set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(HttpFront::KEEP_ALIVE_IDLE).count());
    routes_->set_keep_alive_max_count(HttpFront::KEEP_ALIVE_MAX);
    routes();
    return true;
}

// Binds without serving yet and returns the port, or a negative value with the reason in error_.
// Serving begins with run or runInBackground.
int DevServer::start()
{
    if (!prepare())
        return -1;
    // Requests are read whole by the front, so slow or silent clients hold no worker.
    front_ = std::make_unique<HttpFront>(*routes_, MAX_BODY_BYTES,
                                         std::chrono::milliseconds(std::clamp(config_.requestDeadlineMs, 1, 3600000)));
    // Either setting alone is enough to ask for TLS, so a certificate without its key goes to
    // useTls and does not quietly fall back to plain HTTP.
    if (!config_.tlsCert.empty() || !config_.tlsKey.empty()) {
        error_ = front_->useTls(config_.tlsCert, config_.tlsKey);
        if (!error_.empty())
            return -1;
    }
    port_ = front_->bind(config_.host, config_.port);
    if (port_ < 0)
        error_ = "cannot bind " + config_.host + ":" + std::to_string(config_.port);
    return port_;
}

// Runs raw request bytes through the same routes without using front_. It needs prepare to have
// built the routes, but not start.
std::string DevServer::answer(const std::string& bytes)
{
    return HttpFront::answerAll(*routes_, bytes, MAX_BODY_BYTES);
}

void DevServer::run()
{
    front_->run();
}

void DevServer::runInBackground()
{
    thread_ = std::thread([this] { run(); });
}

// The front is stopped before the join, because the background thread sits in front_->run() and
// the join waits for that to return. The checks allow a call when start or runInBackground never
// ran.
void DevServer::stop()
{
    if (front_)
        front_->stop();
    if (thread_.joinable())
        thread_.join();
}

// Returns true when the reply is already settled and the handler must stop. apply is the request's
// real work: Fail skips it, Garbage and Drop run it and then spoil the reply, so a client that
// repeats the request meets work already done.
bool DevServer::injectFault(bool isGateway, httplib::Response& res, const std::function<void()>& apply)
{
    FaultSwitch f;
    {
        std::lock_guard<std::mutex> lock(faultMutex_);
        if (faults_.gatewayOnly && !isGateway)
            return false;
        // The copy is taken before the countdown, so the last counted request still gets its
        // fault. With a count of 2, two requests are hit and the second sets the mode back to
        // None. A count of 0 or below is not counted down, so the fault stays on until it is
        // changed.
        f = faults_;
        if (faults_.mode != FaultSwitch::Mode::None && faults_.count > 0 && --faults_.count == 0)
            faults_.mode = FaultSwitch::Mode::None;
    }
    // The sleep comes after the lock is released, so one delayed request does not hold up others
    // at the switch. The delay applies in mode None as well, which allows slow but correct
    // replies.
    if (f.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(f.delayMs));
    switch (f.mode) {
    case FaultSwitch::Mode::None:
        return false;
    case FaultSwitch::Mode::Fail:
        res.status = 500;
        res.set_content("failure switched on", "text/plain");
        return true;
    case FaultSwitch::Mode::Garbage:
        apply();
        res.status = 200;
        res.set_content(randomHex(24), isGateway ? "application/x-amf" : "text/plain");
        return true;
    case FaultSwitch::Mode::Drop:
        // The work is done, then the connection closes before the reply's body has gone out.
        apply();
        // The provider promises 64 bytes and returns false at once, which makes the HTTP library
        // give up the connection.
        res.set_content_provider(
            64, "application/octet-stream", [](size_t, size_t, httplib::DataSink&) { return false; });
        return true;
    }
    return false;
}

// Returns the stored player or creates one with a random 32-digit password. A new player has the
// default locale and an empty state object; callers that need starting values fill them in.
UserRow DevServer::ensureUser(const std::string& id)
{
    UserRow u;
    // Two first logins at once make one player with one password.
    db_.transaction([&] {
        if (auto known = db_.user(id)) {
            u = *known;
            return;
        }
        u.id = id;
        u.servicesHash = randomHex(16);
        db_.saveUser(u);
    });
    return u;
}

DevServer::GuestProof DevServer::provenGuest(const std::string& id, const std::string& password)
{
    // An empty id and an unknown one give the same result, which the guest login answers with a
    // new guest. The guest check comes before the password, so a social account's id is turned
    // away whatever password is sent.
    auto known = id.empty() ? std::nullopt : db_.user(id);
    if (!known)
        return {};
    if (!db_.isGuest(id))
        return {GuestProof::Outcome::NotAGuest, std::nullopt};
    if (!sameSecret(password, known->servicesHash))
        return {GuestProof::Outcome::NotItsPassword, std::nullopt};
    return {GuestProof::Outcome::Proven, std::move(known)};
}

// The text is empty for every outcome that is not a refusal, and the guest login relies on that to
// tell whether to answer 403.
const char* DevServer::GuestProof::refusal() const
{
    switch (outcome) {
    case Outcome::NotAGuest:
        return "not a guest";
    case Outcome::NotItsPassword:
        return "not this guest's password";
    default:
        return "";
    }
}

// Every endpoint address is built from base(), so the client keeps to the address this server is
// reached by. servicesHash is the same secret a guest later sends back as its password.
std::string DevServer::initReply(const UserRow& user, bool withUserId)
{
    std::string b = base();
    json r = {
        {"servicesHash", user.servicesHash},
        {"locale", user.locale},
        {"gameServers", json::array({b + "/gateway"})},
        {"mobileStatsEndpoint", b + "/stats"},
        {"loggingEndpoint", b + "/log"},
        {"xpromoUrl", b + "/xpromo"},
        {"xPromoAPI", b + "/xpromoApi"},
        {"xPromoStatEp", b + "/xpromoStats"},
        {"sendLife", true},
        {"localNotifications", true},
        {"dataRev", dataRev_.load()},
        {"assetPath", b},
    };
    // A guest may have been given another id than the one it asked for, so the reply has to name
    // it.
    if (withUserId)
        r["userId"] = user.id;
    return r.dump();
}

void DevServer::routes()
{
    auto& s = *routes_;
    // Faults of the web endpoints strike before any work is done; the gateway decides its own.
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // Admin calls are exempt, so a fault that hits everything can still be switched off. The
        // gateway is skipped because its handler calls injectFault itself; doing it here too would
        // count one request twice.
        if (req.path == "/gateway" || req.path.rfind("/admin/", 0) == 0)
            return httplib::Server::HandlerResponse::Unhandled;
        return injectFault(false, res, [] {}) ? httplib::Server::HandlerResponse::Handled
                                              : httplib::Server::HandlerResponse::Unhandled;
    });
    auto refuse = [](httplib::Response& res) { replyJson(res, {{"error", "bad signature"}}, 403); };

    s.Post("/gateway", [this](const httplib::Request& req, httplib::Response& res) {
        std::string reply;
        bool bad = false;
        // The work is wrapped so that injectFault can decide whether it runs. A packet that cannot
        // be decoded is only noted here, because the reply is chosen afterwards.
        auto apply = [&] {
            try {
                reply = gateway_->handle(req.body);
            } catch (const platform::DecodeError&) {
                bad = true;
            }
        };
        // On true the work may already have been done, so the handler returns here and does not
        // apply it a second time.
        if (injectFault(true, res, apply))
            return;
        apply();
        if (bad) {
            res.status = 400;
            res.set_content("not a remoting packet", "text/plain");
            return;
        }
        res.set_content(reply, "application/x-amf");
    });

    s.Post("/initMobi", [this, refuse](const httplib::Request& req, httplib::Response& res) {
        std::string id = param(req, "userId"), token = param(req, "token");
        // Recorded before the signature is checked, so refused requests show up in the record of
        // posts as well.
        db_.addPost(req.path, id, formOf(req));
        if (param(req, "hash") != md5Hex(id + token + config_.secretKey))
            return refuse(res);
        // The literal text "null" is refused like an empty id; otherwise it would become a player
        // of that name.
        if (id.empty() || id == "null")
            return replyJson(res, {{"error", "no user id"}}, 400);
        res.set_content(initReply(ensureUser(id), false), "application/json");
    });

    s.Post("/initMobiGuest", [this, refuse](const httplib::Request& req, httplib::Response& res) {
        db_.addPost(req.path, param(req, "userId"), formOf(req));
        if (param(req, "hash") != md5Hex(config_.secretKey))
            return refuse(res);
        // Only an id this server issued as a guest's logs in as one: any other id (a social
        // account's above all) would hand out that account's services password. An id the
        // server does not know gets a new guest, never an account under the name asked for.
        std::string id = param(req, "userId");
        std::optional<UserRow> u;
        std::string refusal;
        // The proof and the creation share one transaction. Replies wait until it has ended, so
        // the lambda only fills u and refusal.
        db_.transaction([&] {
            GuestProof proof = provenGuest(id, param(req, "password"));
            if (proof.outcome != GuestProof::Outcome::Unknown) {
                // After a refusal u holds no player; the check on refusal below returns before u
                // is used.
                u = proof.guest;
                refusal = proof.refusal();
                return;
            }
            // ensureUser has already stored the new row with an empty state, so the default state
            // and a name such as "guest_100001" need a second save. Both writes are in the same
            // transaction, so no half-made guest is seen.
            u = ensureUser(db_.newGuestId());
            u->state = Gateway::defaultState(u->id);
            u->state["userData"]["username"] = "guest_" + u->id;
            db_.saveUser(*u);
        });
        if (!refusal.empty())
            return replyJson(res, {{"error", refusal}}, 403);
        res.set_content(initReply(*u, true), "application/json");
    });

    s.Post("/mergeGuestToFb", [this, refuse](const httplib::Request& req, httplib::Response& res) {
        std::string id = param(req, "userId"), token = param(req, "token"), guest = param(req, "guestId");
        db_.addPost(req.path, id, formOf(req));
        if (param(req, "hash") != md5Hex(id + token + config_.secretKey))
            return refuse(res);
        if (id.empty())
            return replyJson(res, {{"mergeStatus", 701}});
        // Merging copies the guest's progress away, so it takes the same proof as the guest's login.
        GuestProof proof = provenGuest(guest, param(req, "password"));
        // Has to come before the check for a missing guest: a wrong password yields no guest
        // either and would be answered with 701, the status for an unknown id or one that is no
        // guest.
        if (proof.outcome == GuestProof::Outcome::NotItsPassword)
            return replyJson(res, {{"mergeStatus", 702}, {"error", proof.refusal()}});
        if (!proof.guest)
            return replyJson(res, {{"mergeStatus", 701}});
        // A forced status below 0 is a network failure: the connection closes without a reply.
        if (int forced = social_->forcedMergeStatus(); forced < 0) {
            res.set_content_provider(64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        } else if (forced > 0) {
            return replyJson(res, {{"mergeStatus", forced}});
        }
        db_.transaction([&] {
            // The target player may not exist yet and is created here. The guest's own row is not
            // saved, so this handler leaves it as it was.
            UserRow u = ensureUser(id);
            social_->merge(u.state, proof.guest->state, id, static_cast<int>(gateway_->tuning("MERGE_GUEST_BONUS", 500)));
            db_.saveUser(u);
        });
        replyJson(res, {{"mergeStatus", 700}});
    });

    s.Post("/getFBData", [this, refuse](const httplib::Request& req, httplib::Response& res) {
        std::string id = param(req, "userId"), token = param(req, "token");
        db_.addPost(req.path, id, formOf(req));
        // Signed with fbDataSecretKey, a different key from the one the login endpoints use.
        if (param(req, "hash") != md5Hex(id + token + config_.fbDataSecretKey))
            return refuse(res);
        replyJson(res, social_->socialData(id));
    });

    s.Post("/changeLocale", [this](const httplib::Request& req, httplib::Response& res) {
        db_.addPost(req.path, param(req, "uid"), formOf(req));
        db_.transaction([&] {
            // An unknown player or an empty language code changes nothing, and the reply is still
            // ok.
            if (auto u = db_.user(param(req, "uid")); u && !param(req, "lang_code").empty()) {
                u->locale = param(req, "lang_code");
                db_.saveUser(*u);
            }
        });
        replyJson(res, {{"status", "ok"}});
    });

    // Posts that are only recorded: logs, request deletion, promotion statistics, story posts and
    // the booster-use log. The statistics are booked by their own service.
    auto record = [this](const httplib::Request& req, httplib::Response& res) {
        // Clients name the player either userId or user_id; the first one that is not empty is
        // recorded.
        std::string uid = param(req, "userId");
        if (uid.empty())
            uid = param(req, "user_id");
        db_.addPost(req.path, uid, formOf(req));
        replyJson(res, {{"status", "ok"}});
    };
    for (const char* p : {"/log", "/xpromoStats", "/wordGameStats/index.php/stats/test"})
        s.Post(p, record);
    // A request deletion of the wrong form is refused, so a client fault shows.
    s.Post("/deleteApprequests", [record](const httplib::Request& req, httplib::Response& res) {
        // A missing parameter parses as invalid JSON and is refused as well. Refused deletions are
        // not recorded, because record runs only after this check.
        if (!json::parse(param(req, "requestIdsJSON"), nullptr, false).is_array())
            return replyJson(res, {{"error", "bad request ids"}}, 400);
        record(req, res);
    });
    // The concrete request path is recorded, not the pattern, so /admin/posts finds these posts
    // only by their full path.
    s.Post(R"(/service_og_post\.php/([a-z_]+))", record);
    s.Post(R"(/funnel/([A-Za-z0-9_]+)/([a-z]+))", record);

    social_->routes(s);
    statistics_->routes(s);

    s.Get("/assets/mobileData.bin", [this](const httplib::Request&, httplib::Response& res) {
        if (config_.gameDataFile.empty()) {
            res.status = 404;
            return;
        }
        // Read afresh for each request, so a replaced file is served at once. The daily bonus read
        // its table in prepare and keeps it until the next start.
        std::ifstream in(config_.gameDataFile, std::ios::binary);
        if (!in) {
            res.status = 404;
            return;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        res.set_content(ss.str(), "application/octet-stream");
    });
    promotions_->routes(s);

    // Without this setting the routes set up by adminRoutes are not registered at all.
    if (config_.testControls)
        adminRoutes();
}

// Registers the test controls, which read and change the running server directly. The values they
// set take effect from the next request that reads them.
void DevServer::adminRoutes()
{
    auto& s = *routes_;
    s.Post("/admin/faults", [this](const httplib::Request& req, httplib::Response& res) {
        FaultSwitch f;
        std::string mode = param(req, "mode");
        // A missing or unknown mode becomes None, so posting without one switches the faults off.
        f.mode = mode == "fail" ? FaultSwitch::Mode::Fail
               : mode == "drop" ? FaultSwitch::Mode::Drop
               : mode == "garbage" ? FaultSwitch::Mode::Garbage
                                   : FaultSwitch::Mode::None;
        // Without a count the fault stays on. For example, mode=fail with count=2 and no scope
        // makes the next two gateway calls answer 500, and the third is normal again.
        f.count = req.has_param("count") ? std::atoi(param(req, "count").c_str()) : -1;
        f.delayMs = std::atoi(param(req, "delayMs").c_str());
        f.gatewayOnly = param(req, "scope") != "all";
        setFaults(f);
        replyJson(res, {{"status", "ok"}});
    });
    s.Post("/admin/users", [this](const httplib::Request& req, httplib::Response& res) {
        std::string id = param(req, "id");
        if (id.empty())
            return replyJson(res, {{"error", "no id"}}, 400);
        UserRow u;
        db_.transaction([&] {
            u = ensureUser(id);
            // has_param and not the value decides, so a password already set stays when the
            // parameter is left out.
            if (req.has_param("password"))
                u.servicesHash = param(req, "password");
            // A player created by ensureUser alone has an empty state. It gets the default one
            // here, while a player with userData keeps all progress.
            if (!u.state.contains("userData"))
                u.state = Gateway::defaultState(id);
            db_.saveUser(u);
        });
        replyJson(res, {{"id", u.id}, {"servicesHash", u.servicesHash}});
    });
    s.Get("/admin/calls", [this](const httplib::Request& req, httplib::Response& res) {
        replyJson(res, db_.calls(param(req, "userId")));
    });
    s.Get("/admin/posts", [this](const httplib::Request& req, httplib::Response& res) {
        replyJson(res, db_.posts(param(req, "path")));
    });
    s.Get("/admin/state", [this](const httplib::Request& req, httplib::Response& res) {
        auto u = db_.user(param(req, "userId"));
        // An unknown player answers null, which a test can tell from a known player's empty
        // object.
        replyJson(res, u ? u->state : json(nullptr));
    });
    s.Post("/admin/dataRev", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string rev = param(req, "rev");
        char* end = nullptr;
        long v = std::strtol(rev.c_str(), &end, 10);
        // strtol stops at the first character that is no digit, so "12x" leaves end on the x and
        // is refused. An empty text would pass that test, hence the separate check.
        if (rev.empty() || *end != '\0')
            return replyJson(res, {{"error", "bad rev"}}, 400);
        dataRev_ = static_cast<int>(v);
        replyJson(res, {{"status", "ok"}, {"dataRev", dataRev_.load()}});
    });
    // The daily bonus's clock and draw: dayOffset moves "today", prize fixes every draw (empty: random).
    s.Post("/admin/dailyBonus", [this](const httplib::Request& req, httplib::Response& res) {
        // Each setting changes only when it is sent, so the day can be moved without touching a
        // forced prize. An empty prize brings back the random draw.
        if (req.has_param("dayOffset"))
            dailyBonus_->setDayOffset(std::atoi(param(req, "dayOffset").c_str()));
        if (req.has_param("prize")) {
            const std::string p = param(req, "prize");
            dailyBonus_->forcePrize(p.empty() ? std::optional<int>() : std::optional<int>(std::atoi(p.c_str())));
        }
        replyJson(res, {{"status", "ok"}, {"today", dailyBonus_->today()}});
    });
    statistics_->adminRoutes(s);
    // The server's clock moved by offsetSeconds (0: the system's again), for time away.
    s.Post("/admin/clock", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string offset = param(req, "offsetSeconds");
        char* end = nullptr;
        const long long v = std::strtoll(offset.c_str(), &end, 10);
        // The limit is 2 to the power of 40 seconds either way, about 34,800 years, which still
        // fits 64 bits when counted in milliseconds. strtoll caps an overflowing number at its
        // type's limit, so that is refused too. The daily bonus has its own day offset and does
        // not follow this clock.
        if (offset.empty() || *end != '\0' || v < -(1LL << 40) || v > (1LL << 40))
            return replyJson(res, {{"error", "bad offsetSeconds"}}, 400);
        clock_.setOffsetSeconds(v);
        replyJson(res, {{"status", "ok"}, {"nowMs", clock_.nowMs()}});
    });
    // Empties the database and puts the clock, the statistics, the bonus day and prize, and the
    // faults back, so one test's settings do not carry over into the next.
    s.Post("/admin/reset", [this](const httplib::Request&, httplib::Response& res) {
        db_.reset();
        clock_.setOffsetSeconds(0);
        statistics_->reset();
        dailyBonus_->setDayOffset(0);
        dailyBonus_->forcePrize(std::nullopt);
        setFaults({});
        replyJson(res, {{"status", "ok"}});
    });
}

} // namespace devserver
