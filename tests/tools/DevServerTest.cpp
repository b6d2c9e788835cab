/*
 * Drives the development server as a running process, over plain HTTP, the binary gateway and raw
 * sockets, and checks both its replies and what it has booked. A typical test logs a guest in,
 * uses the returned userId and servicesHash as credentials, sends calls through call(), and reads
 * the result back through initGame or /admin/state. Posts to /admin paths set prizes, move the
 * clock or make replies fail. Tests that need other start options run a second server and pass it
 * along as the on argument. The amount rules are also tested directly, without a server.
 */
#include "devserver/Amounts.h"
#include "devserver/HttpFront.h"
#include "devserver/ServerConfig.h"
#include "platform/value/Amf3.h"
#include "platform/value/Remoting.h"
#include "platform/value/Zlib.h"

#include "support/DevServerProcess.h"
#include "support/TlsCertificate.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <optional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using nlohmann::json;
using platform::Value;

namespace {

// Writes the digest as lowercase hex with the high four bits of a byte first, so a byte 0x4f
// becomes "4f". MD5 has 16 bytes, which gives 32 characters.
std::string md5(const std::string& text)
{
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), d, &n, EVP_md5(), nullptr);
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
        static const char* hex = "0123456789abcdef";
        out += hex[d[i] >> 4];
        out += hex[d[i] & 15];
    }
    return out;
}

// Logins and merges are signed with this key at the end of the text: a social login signs user id,
// token and key joined without separators, a guest login signs the key alone.
const std::string kKey = devserver::ServerConfig::DEV_SECRET_KEY;

// One request on a client of its own, driven by whoever waits for its answer.
struct PendingRequest {
    platform::HttpClient client;
    platform::HttpResponse res;
    bool done = false;

    // The callback captures this object's address, so a PendingRequest has to stay where it is
    // until the answer is in. The response is copied into res because the callback gets it by
    // reference.
    explicit PendingRequest(platform::HttpRequest r)
    {
        client.start(std::move(r), [this](const platform::HttpResponse& got) {
            res = got;
            done = true;
        });
    }
    // Drives the client until the callback has set done. The returned reference points into this
    // object and is valid as long as the object is; if the wait ends without an answer, res is
    // still the default response.
    const platform::HttpResponse& wait()
    {
        testsupport::pumpUntil(client, [this] { return done; });
        return res;
    }
};

// GoogleTest builds a new fixture object for each test, so the server member is not shared between
// tests, and neither are fault switches or clock shifts made through it.
struct DevServerTest : ::testing::Test {
    testsupport::DevServerProcess server;

    // A wrong status is recorded as a failure, but the test goes on. The last argument of parse()
    // turns exceptions off: a body that is not JSON gives a discarded value instead. A null on
    // means the fixture's own server.
    json postJson(const std::string& path, const std::vector<std::pair<std::string, std::string>>& form,
                  long expectStatus = 200, testsupport::DevServerProcess* on = nullptr)
    {
        auto r = (on ? *on : server).request("POST", path, form);
        EXPECT_EQ(r.status, expectStatus) << path << ": " << r.body;
        return json::parse(r.body, nullptr, false);
    }
    // Sends an empty password, which suits a new guest or an id never issued. A known guest is
    // refused with 403 that way and needs the overload that takes the password.
    json guestLogin(const std::string& id = "", testsupport::DevServerProcess* on = nullptr)
    {
        return guestLogin(id, "", 200, on);
    }
    // A guest login as the game sends it: a returning guest with the password kept since its first.
    json guestLogin(const std::string& id, const std::string& password, long expectStatus = 200,
                    testsupport::DevServerProcess* on = nullptr)
    {
        // The hash covers neither the id nor the password, so it has the same value for one guest
        // as for another; the password field is what proves a returning guest.
        return postJson("/initMobiGuest", {{"userId", id}, {"password", password}, {"platform", "OtherOS"}, {"mac", ""},
                                           {"ver", "v1.2.4"}, {"hash", md5(kKey)}, {"os", ""}, {"manufacturer", ""},
                                           {"model", ""}},
                        expectStatus, on);
    }
    // For an id without a record the endpoint answers with the text null, so the result is then a
    // JSON null and not an object.
    json state(const std::string& id)
    {
        return json::parse(server.request("GET", "/admin/state", {{"userId", id}}).body, nullptr, false);
    }
    // A gateway request with the identity header and one message.
    platform::HttpRequest gatewayRequest(const std::string& target, Value args, const std::string& user,
                                         const std::string& password, testsupport::DevServerProcess* on = nullptr)
    {
        platform::RemotingPacket p;
        Value h = Value::object();
        h.set("userId", user);
        h.set("password", password);
        h.set("isGuest", true);
        // The identity goes into a header of the packet, apart from the message, so the arguments
        // of the called method do not contain it.
        p.headers.push_back({"userData", false, h});
        // The "/1" is the address for the answer: the reply's target is "/1/onResult" for a result
        // and "/1/onStatus" for a fault.
        p.messages.push_back({target, "/1", args});
        auto bytes = platform::encodeRemoting(p);
        platform::HttpRequest req;
        req.url = (on ? *on : server).gateway();
        req.method = "POST";
        // The body is a string that carries binary data. Copying by iterators keeps zero bytes,
        // where a copy from a C string would stop at the first one.
        req.body.assign(bytes.begin(), bytes.end());
        return req;
    }
    // Expects a single message in the reply. If there is none, the failure is recorded and an
    // empty message is returned, so that the caller's checks go on without reading past the end of
    // the list.
    static platform::RemotingMessage replyOf(const platform::HttpResponse& res)
    {
        EXPECT_TRUE(res.ok()) << res.errorText;
        auto reply = platform::decodeRemoting(reinterpret_cast<const uint8_t*>(res.body.data()), res.body.size());
        EXPECT_EQ(reply.messages.size(), 1u);
        return reply.messages.empty() ? platform::RemotingMessage{} : reply.messages[0];
    }
    // One gateway request with the identity header; returns the reply message.
    platform::RemotingMessage call(const std::string& target, Value args, const std::string& user,
                                   const std::string& password, testsupport::DevServerProcess* on = nullptr)
    {
        // pending must outlive replyOf(), which reads the body held in it. The decoded message is
        // returned by value and no longer needs the request.
        PendingRequest pending(gatewayRequest(target, args, user, password, on));
        return replyOf(pending.wait());
    }
};

// A queued call as the game's batches carry it.
Value queued(const char* service, const char* method, Value params)
{
    // The params value has to be an array even for a single argument: removing 100 coins is passed
    // as [100].
    Value c = Value::object();
    c.set("service", service);
    c.set("method", method);
    c.set("params", params);
    return c;
}

// processCalls takes one argument, the list of calls, so the list is wrapped in an argument array:
// calls a and b become [[a, b]]. Their order is kept.
Value batchOf(std::vector<Value> calls)
{
    Value list = Value::array();
    for (auto& c : calls)
        list.push(c);
    return Value::array({list});
}

// A connection to the server from a loopback address of our choice: all of 127/8 reaches it, so
// a test can be several clients at once.
int connectFrom(const char* from, int port)
{
    // SOCK_CLOEXEC keeps the descriptor out of programs started later. A copy inherited by one of
    // them would hold the connection open after the test had closed its own.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed address leaves the port at 0, so the kernel picks a free one and many connections
    // can share one source address.
    sockaddr_in src{};
    src.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &src.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // bind() has to come before connect(), since it fixes the source address that the server sees.
    // When either fails, the socket is closed and -1 returned; otherwise the caller owns the
    // descriptor and closes it.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof src) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the server has closed fd: waits up to waitMs for it to become readable, then reads
// whatever came (a refusal's reply, say) into got.
bool closedByServer(int fd, int waitMs, std::string* got = nullptr)
{
    pollfd p{fd, POLLIN, 0};
    // Silence for waitMs counts as still open. With waitMs 0 this is a mere look at the present
    // state.
    if (::poll(&p, 1, waitMs) <= 0)
        return false;
    char buf[512];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0 && got)
            got->append(buf, static_cast<size_t>(n));
        // A recv() of 0 is an orderly close, and an error such as a reset counts as closed too.
        // EINTR just leads to another try.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return true;
        // Everything that had come is read, so wait again for more or for the end. waitMs
        // therefore limits one silence, not the whole call: a server that keeps sending can hold
        // it longer.
        if (n < 0 && errno == EAGAIN && ::poll(&p, 1, waitMs) <= 0)
            return false;
    }
}

} // namespace

TEST_F(DevServerTest, GuestLoginGivesANewIdentityAndTheEndpoints)
{
    json first = guestLogin();
    ASSERT_TRUE(first.is_object());
    std::string id = first["userId"];
    EXPECT_FALSE(id.empty());
    // The servicesHash is 32 characters long and serves as the guest's password in later logins
    // and gateway calls.
    EXPECT_EQ(first["servicesHash"].get<std::string>().size(), 32u);
    EXPECT_EQ(first["gameServers"], json::array({server.gateway()}));
    for (const char* key : {"locale", "mobileStatsEndpoint", "loggingEndpoint", "xpromoUrl", "xPromoAPI",
                            "xPromoStatEp", "sendLife", "localNotifications", "dataRev", "assetPath"})
        EXPECT_TRUE(first.contains(key)) << key;
    // The same guest logs in again with the same identity; another device gets another.
    json again = guestLogin(id, first["servicesHash"]);
    EXPECT_EQ(again["userId"], id);
    EXPECT_EQ(again["servicesHash"], first["servicesHash"]);
    EXPECT_NE(guestLogin()["userId"], id);
}

TEST_F(DevServerTest, SignaturesAreChecked)
{
    struct Case {
        const char* path;
        std::vector<std::pair<std::string, std::string>> form;
        long status;
    };
    const std::string fbKey = devserver::ServerConfig::DEV_FB_DATA_KEY;
    // The signed text is the fields and the key run together, for example "fb1" and "null" before
    // the key. Posting token "t" with the hash made for "null" shows that the token is covered,
    // and the last /getFBData case shows that the two keys do not stand in for each other.
    const Case cases[] = {
        {"/initMobiGuest", {{"userId", ""}, {"hash", md5(kKey)}}, 200},
        {"/initMobiGuest", {{"userId", ""}, {"hash", md5("wrong")}}, 403},
        {"/initMobi", {{"userId", "fb1"}, {"token", "null"}, {"hash", md5("fb1null" + kKey)}}, 200},
        {"/initMobi", {{"userId", "fb1"}, {"token", "t"}, {"hash", md5("fb1null" + kKey)}}, 403},
        {"/getFBData", {{"userId", "fb1"}, {"token", "t"}, {"hash", md5("fb1t" + fbKey)}}, 200},
        {"/getFBData", {{"userId", "fb1"}, {"token", "t"}, {"hash", md5("fb1t" + kKey)}}, 403},
        {"/mergeGuestToFb", {{"userId", "fb1"}, {"guestId", "g"}, {"token", "t"}, {"hash", "x"}}, 403},
    };
    for (const auto& c : cases)
        postJson(c.path, c.form, c.status);
}

TEST_F(DevServerTest, AGuestMergedIntoASocialAccountKeepsItsProgress)
{
    json login = guestLogin();
    std::string guest = login["userId"];
    json merged = postJson("/mergeGuestToFb", {{"userId", "fb7"}, {"guestId", guest}, {"password", login["servicesHash"]},
                                               {"token", "tk"}, {"hash", md5("fb7tk" + kKey)}, {"platform", "OtherOS"}});
    // 700 means that the merge went through. The cases of the next test show the other two
    // answers: 701 for a guest id never issued and 702 for a password that does not fit.
    EXPECT_EQ(merged["mergeStatus"], 700);
    json unknown = postJson("/mergeGuestToFb", {{"userId", "fb8"}, {"guestId", "nobody"}, {"token", "tk"},
                                                {"hash", md5("fb8tk" + kKey)}});
    EXPECT_NE(unknown["mergeStatus"], 700);
}

TEST_F(DevServerTest, AGuestIsMergedOnlyByAClientWithItsPassword)
{
    const std::string id = "100000000000009", token = "tk";
    json login = guestLogin(), other = guestLogin();
    const std::string guest = login["userId"], password = login["servicesHash"];
    // Brings the guest from 500 coins to 400. A merged account then ends at 900 with the bonus,
    // which differs from the 1000 that an untouched starting balance would give.
    call("CallsService.processCalls", batchOf({queued("UserService", "removeCoins", Value::array({Value(100)}))}), guest,
         password);
    const json guestBefore = state(guest);
    const struct {
        const char* what;
        std::string guest;
        std::optional<std::string> password;
        int status;
    } cases[] = {
        {"no password", guest, std::nullopt, 702},
        {"an empty password", guest, "", 702},
        {"another guest's password", guest, other["servicesHash"].get<std::string>(), 702},
        {"a password one letter off", guest, password.substr(0, password.size() - 1) + (password.back() == 'a' ? "b" : "a"), 702},
        {"a guest never issued", "nobody", password, 701},
        {"its own password", guest, password, 700},
    };
    // The order counts: the right password comes last, because in the cases before it the social
    // account must not exist yet, which shows as null from /admin/state.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::string, std::string>> form = {
            {"userId", id}, {"guestId", c.guest}, {"token", token}, {"hash", md5(id + token + kKey)}, {"platform", "OtherOS"}};
        // An empty optional leaves the field out of the form altogether, which is a case of its
        // own beside a field posted empty.
        if (c.password)
            form.push_back({"password", *c.password});
        json r = postJson("/mergeGuestToFb", form);
        EXPECT_EQ(r["mergeStatus"], c.status);
        if (c.status == 702) {
            EXPECT_EQ(r["error"], "not this guest's password");
        }
        if (c.status != 700) {
            EXPECT_EQ(server.request("GET", "/admin/state", {{"userId", id}}).body, "null") << "nothing copied, no bonus";
        }
        // This runs after the successful merge as well: merging copies from the guest and leaves
        // the guest's own record as it was.
        EXPECT_EQ(state(guest), guestBefore);
        EXPECT_EQ(r.dump().find(password), std::string::npos);
    }
    // The guest's 400 coins and the bonus, paid once by the merge that proved the guest.
    EXPECT_EQ(state(id)["userData"]["coins"], 900);
    for (const auto& post : server.posts("/mergeGuestToFb"))
        EXPECT_EQ(post.dump().find(password), std::string::npos) << post.dump();
}

TEST_F(DevServerTest, TheGatewayAnswersInitGameAndBooksBatches)
{
    json login = guestLogin();
    std::string id = login["userId"], pw = login["servicesHash"];

    auto init = call("InitService.initGame", Value::array({Value::null()}), id, pw);
    EXPECT_EQ(init.target, "/1/onResult");
    EXPECT_EQ(init.body.get("userData").get("username").toString(), "guest_" + id);
    EXPECT_EQ(init.body.get("userData").get("areas"), Value::array({Value(1)}));
    EXPECT_TRUE(init.body.get("lives").get("timeStamp").isNumber());

    Value c = Value::object();
    c.set("service", "UserService");
    c.set("method", "removeCoins");
    c.set("params", Value::array({Value(20)}));
    c.set("pendingAnswer", true);
    auto batch = call("CallsService.processCalls", Value::array({Value::array({c})}), id, pw);
    EXPECT_EQ(batch.body.get("status").toString(), "ok");
    init = call("InitService.initGame", Value::array({Value::null()}), id, pw);
    // The new balance is read through another initGame: 500 coins to start less the 20 of the
    // batch.
    EXPECT_EQ(init.body.get("userData").get("coins").toInt32(), 480);

    // A wrong services password is an error reply, never a result.
    auto refused = call("InitService.initGame", Value::array({Value::null()}), id, "nope");
    EXPECT_EQ(refused.body.get("status").toString(), "error");
    // A fault is told by its target, onStatus, whereas the refusal above is told by the status in
    // its body. This call needs no identity, so user and password are empty.
    auto fault = call("TestService.fault", Value::array(), "", "");
    EXPECT_EQ(fault.target, "/1/onStatus");
}

TEST_F(DevServerTest, TheDailyFreeSpinIsBookedOncePerDayAndPlayerEvenWhenItsReplyIsLost)
{
    json login = guestLogin();
    std::string id = login["userId"], pw = login["servicesHash"];
    auto init = [&] { return call("InitService.initGame", Value::array({Value::null()}), id, pw).body; };
    // The argument says which spin is meant: true for a paid one, false for the day's free one.
    auto spin = [&](bool paid) { return call("DailyBonusService.spin", Value::array({Value(paid)}), id, pw).body; };
    Value first = init();
    EXPECT_TRUE(first.get("dailyBonus").get("freeSpin").toBoolean());
    EXPECT_EQ(first.get("dailyBonus").get("returnDays").toInt32(), 1);
    EXPECT_TRUE(server.request("POST", "/admin/dailyBonus", {{"prize", "250"}}).ok());

    // The reply is lost after the server booked the spin; the game asks again.
    server.faults({{"mode", "drop"}, {"count", "1"}});
    {
        platform::RemotingPacket p;
        Value h = Value::object();
        h.set("userId", id);
        h.set("password", pw);
        p.headers.push_back({"userData", false, h});
        p.messages.push_back({"DailyBonusService.spin", "/1", Value::array({Value(false)})});
        auto bytes = platform::encodeRemoting(p);
        platform::HttpRequest req;
        req.url = server.gateway();
        req.method = "POST";
        req.body.assign(bytes.begin(), bytes.end());
        platform::HttpClient client;
        // ok starts as true so that a callback that never runs fails the check too: only a
        // reported transport failure can turn it false.
        bool done = false, ok = true;
        client.start(req, [&](const platform::HttpResponse& r) {
            ok = r.ok();
            done = true;
        });
        testsupport::pumpUntil(client, [&] { return done; });
        EXPECT_FALSE(ok) << "the reply never arrived";
    }
    // The prize is changed between the lost spin and its repeat to tell the two outcomes apart: a
    // second draw would answer 500, the booked one answers 250.
    EXPECT_TRUE(server.request("POST", "/admin/dailyBonus", {{"prize", "500"}}).ok());
    EXPECT_EQ(spin(false).toString(), "250") << "the booked prize, not a new draw";
    EXPECT_EQ(spin(false).toString(), "250");
    Value after = init();
    // 500 to start, the prize and the first return day's 10, once.
    EXPECT_EQ(after.get("userData").get("coins").toInt32(), 760);
    EXPECT_FALSE(after.get("dailyBonus").get("freeSpin").toBoolean());
    // Three requests for the free spin were sent, one with its reply lost and two repeats, yet a
    // single booking is on record.
    EXPECT_EQ(server.calls(id).size(), 1u);

    // A paid spin costs the spin price and pays its own prize.
    EXPECT_EQ(spin(true).toString(), "500");
    // A paid spin takes 50 and gives the prize set above, so 760 becomes 1210.
    EXPECT_EQ(init().get("userData").get("coins").toInt32(), 760 - 50 + 500);

    // The next day brings a free spin and return day 2; a day left out starts again at 1.
    EXPECT_TRUE(server.request("POST", "/admin/dailyBonus", {{"dayOffset", "1"}}).ok());
    Value next = init();
    EXPECT_TRUE(next.get("dailyBonus").get("freeSpin").toBoolean());
    EXPECT_EQ(next.get("dailyBonus").get("returnDays").toInt32(), 2);
    // The offset goes from 1 to 3 with no login at 2, which breaks the run of return days.
    EXPECT_TRUE(server.request("POST", "/admin/dailyBonus", {{"dayOffset", "3"}}).ok());
    EXPECT_EQ(init().get("dailyBonus").get("returnDays").toInt32(), 1);

    // Another player's spin is their own.
    json other = guestLogin();
    // The prize set by the admin post holds for the server and not for one player, so a new
    // guest's free spin gives 500 as well.
    auto otherSpin = call("DailyBonusService.spin", Value::array({Value(false)}), other["userId"], other["servicesHash"]);
    EXPECT_EQ(otherSpin.body.toString(), "500");
}

TEST_F(DevServerTest, APaidSpinWithoutTheCoinsIsAnErrorReply)
{
    json login = guestLogin();
    std::string id = login["userId"], pw = login["servicesHash"];
    call("InitService.initGame", Value::array({Value::null()}), id, pw);
    Value c = Value::object();
    c.set("service", "UserService");
    c.set("method", "removeCoins");
    // Leaves 20 of the 500 coins, less than the 50 that a paid spin costs.
    c.set("params", Value::array({Value(480)}));
    call("CallsService.processCalls", Value::array({Value::array({c})}), id, pw);
    auto reply = call("DailyBonusService.spin", Value::array({Value(true)}), id, pw);
    EXPECT_EQ(reply.body.get("status").toString(), "error");
}

TEST_F(DevServerTest, PromotionListsNameBannersServedFromTheServerItself)
{
    json list = json::parse(server.request("GET", "/xpromo").body, nullptr, false);
    ASSERT_TRUE(list.is_object());
    ASSERT_FALSE(list["gamesOrder"].empty());
    for (const auto& key : list["gamesOrder"]) {
        const json& game = list["gamesList"][key.get<std::string>()];
        for (const char* field : {"gameId", "gameName", "picMed", "iosUrl", "googleUrl"})
            EXPECT_TRUE(game.contains(field)) << key << " " << field;
        const std::string pic = game["picMed"];
        // rfind() with position 0 tests for a prefix. The address must begin with this server's
        // base, and the next step cuts that many characters off, so the test stops here if it does
        // not.
        ASSERT_EQ(pic.rfind(server.base(), 0), 0u) << pic;
        auto banner = server.request("GET", pic.substr(server.base().size()));
        EXPECT_EQ(banner.status, 200) << pic;
        // A PNG file begins with the byte 0x89 and the letters PNG. The hex escape ends before the
        // P, which is no hex digit.
        EXPECT_EQ(banner.body.substr(0, 4), "\x89PNG") << pic;
    }
    EXPECT_EQ(server.request("GET", "/xpromo/banners/nothing.png").status, 404);
    for (const char* platformName : {"ios", "android"}) {
        json record = json::parse(server.request("GET", std::string("/xpromoApi/") + platformName).body, nullptr, false);
        EXPECT_FALSE(record.value("text", "").empty());
        // The name is looked up with its quotes, so that a name that is merely part of a longer
        // one does not count as found. A record without a name falls back to "?" and is looked up
        // like the others.
        EXPECT_TRUE(list["gamesList"].dump().find("\"" + record.value("game_name", "?") + "\"") != std::string::npos);
    }
}

TEST_F(DevServerTest, AGuestLoginIsOnlyForIdsIssuedAsGuests)
{
    // fb55 exists as a social account and fb56 does not exist at all. The guest login refuses the
    // first with 403 and answers the second with a newly issued id.
    server.createUser("fb55", "social-password");
    auto r = server.request("POST", "/initMobiGuest", {{"userId", "fb55"}, {"hash", md5(kKey)}});
    EXPECT_EQ(r.status, 403);
    EXPECT_EQ(r.body.find("social-password"), std::string::npos);
    // An id the server never issued gets a new guest, not an account of the name asked for.
    json unknown = guestLogin("fb56");
    EXPECT_NE(unknown["userId"], "fb56");
    // The text null shows that the login left no record under the id asked for.
    EXPECT_EQ(server.request("GET", "/admin/state", {{"userId", "fb56"}}).body, "null");
    // Nor does a merge take an account that is not a guest's.
    json merged = postJson("/mergeGuestToFb", {{"userId", "fb57"}, {"guestId", "fb55"}, {"token", "tk"},
                                               {"hash", md5("fb57tk" + kKey)}});
    EXPECT_EQ(merged["mergeStatus"], 701);
}

TEST_F(DevServerTest, AmountsAreCheckedAndNeverOverflow)
{
    json login = guestLogin();
    std::string id = login["userId"], pw = login["servicesHash"];
    auto coins = [&] {
        return json::parse(server.request("GET", "/admin/state", {{"userId", id}}).body)["userData"]["coins"];
    };
    auto removeCoins = [&](Value amount) {
        Value c = Value::object();
        c.set("service", "UserService");
        c.set("method", "removeCoins");
        c.set("params", Value::array({amount}));
        return call("CallsService.processCalls", Value::array({Value::array({c})}), id, pw);
    };
    for (int i = 0; i < 3; ++i) {
        // Removing a negative amount would add coins. Three of these would add 3,000,000,000, more
        // than the 2,147,483,647 that a 32-bit int holds, so the amount is refused before it
        // reaches the balance.
        auto reply = removeCoins(Value(-1e9));
        EXPECT_EQ(reply.body.get("rejected").toInt32(), 1);
    }
    // One value for each way to be no amount: too large, not whole, text that looks like a number,
    // and not a number at all. None is rounded or converted.
    for (Value bad : {Value(1e12), Value(2.5), Value("10"), Value(std::nan(""))})
        EXPECT_EQ(removeCoins(bad).body.get("rejected").toInt32(), 1) << bad.toString();
    EXPECT_EQ(coins(), 500);
    EXPECT_EQ(removeCoins(Value(200)).body.get("rejected").toInt32(), 0);
    // Spending more than is there is booked, not rejected: 500 less 200 leaves 300, and 300 less
    // 1000 stops at 0.
    EXPECT_EQ(removeCoins(Value(1000)).body.get("rejected").toInt32(), 0);
    EXPECT_EQ(coins(), 0) << "never below zero";
}

TEST_F(DevServerTest, NewStarsOfALevelPayTheirCoinsOnce)
{
    json login = guestLogin();
    std::string id = login["userId"], pw = login["servicesHash"];
    auto coins = [&] {
        return json::parse(server.request("GET", "/admin/state", {{"userId", id}}).body)["userData"]["coins"];
    };
    auto save = [&](int level, int stars) {
        Value c = Value::object();
        c.set("service", "UserService");
        c.set("method", "saveUserData");
        c.set("params", Value::array({Value(level), Value(1000), Value(stars)}));
        call("CallsService.processCalls", Value::array({Value::array({c})}), id, pw);
    };
    // The packaged STAR_COINS: 10, 15 and 25 for the first, second and third star.
    const struct {
        int level, stars, coins;
    } plays[] = {{1, 2, 525}, {1, 2, 525}, {1, 3, 550}, {1, 1, 550}, {2, 3, 600}, {3, 0, 600}};
    // The coins are the balance after each play. Two stars pay 10 and 15, so 525; the same again
    // pays nothing; a third star adds its 25, so 550; one star afterwards takes nothing away.
    // Three stars on level 2 add 50, and a play without stars adds nothing.
    for (const auto& p : plays) {
        save(p.level, p.stars);
        EXPECT_EQ(coins(), p.coins) << "level " << p.level << ", " << p.stars << " stars";
    }
}

TEST(DevServerAmounts, WholeNumbersInRangeOnly)
{
    using devserver::Amounts;
    // The values pair up with expected by index. 3.0 is accepted because it has no fraction, and
    // 1e9 is within range while 1e12 is not; the text "7" and null are not converted.
    const json params = json::array({5, -1, 1e12, 2.5, "7", nullptr, 1e9, 3.0});
    const std::optional<int> expected[] = {5, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                           std::nullopt, 1000000000, 3};
    for (size_t i = 0; i < params.size(); ++i)
        EXPECT_EQ(Amounts::of(params, i), expected[i]) << params[i];
    // An index past the end of the list gives an empty result, like a bad value, and does not
    // throw.
    EXPECT_EQ(Amounts::of(params, 99), std::nullopt);
    // A sum is kept between 0 and kMaxAmount: the largest amount added to itself stays the
    // largest, and 5 less the largest gives 0.
    EXPECT_EQ(Amounts::add(Amounts::kMaxAmount, Amounts::kMaxAmount), Amounts::kMaxAmount);
    EXPECT_EQ(Amounts::add(5, -Amounts::kMaxAmount), 0);
    EXPECT_EQ(Amounts::add(-20, 30), 30) << "a broken stored value counts from 0";
    // Index 1 holds -1. Where of() gives an empty optional for it, required() throws.
    EXPECT_THROW(Amounts::required(params, 1, "removeCoins"), devserver::AmountError);
}

TEST_F(DevServerTest, IdleAndHalfSentConnectionsDoNotStallOthers)
{
    // More silent connections than the old pool had workers, half of them mid-request.
    std::vector<int> sockets;
    for (int i = 0; i < 32; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(server.port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        // The odd ones send a head without the blank line that would end it, so their request
        // stays unfinished. The even ones connect and send nothing.
        if (i % 2) {
            const std::string head = "POST /gateway HTTP/1.1\r\nContent-Length: 100\r\n";
            ::send(fd, head.data(), head.size(), 0);
        }
        sockets.push_back(fd);
    }
    platform::HttpRequest r;
    r.url = server.base() + "/xpromo";
    r.totalTimeoutMs = 3000; // well below what the silent ones hold a worker for without time-outs
    PendingRequest pending(r);
    EXPECT_EQ(pending.wait().status, 200) << pending.res.errorText;
    for (int fd : sockets)
        ::close(fd);
}

TEST_F(DevServerTest, TheDatabaseIsOwnerOnly)
{
    struct stat st {};
    ASSERT_EQ(::stat(server.dbPath().c_str(), &st), 0);
    // The mask 077 picks the permission bits of group and others: mode 0600 gives 0, while 0644
    // would leave 044 and fail.
    EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << st.st_mode;
}

TEST_F(DevServerTest, FaultSwitchesCountDown)
{
    server.faults({{"mode", "fail"}, {"count", "1"}, {"scope", "all"}});
    // A count of 1 spends itself on this request, and the next one is answered normally.
    EXPECT_EQ(server.request("GET", "/xpromo").status, 500);
    EXPECT_EQ(server.request("GET", "/xpromo").status, 200);
    // Without a count the garbage goes on until another mode replaces it, which is why two
    // requests in a row are checked.
    server.faults({{"mode", "garbage"}, {"scope", "all"}});
    EXPECT_TRUE(json::parse(server.request("GET", "/xpromo").body, nullptr, false).is_discarded());
    EXPECT_TRUE(json::parse(server.request("GET", "/xpromo").body, nullptr, false).is_discarded());
    server.faults({{"mode", "drop"}, {"count", "1"}, {"scope", "all"}});
    // A dropped connection is a failure of the transport without an HTTP status, unlike the 500 of
    // the fail mode.
    EXPECT_FALSE(server.request("GET", "/xpromo").transportOk());
    EXPECT_EQ(server.request("GET", "/xpromoApi/android").status, 200);
    EXPECT_EQ(server.request("GET", "/assets/mobileData.bin").status, 404); // none configured
}

TEST_F(DevServerTest, TheActivePlayAwardIsTheServedGameDatasBonus)
{
    testsupport::DevServerProcess served({"--game-data", std::string(WORDGAME_BINARY_DIR) + "/assets/mobileData.bin"});
    std::ifstream in(std::string(WORDGAME_SOURCE_DIR) + "/data/gamedata/CONFIG.json");
    const int bonus = json::parse(in)["FREE_COINS_VALUE"].get<int>();
    ASSERT_NE(bonus, 10) << "the test tells the CONFIG bonus from the server's own fallback";
    struct Case { testsupport::DevServerProcess* on; int award; };
    // The null server stands for the fixture's own, which was started without game data and so
    // pays its built-in 10; the other pays the bonus read from CONFIG.json above.
    for (const Case c : {Case{&served, bonus}, Case{nullptr, 10}}) {
        json login = guestLogin("", c.on);
        std::string id = login["userId"], pw = login["servicesHash"];
        auto before = call("InitService.initGame", Value::array({Value::null()}), id, pw, c.on);
        auto award = call("UserService.awardActiveTimeBonus", Value::array({Value::null()}), id, pw, c.on);
        EXPECT_EQ(award.body.get("status").toString(), "ok");
        auto after = call("InitService.initGame", Value::array({Value::null()}), id, pw, c.on);
        // Comparing the balance before and after keeps the check independent of the coins a guest
        // starts with.
        EXPECT_EQ(after.body.get("userData").get("coins").toInt32() - before.body.get("userData").get("coins").toInt32(),
                  c.award);
    }
}

TEST_F(DevServerTest, BoosterCallsBookOnThePlayerAndRefuseBadAmounts)
{
    json login = guestLogin();
    std::string id = login["userId"], pw = login["servicesHash"];
    call("InitService.initGame", Value::array({Value::null()}), id, pw);

    // Hides the function of the same name above: this one takes a single argument and wraps it
    // into the params array itself.
    auto queued = [](const char* service, const char* method, Value arg) {
        Value c = Value::object();
        c.set("service", service);
        c.set("method", method);
        c.set("params", Value::array({arg}));
        return c;
    };
    struct Case {
        const char* what;
        Value call;
        bool booked;
    };
    const std::vector<Case> cases = {
        {"gift accepted", queued("HelpersService", "addHelper", "smash"), true},
        {"second gift", queued("HelpersService", "addHelper", "smash"), true},
        {"used from stock", queued("HelpersService", "removeHelper", "smash"), true},
        {"use without stock", queued("HelpersService", "removeHelper", "shuffle"), false},
        {"name that is no booster name", queued("HelpersService", "addHelper", "a'; DROP"), false},
        {"name that is a number", queued("HelpersService", "addHelper", 5), false},
        {"bought for coins", queued("UserService", "removeCoins", 60), true},
        {"negative spending", queued("UserService", "removeCoins", -1000), false},
        {"fractional spending", queued("UserService", "removeCoins", 0.5), false},
        {"overflowing spending", queued("UserService", "removeCoins", 1e12), false},
        {"text spending", queued("UserService", "removeCash", "7"), false},
    };
    // The cases run in order on one player and build on each other: two gifts of smash less one
    // used leave 1, and one purchase of 60 brings 500 coins to 440. The refused cases must leave
    // both numbers alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto batch = call("CallsService.processCalls", Value::array({Value::array({c.call})}), id, pw);
        // A refused call does not fail its batch: the status stays ok and the call still counts as
        // processed. The rejected count is what tells it apart.
        EXPECT_EQ(batch.body.get("status").toString(), "ok");
        EXPECT_EQ(batch.body.get("processed").toInt32(), 1);
        EXPECT_EQ(batch.body.get("rejected").toInt32(), c.booked ? 0 : 1);
    }
    auto init = call("InitService.initGame", Value::array({Value::null()}), id, pw);
    EXPECT_EQ(init.body.get("userData").get("coins").toInt32(), 440);
    EXPECT_EQ(init.body.get("userData").get("cash").toInt32(), 0);
    const Value helpers = init.body.get("helpers");
    // A single entry means that neither the refused use of shuffle nor the two bad names left a
    // booster behind.
    ASSERT_EQ(helpers.length(), 1u);
    EXPECT_EQ(helpers.get(size_t{0}).get("name").toString(), "smash");
    EXPECT_EQ(helpers.get(size_t{0}).get("amount").toInt32(), 1);
}

TEST_F(DevServerTest, ParallelRequestsOfOnePlayerAreAllBooked)
{
    json login = guestLogin();
    std::string id = login["userId"], pw = login["servicesHash"];
    // Spending, awards and a language change of one player at once, each on its own connection.
    constexpr int kSpends = 50, kAwards = 20;
    platform::HttpClient client;
    int answered = 0, ok = 0;
    // Counts answers and good answers apart, so that a failed request ends the wait below and is
    // then noticed by the second count. The callbacks run while the client is pumped in this
    // thread, so plain integers are enough.
    auto count = [&](const platform::HttpResponse& r) {
        ++answered;
        ok += replyOf(r).body.get("status").toString() == "ok";
    };
    for (int i = 0; i < kSpends + kAwards; ++i) {
        client.start(i < kSpends ? gatewayRequest("CallsService.processCalls",
                                                  batchOf({queued("UserService", "removeCoins", Value::array({Value(1)}))}),
                                                  id, pw)
                                 : gatewayRequest("UserService.awardActiveTimeBonus", Value::array({Value::null()}), id, pw),
                     count);
        // Starts the language change right after the 26th spending request, with requests of the
        // same player before and after it. A booking that saved an older copy of the whole player
        // would then put the old language back.
        if (i == kSpends / 2) {
            platform::HttpRequest locale;
            locale.url = server.base() + "/changeLocale";
            locale.method = "POST";
            locale.contentType = "application/x-www-form-urlencoded";
            locale.body = platform::FormEncoder::encode({{"uid", id}, {"lang_code", "de"}, {"isGuest", "1"}});
            client.start(locale, [&](const platform::HttpResponse& r) {
                ++answered;
                ok += r.ok();
            });
        }
    }
    // 50 spendings, 20 awards and the language change make 71 answers. The checks below mean
    // nothing until the last one is in, so the test stops here if 20 seconds do not suffice.
    ASSERT_TRUE(testsupport::pumpUntil(client, [&] { return answered == kSpends + kAwards + 1; }, 20000));
    EXPECT_EQ(ok, kSpends + kAwards + 1);
    const json after = state(id);
    // The award is the server's own 10 coins without served game data.
    EXPECT_EQ(after["userData"]["coins"], 500 - kSpends + 10 * kAwards);
    // The record holds the 50 spendings; the awards and the language change do not appear in it.
    EXPECT_EQ(server.calls(id).size(), static_cast<size_t>(kSpends));
    EXPECT_EQ(guestLogin(id, pw)["locale"], "de") << "no batch wrote an older language back";
}

TEST_F(DevServerTest, SavedLevelsAreTheGameDatasAndStarsAtMostThree)
{
    // The server serves no game data here: the game plays, and the server checks, the packaged levels.
    int lastLevel = 0;
    {
        // The first column of a row is the level number. Taking the largest one works whatever
        // order the rows are in.
        std::ifstream in(std::string(WORDGAME_SOURCE_DIR) + "/data/gamedata/LEVELS.json");
        for (const auto& row : json::parse(in))
            lastLevel = std::max(lastLevel, row[0].get<int>());
    }
    ASSERT_GT(lastLevel, 3);
    json login = guestLogin();
    std::string id = login["userId"], pw = login["servicesHash"];
    auto save = [&](Value level, Value stars) {
        return queued("UserService", "saveUserData", Value::array({level, Value(1000), stars}));
    };
    const struct {
        const char* what;
        Value level, stars;
        bool booked;
        int coins;
    } cases[] = {
        {"level past the last", Value(lastLevel + 1), Value(3), false, 500},
        {"far past the last", Value(1e6), Value(3), false, 500},
        {"level 0", Value(0), Value(3), false, 500},
        {"negative level", Value(-2), Value(3), false, 500},
        {"fractional level", Value(1.5), Value(3), false, 500},
        {"four stars", Value(1), Value(4), false, 500},
        {"a thousand stars", Value(1), Value(1000), false, 500},
        {"negative stars", Value(1), Value(-1), false, 500},
        {"stars as text", Value(1), Value("3"), false, 500},
        {"the last level", Value(lastLevel), Value(1), true, 510},
        {"three stars", Value(1), Value(3), true, 560},
        {"the same again", Value(1), Value(3), true, 560},
    };
    // The coins column is the balance after the case, so the order counts. Nine refused saves
    // leave 500, one star on the last level adds 10, three stars on level 1 add 10, 15 and 25, and
    // the repeat adds nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto reply = call("CallsService.processCalls", batchOf({save(c.level, c.stars)}), id, pw);
        EXPECT_EQ(reply.body.get("rejected").toInt32(), c.booked ? 0 : 1);
        EXPECT_EQ(state(id)["userData"]["coins"], c.coins);
    }
    // One batch of a hundred saves past the end pays nothing and records nothing.
    std::vector<Value> many;
    for (int i = 1; i <= 100; ++i)
        many.push_back(save(Value(lastLevel + i), Value(3)));
    auto reply = call("CallsService.processCalls", batchOf(many), id, pw);
    EXPECT_EQ(reply.body.get("rejected").toInt32(), 100);
    const json user = state(id)["userData"];
    EXPECT_EQ(user["coins"], 560);
    // Saving level lastLevel + 100 must not have made the list longer than the number of the last
    // level.
    EXPECT_LE(user["levelStars"].size(), static_cast<size_t>(lastLevel));
    // Null is allowed, because the levels between the first and the last were never saved here.
    for (const auto& stars : user["levelStars"])
        EXPECT_TRUE(stars.is_null() || (stars.get<int>() >= 0 && stars.get<int>() <= 3)) << stars;
}

TEST_F(DevServerTest, ServedGameDataDecidesWhichLevelsExist)
{
    // A served file of two levels: a third is refused though the packaged data has it.
    const auto dir = testsupport::makeTempDir("served-levels-");
    Value data = Value::object();
    Value config = Value::object();
    // These values differ from the packaged 10, 15 and 25, so the final 507 coins show that the
    // star pay comes from the served file as well.
    config.set("STAR_COINS", Value::array({Value(1), Value(2), Value(4)}));
    data.set("CONFIG", config);
    data.set("LEVELS", Value::array({Value::array({Value(1), Value("score")}), Value::array({Value(2), Value("score")})}));
    const platform::Bytes raw = platform::encodeAmf3(data);
    const platform::Bytes file = platform::zlibCompress(raw.data(), raw.size());
    // The temporary stream closes the file at the end of this statement, so it is complete before
    // the server below is started with it.
    std::ofstream(dir / "served.bin", std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                               static_cast<std::streamsize>(file.size()));
    testsupport::DevServerProcess served({"--game-data", (dir / "served.bin").string()});
    json login = guestLogin("", &served);
    std::string id = login["userId"], pw = login["servicesHash"];
    // Three stars on level 2 are booked and pay 1, 2 and 4 coins. Level 3 is one past the served
    // list, so its save is rejected and pays nothing.
    for (const auto& [level, booked] : std::vector<std::pair<int, bool>>{{2, true}, {3, false}}) {
        auto reply = call("CallsService.processCalls",
                          batchOf({queued("UserService", "saveUserData", Value::array({Value(level), Value(10), Value(3)}))}),
                          id, pw, &served);
        EXPECT_EQ(reply.body.get("rejected").toInt32(), booked ? 0 : 1) << "level " << level;
    }
    auto init = call("InitService.initGame", Value::array({Value::null()}), id, pw, &served);
    EXPECT_EQ(init.body.get("userData").get("coins").toInt32(), 500 + 1 + 2 + 4);
    std::filesystem::remove_all(dir);
}

TEST_F(DevServerTest, AKnownGuestIsAnsweredOnlyToTheDeviceWithItsPassword)
{
    json mine = guestLogin(), other = guestLogin();
    const std::string id = mine["userId"], password = mine["servicesHash"];
    // The last case asks for the id after the newest guest's, which has not been issued yet. It
    // gets 200 although the password belongs to someone else, because the answer is a new guest.
    const struct {
        const char* what;
        std::string id, password;
        long status;
    } cases[] = {
        {"its own password", id, password, 200},
        {"another guest's password", id, other["servicesHash"], 403},
        {"no password", id, "", 403},
        {"a password one letter off", id, password.substr(0, password.size() - 1) + (password.back() == 'a' ? "b" : "a"), 403},
        {"the next id in turn", std::to_string(std::stol(other["userId"].get<std::string>()) + 1), password, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = server.request("POST", "/initMobiGuest", {{"userId", c.id}, {"password", c.password}, {"hash", md5(kKey)}});
        EXPECT_EQ(r.status, c.status) << r.body;
        // A guest's servicesHash may stand in a reply only when the login succeeded for that
        // guest's own id. In the first case, for example, the own hash is left unchecked, but the
        // other guest's must still be absent.
        for (const json& guest : {mine, other})
            if (c.status != 200 || c.id != guest["userId"]) {
                EXPECT_EQ(r.body.find(guest["servicesHash"].get<std::string>()), std::string::npos);
            }
    }
    // An id never issued is a new guest, not the next one's account; a new guest needs no password.
    EXPECT_NE(guestLogin("")["userId"], id);
    // The record of posts keeps the password only as its digest.
    for (const auto& post : server.posts("/initMobiGuest"))
        EXPECT_EQ(post.dump().find(password), std::string::npos) << post.dump();
}

// Connections that send a header byte a round for as long as they are open.
struct SlowSenders {
    std::vector<int> fds;
    // Runs parallel to fds by index. A connection that the server has closed is marked here and
    // keeps its place in fds, since its descriptor is still to be closed by the destructor.
    std::vector<bool> open;
    // Counts rounds, and with them the bytes sent on a connection that is still open, because all
    // of them advance together.
    size_t sent = 0;
    // No blank line follows the long header value, so the head never ends, not even when round()
    // wraps around and starts again from its first byte.
    const std::string head = "POST /gateway HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(4096, 'a');

    // More of them than the server has workers (and than the old pool had), from four addresses
    // so that none reaches its cap.
    explicit SlowSenders(int port)
    {
        // The index modulo 4 deals the hundred connections out evenly, 25 to an address.
        const char* from[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};
        for (int i = 0; i < 100; ++i)
            fds.push_back(connectFrom(from[i % 4], port));
        open.assign(fds.size(), true);
    }
    // Closes those the server has already closed too, since the descriptor on this side remains
    // until then.
    ~SlowSenders()
    {
        for (int fd : fds)
            ::close(fd);
    }
    // connectFrom() gives -1 for a failed attempt, so a single -1 in the list means that the set
    // is not complete.
    bool connected() const { return std::count(fds.begin(), fds.end(), -1) == 0; }
    size_t stillOpen() const { return static_cast<size_t>(std::count(open.begin(), open.end(), true)); }

    // Sends the next byte on each one still open, then waits for a closing (or a twentieth of a
    // second, the trickle's pace) and notes those the server closed.
    void round()
    {
        // Holds just the open connections. One that was closed would be reported as ready at once,
        // and the wait that sets the pace would turn into a busy loop.
        std::vector<pollfd> watched;
        for (size_t i = 0; i < fds.size(); ++i) {
            // MSG_NOSIGNAL turns a send on a closed connection into an error. Without it a SIGPIPE
            // would end the whole test program.
            if (open[i] && ::send(fds[i], head.data() + sent % head.size(), 1, MSG_NOSIGNAL) != 1)
                open[i] = false;
            if (open[i])
                watched.push_back({fds[i], POLLIN, 0});
        }
        ++sent;
        ::poll(watched.data(), watched.size(), 50);
        for (size_t i = 0; i < fds.size(); ++i)
            if (open[i] && closedByServer(fds[i], 0))
                open[i] = false;
    }
};

TEST_F(DevServerTest, SlowSendersHoldNoWorkerAndAreCutOffAtTheRequestDeadline)
{
    {
        // While they trickle, and before any of them is cut off, another client is answered.
        testsupport::DevServerProcess patient({"--request-deadline-ms", "600000"});
        SlowSenders slow(patient.port());
        ASSERT_TRUE(slow.connected());
        // The test shows something only with more slow connections than workers: if each of them
        // held a worker, none would be left for the request below.
        ASSERT_GT(slow.fds.size(), devserver::HttpFront::WORKERS);
        platform::HttpRequest r;
        r.url = patient.base() + "/xpromo";
        PendingRequest pending(r);
        // Trickle and client take turns in this one thread, which is why pending.wait() is not
        // used: it would stop the trickle. 600 rounds of at most 50 ms of waiting bound the loop
        // to about 30 seconds.
        for (int round = 0; round < 600 && !pending.done; ++round) {
            slow.round();
            pending.client.poll();
        }
        ASSERT_TRUE(pending.done);
        EXPECT_EQ(pending.res.status, 200) << pending.res.errorText;
        // None was cut off in the meantime, so the answer did not come from a worker freed by a
        // closing.
        EXPECT_EQ(slow.stillOpen(), slow.fds.size());
    }
    // However they trickle, the server closes each of them once its request is overdue.
    SlowSenders slow(server.port());
    ASSERT_TRUE(slow.connected());
    // A byte goes out on each open connection in each round, so a limit on silence alone would
    // start anew again and again. Closing them takes a limit on the request as a whole.
    for (int round = 0; round < 600 && slow.stillOpen() > 0; ++round)
        slow.round();
    EXPECT_EQ(slow.stillOpen(), 0u) << "still open after " << slow.sent << " bytes each";
}

TEST_F(DevServerTest, OneAddressHoldsAtMostItsShareOfConnections)
{
    // Held connections stay while the test looks: a deadline longer than the test.
    testsupport::DevServerProcess patient({"--request-deadline-ms", "600000"});
    std::vector<int> held;
    // Fills the share of one address exactly. Nothing is sent on these connections, so being open
    // is enough to count.
    for (size_t i = 0; i < devserver::HttpFront::MAX_PER_ADDRESS; ++i) {
        held.push_back(connectFrom("127.0.0.9", patient.port()));
        ASSERT_GE(held.back(), 0);
    }
    // The next one from that address is refused at once; other addresses are served.
    const int extra = connectFrom("127.0.0.9", patient.port());
    ASSERT_GE(extra, 0);
    std::string got;
    EXPECT_TRUE(closedByServer(extra, 10000, &got));
    // The refusal is a proper HTTP reply sent before the close, although this connection never
    // sent a request.
    EXPECT_EQ(got.rfind("HTTP/1.1 503", 0), 0u) << got;
    ::close(extra);
    EXPECT_EQ(patient.request("GET", "/xpromo").status, 200);
    for (size_t i = 0; i < held.size(); ++i)
        EXPECT_FALSE(closedByServer(held[i], 0)) << "held connection " << i;
    // A place freed is a place for the next.
    ::close(held.back());
    held.pop_back();
    int next = -1;
    std::string answer;
    // The server may notice the closed connection a moment later than the test closes it, so the
    // first attempts can still be refused. The loop tries up to 100 times until a 200 comes.
    for (int attempt = 0; attempt < 100 && answer.rfind("HTTP/1.1 200", 0) != 0; ++attempt) {
        // Without this the test's own earlier attempts would stay open and could take up the freed
        // place.
        if (next >= 0)
            ::close(next);
        next = connectFrom("127.0.0.9", patient.port());
        // Asking for a close lets closedByServer() see the end of the reply. On a connection kept
        // open it would wait out the ten seconds.
        const std::string get = "GET /xpromo HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        ::send(next, get.data(), get.size(), MSG_NOSIGNAL);
        answer.clear();
        closedByServer(next, 10000, &answer);
    }
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    ::close(next);
    for (int fd : held)
        ::close(fd);
}

TEST_F(DevServerTest, RequestsOfOtherFramingsAndSizesGetAClearRefusal)
{
    const struct {
        const char* what;
        std::string request;
        const char* status;
    } cases[] = {
        {"a chunked body", "POST /log HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", "411"},
        {"two lengths", "POST /log HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", "400"},
        {"a length that is no number", "POST /log HTTP/1.1\r\nContent-Length: -1\r\n\r\n", "400"},
        {"a body past the cap", "POST /log HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n", "413"},
        {"a head past the cap", "GET /xpromo HTTP/1.1\r\nX: " + std::string(70000, 'a') + "\r\n\r\n", "431"},
        {"two requests on one connection", "GET /xpromoApi/ios HTTP/1.1\r\n\r\nGET /nothing HTTP/1.1\r\nConnection: close\r\n\r\n", "200"},
    };
    // The refusals have to come from the head alone where no body follows, as with the length of
    // 99999999999. In the last case the first reply is the one compared, and the close asked for
    // by the second request ends the stream.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int fd = connectFrom("127.0.0.1", server.port());
        ASSERT_GE(fd, 0);
        ::send(fd, c.request.data(), c.request.size(), MSG_NOSIGNAL);
        std::string got;
        EXPECT_TRUE(closedByServer(fd, 10000, &got));
        EXPECT_EQ(got.rfind(std::string("HTTP/1.1 ") + c.status, 0), 0u) << got.substr(0, 200);
        ::close(fd);
    }
}

TEST_F(DevServerTest, HttpsIsServedThroughTheSameFront)
{
    const auto dir = testsupport::makeTempDir("devserver-tls-");
    ASSERT_TRUE(testsupport::writeSelfSignedCertificate(dir));
    testsupport::DevServerProcess secure({"--tls-cert", (dir / "cert.pem").string(), "--tls-key", (dir / "key.pem").string()});
    ASSERT_TRUE(secure.running());
    // Two requests on one connection, the second asking to close; the certificate is not checked.
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    SSL* ssl = SSL_new(ctx);
    const int fd = connectFrom("127.0.0.1", secure.port());
    ASSERT_GE(fd, 0);
    SSL_set_fd(ssl, fd);
    ASSERT_EQ(SSL_connect(ssl), 1);
    const std::string requests = "GET /xpromoApi/ios HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                                 "GET /xpromoApi/android HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    // Both requests go out in one write, so the server has to keep what it read beyond the first
    // request and answer that next.
    ASSERT_EQ(SSL_write(ssl, requests.data(), static_cast<int>(requests.size())), static_cast<int>(requests.size()));
    std::string got;
    char buf[4096];
    // Ends when SSL_read() gives 0 or less, which happens once the server closes after the second
    // reply.
    for (int n; (n = SSL_read(ssl, buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<size_t>(n));
    EXPECT_EQ(got.rfind("HTTP/1.1 200", 0), 0u) << got.substr(0, 200);
    // The search starts at 1 to pass over the status line of the first reply, which stands at 0.
    EXPECT_NE(got.find("HTTP/1.1 200", 1), std::string::npos) << "the second reply";
    // SSL_set_fd() leaves the descriptor in the caller's hands, so SSL_free() does not close it
    // and the close() below is needed.
    SSL_free(ssl);
    SSL_CTX_free(ctx);
    ::close(fd);
    std::filesystem::remove_all(dir);
}

TEST_F(DevServerTest, LivesRefillWhileTheGameIsClosedAsTheServersClockMovesOn)
{
    json login = guestLogin();
    std::string id = login["userId"], pw = login["servicesHash"];
    // Five removals empty the five life slots, each sent as a batch of its own.
    for (int i = 0; i < 5; ++i)
        call("CallsService.processCalls", batchOf({queued("LivesService", "removeLife", Value::array())}), id, pw);
    auto lives = [&] { return call("InitService.initGame", Value::array({Value::null()}), id, pw).body.get("lives"); };
    EXPECT_EQ(lives().get("lives").toNumber(), 0);

    // Two hours later: four of the half-hour lives are back, and the fifth refills from there.
    ASSERT_TRUE(server.request("POST", "/admin/clock", {{"offsetSeconds", "7200"}}).ok());
    const Value later = lives();
    EXPECT_GE(later.get("lives").toNumber(), 4);
    // Lives come as a fraction that grows with time. At half an hour a life, the extra 0.1 leaves
    // three minutes for the time the test itself takes.
    EXPECT_LT(later.get("lives").toNumber(), 4.1);
    EXPECT_EQ(later.get("lifeSlots").toInt32(), 5);
    // The stamp is the server's time the lives were counted to, so the game adds no time twice.
    const double counted = later.get("timeStamp").toNumber();
    // Posting the same offset again serves to read nowMs. The offset is counted from the real
    // clock and not added to the last one, so the server stays two hours ahead and the stamp must
    // lie within five seconds of it.
    EXPECT_NEAR(counted, json::parse(server.request("POST", "/admin/clock", {{"offsetSeconds", "7200"}}).body)["nowMs"].get<double>(), 5000);
    EXPECT_EQ(server.request("POST", "/admin/clock", {{"offsetSeconds", "later"}}).status, 400);
}

TEST_F(DevServerTest, ALifeSentToAFriendKeepsItsCooldownUntilTheCooldownHasPassed)
{
    const std::string id = "100000000000001", token = "tk";
    json login = postJson("/initMobi", {{"userId", id}, {"token", token}, {"hash", md5(id + token + kKey)}});
    const std::string pw = login["servicesHash"];
    auto friends = [&] { return call("InitService.initGame", Value::array({Value::null()}), id, pw).body.get("friends"); };
    const Value before = friends();
    // The test needs two friends: one who is sent a life and one who must stay without a cooldown.
    ASSERT_GE(before.length(), 2u);
    const std::string to = before.get(size_t{0}).get("userId").toString();
    for (size_t i = 0; i < before.length(); ++i)
        EXPECT_EQ(before.get(i).get("sendLifeCooldown").toInt32(), 0);

    // The params array holds one argument, which is itself a list of ids, so the call carries
    // [[to]].
    auto batch = call("CallsService.processCalls", batchOf({queued("FriendsService", "sendLives", Value::array({Value::array({Value(to)})}))}), id, pw);
    EXPECT_EQ(batch.body.get("rejected").toInt32(), 0);
    // SEND_LIFE_COOLDOWN of the packaged game data: 24 hours, for that friend only.
    const Value sent = friends();
    // The cooldown is given in seconds left and starts at 86400. The minute of slack covers the
    // time between the sending and this initGame.
    EXPECT_GT(sent.get(size_t{0}).get("sendLifeCooldown").toInt32(), 24 * 3600 - 60);
    EXPECT_LE(sent.get(size_t{0}).get("sendLifeCooldown").toInt32(), 24 * 3600);
    EXPECT_EQ(sent.get(size_t{1}).get("sendLifeCooldown").toInt32(), 0);

    // Moves the clock by exactly the full cooldown. The rest must then read 0 and not go below it.
    ASSERT_TRUE(server.request("POST", "/admin/clock", {{"offsetSeconds", "86400"}}).ok());
    EXPECT_EQ(friends().get(size_t{0}).get("sendLifeCooldown").toInt32(), 0);
    const auto bad = call("CallsService.processCalls", batchOf({queued("FriendsService", "sendLives", Value::array({Value(to)}))}), id, pw);
    EXPECT_EQ(bad.body.get("rejected").toInt32(), 1) << "a list of ids, not an id";
}

TEST_F(DevServerTest, AMergePaysTheBonusOnceAndNamesThePlayerAsTheSocialNetworkDoes)
{
    const std::string id = "100000000000007", token = "tk";
    auto merge = [&](const json& guest) {
        return postJson("/mergeGuestToFb", {{"userId", id}, {"guestId", guest["userId"]}, {"password", guest["servicesHash"]},
                                            {"token", token}, {"hash", md5(id + token + kKey)}, {"platform", "OtherOS"}})["mergeStatus"];
    };
    auto userOf = [&](const std::string& who) {
        return json::parse(server.request("GET", "/admin/state", {{"userId", who}}).body)["userData"];
    };
    json login = guestLogin();
    const std::string guest = login["userId"];
    call("CallsService.processCalls", batchOf({queued("UserService", "removeCoins", Value::array({Value(100)}))}), guest,
         login["servicesHash"]);
    ASSERT_EQ(merge(login), 700);
    json user = userOf(id);
    // The guest's 400 coins and the packaged MERGE_GUEST_BONUS of 500.
    EXPECT_EQ(user["coins"], 900);
    EXPECT_EQ(user["userId"], id);
    // The network's own name is not fixed here. The check rules out the two names that could be
    // made from an id without asking the network.
    EXPECT_NE(user["username"], "Player " + id);
    EXPECT_NE(user["username"], "guest_" + guest);
    EXPECT_EQ(user["photoPath"], server.base() + "/social/picture/" + id + ".png");
    EXPECT_EQ(server.request("GET", "/social/picture/" + id + ".png").status, 200);

    // Merged again (its answer was lost), or another guest merged in: nothing more is paid and the
    // account keeps its progress.
    ASSERT_EQ(merge(login), 700);
    // This second guest has its own starting coins, and they are not added to the account either,
    // although the answer is again 700.
    ASSERT_EQ(merge(guestLogin()), 700);
    EXPECT_EQ(userOf(id)["coins"], 900);

    // A social player who never was a guest has the network's name and picture from the first start.
    const std::string other = "100000000000008";
    json fresh = postJson("/initMobi", {{"userId", other}, {"token", token}, {"hash", md5(other + token + kKey)}});
    auto init = call("InitService.initGame", Value::array({Value::null()}), other, fresh["servicesHash"]);
    EXPECT_NE(init.body.get("userData").get("username").toString(), "Player " + other);
    EXPECT_EQ(init.body.get("userData").get("photoPath").toString(), server.base() + "/social/picture/" + other + ".png");
}

TEST_F(DevServerTest, AStatisticPostedAgainAfterALostAnswerIsBookedOnce)
{
    // A null eventId leaves the key out of the data altogether, which gives a statistic that
    // cannot be recognised when it is posted again.
    auto statistic = [](const char* eventId, const char* type) {
        json data = {{"uid", "p1"}, {"timestamp", 1800000000}, {"level_id", 3}};
        if (eventId)
            data["eventId"] = eventId;
        return json{{"type", type}, {"data", data}};
    };
    auto post = [&](std::vector<json> items) {
        // The list is sent as JSON text inside one form field. The items go under appStats, while
        // userStats is present but empty.
        json outer = {{"data", json::array({{{"category", "appStats"}, {"items", items}},
                                            {{"category", "userStats"}, {"items", json::array()}}})}};
        return server.request("POST", "/stats", {{"data", outer.dump()}});
    };
    auto booked = [&] { return json::parse(server.request("GET", "/admin/stats", {{"userId", "p1"}}).body); };

    // The server books the post, then the connection closes before its answer.
    ASSERT_TRUE(server.request("POST", "/admin/stats", {{"dropReplies", "1"}}).ok());
    // The client sees a failure although the statistic is already booked, which the admin query on
    // the next line confirms.
    EXPECT_FALSE(post({statistic("p1-1-1", "attempts")}).ok());
    ASSERT_EQ(booked().size(), 1u);
    // The game posts it again, with a newer one: only the newer one is booked.
    EXPECT_TRUE(post({statistic("p1-1-1", "attempts"), statistic("p1-1-2", "score")}).ok());
    const json all = booked();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]["type"], "attempts");
    EXPECT_EQ(all[1]["type"], "score");
    EXPECT_EQ(all[0]["data"]["timestamp"], 1800000000);
    // A statistic without an id cannot be told apart: each post books it.
    post({statistic(nullptr, "rating")});
    post({statistic(nullptr, "rating")});
    // Two statistics with ids and the two without make 4.
    EXPECT_EQ(booked().size(), 4u);
    // A post of another form is recorded and books nothing.
    EXPECT_TRUE(server.request("POST", "/stats", {{"data", "x"}}).ok());
    // The record of posts counts requests, not bookings: the one whose answer was lost, its
    // repeat, two without an id and the malformed one make 5.
    EXPECT_EQ(server.posts("/stats").size(), 5u);
    EXPECT_EQ(booked().size(), 4u);
}
