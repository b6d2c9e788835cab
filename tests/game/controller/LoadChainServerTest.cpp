/*
 * Runs the whole loading chain against a real development server process and looks at both ends:
 * the requests the server received and what the run recorded, stored and showed. A test starts the
 * server, writes its address into the config, starts a run and pumps until the chain settles. The
 * store folder outlives a single run, so a second start in the same test sees what the first one
 * saved. Timers move only when the juggler is advanced, while network replies need pumping.
 */
#include "game/LoadChainFixture.h"

#include "game/controller/GameData.h"
#include "game/controller/InitReply.h"
#include "platform/net/Md5.h"
#include "platform/value/Json.h"

using platform::Value;

namespace {

// Writes the body as a file and returns its path as text, ready for the server's command line. The
// string is built from a byte range, so zero bytes in the body are kept.
std::string serverFile(const std::filesystem::path& dir, const std::string& name, const platform::Bytes& body)
{
    const auto p = dir / name;
    writeFile(p, std::string(body.begin(), body.end()));
    return p.string();
}

// Searches the dumped text of each request, so a request counts once however often the needle
// occurs in it.
size_t postsWith(testsupport::DevServerProcess& server, const std::string& path, const std::string& needle)
{
    size_t n = 0;
    for (const auto& p : server.posts(path))
        if (p.dump().find(needle) != std::string::npos)
            ++n;
    return n;
}

} // namespace

TEST_F(LoadChainFixture, FirstStartAsGuestReachesTheFirstScreenWithThePackagedData)
{
    testsupport::DevServerProcess server({"--data-rev", "45"});
    ASSERT_TRUE(server.running());
    // The port is known only once the server runs, and the chain needs the address from its first
    // step, so this comes between the two.
    writeConfig(server.base());
    ChainRun& r = start();
    ASSERT_TRUE(pumpToFirstScreen());
    ASSERT_TRUE(r.rec.alerts.empty());

    // Both asset phases, the start screen, progress up to 1.
    EXPECT_EQ(r.rec.screensCreated, 1);
    EXPECT_EQ(r.rec.screens, std::vector<std::string>{"startScreen"});
    ASSERT_FALSE(r.rec.progress.empty());
    EXPECT_EQ(r.rec.progress.back(), 1.0);
    EXPECT_EQ(r.settings.CONTACT_US_MAIL, "help@example.com");

    // The guest login went out with an empty id, and the new id is the active account.
    auto logins = server.posts("/initMobiGuest");
    ASSERT_EQ(logins.size(), 1u);
    // Matches the key together with an empty text, so a missing or null id would fail here.
    EXPECT_NE(logins[0].dump().find("\"userId\":\"\""), std::string::npos) << logins[0].dump();
    ASSERT_TRUE(r.user.userId());
    const std::string id = *r.user.userId();
    EXPECT_NE(id, "unidentified");
    EXPECT_EQ(r.storage->activeUser(), id);
    EXPECT_FALSE(r.storage->getUserData().get("password").toString().empty());
    EXPECT_EQ(core::RemoteService::SERVICES_GATEWAY().value_or(""), server.gateway());

    // Equal revisions: the packaged copy, nothing stored.
    EXPECT_EQ(r.mark(), "packaged");
    EXPECT_EQ(r.storage->soDataRev(), 45);
    EXPECT_FALSE(r.storage->soGameData().isObject());
    EXPECT_TRUE(r.loader->gameDataLoaded());

    // initGame filled the player; the first screen is the start screen's buttons.
    EXPECT_EQ(r.rec.usersLoaded, 1);
    EXPECT_EQ(r.user.coins(), 500);
    EXPECT_EQ(r.rec.showButtons, 1);
    EXPECT_EQ(r.rec.moveToMap, 0);
    EXPECT_TRUE(r.user.isNew());
    EXPECT_EQ(r.rec.dictionaries, std::vector<std::string>{"en"});

    // The online-player statistic went out once and its timer runs.
    EXPECT_TRUE(r.loader->isPinging());
    // The statistic is sent without the chain waiting for it, so the test pumps until the server
    // has seen it.
    ASSERT_TRUE(pump([&] { return postsWith(server, "/stats", "log_online_users") >= 1; }));
    // One step of 60.5 seconds makes the timer come due again without waiting in real time.
    juggler.advanceTime(60.5);
    EXPECT_TRUE(pump([&] { return postsWith(server, "/stats", "log_online_users") >= 2; }));

    // A later login in the same run: the player phase again, not the game data, one more ping.
    r.loader->loadInitEndpointGuest();
    ASSERT_TRUE(pump([&] { return r.rec.usersLoaded == 2; }));
    EXPECT_EQ(r.rec.localesLoaded, 1);
    EXPECT_EQ(r.rec.showButtons, 2);
    EXPECT_EQ(server.posts("/initMobiGuest").size(), 2u);
    EXPECT_TRUE(pump([&] { return postsWith(server, "/stats", "log_online_users") >= 3; }));
    EXPECT_TRUE(r.loader->isPinging());
}

TEST_F(LoadChainFixture, SecondStartReusesTheStoredIdentity)
{
    testsupport::DevServerProcess server;
    writeConfig(server.base());
    start();
    ASSERT_TRUE(pumpToFirstScreen());
    // Id and password are copied out before the next start, so the comparison does not depend on
    // objects of the first run.
    const std::string id = *run->user.userId();
    const std::string password = run->storage->getUserData().get("password").toString();

    ChainRun& second = start();
    ASSERT_TRUE(pumpToFirstScreen());
    ASSERT_TRUE(second.rec.alerts.empty());
    auto logins = server.posts("/initMobiGuest");
    ASSERT_EQ(logins.size(), 2u);
    // The login must carry the id given out by the first run; an empty one would ask for a new
    // guest.
    EXPECT_NE(logins[1].dump().find("\"userId\":\"" + id + "\""), std::string::npos) << logins[1].dump();
    EXPECT_EQ(*second.user.userId(), id);
    EXPECT_EQ(second.storage->getUserData().get("password").toString(), password);
    EXPECT_EQ(second.rec.usersLoaded, 1);
}

TEST_F(LoadChainFixture, NewerRevisionIsDownloadedAndStoredAndAnOlderOneIsNot)
{
    // The file has to exist before the server is started with its path. Its MARK of "server" tells
    // it apart from the packaged copy, whose mark is "packaged".
    const std::string file = serverFile(dir, "served.bin", makeGameDataFile("server"));
    testsupport::DevServerProcess server({"--data-rev", "50", "--game-data", file});
    writeConfig(server.base());
    ChainRun& first = start();
    ASSERT_TRUE(pumpToFirstScreen());
    EXPECT_EQ(first.mark(), "server");
    EXPECT_EQ(first.storage->soDataRev(), 50);
    EXPECT_EQ(first.storage->soGameData().get("CONFIG").get("MARK").toString(), "server");
    const std::string download = server.base() + "/assets/mobileData.bin?rev=50";
    // Exactly one load of this address, with the server's revision in the query.
    EXPECT_EQ(std::count(first.rec.loads.begin(), first.rec.loads.end(), download), 1);

    // An older or equal revision: the stored copy, no download, the stored revision unchanged.
    for (const char* rev : {"40", "50"}) {
        SCOPED_TRACE(rev);
        // The revision is changed on the running server, so the store still holds 50 from the
        // first run: 40 is older and 50 is equal.
        ASSERT_TRUE(server.request("POST", "/admin/dataRev", {{"rev", rev}}).ok());
        ChainRun& again = start();
        ASSERT_TRUE(pumpToFirstScreen());
        EXPECT_EQ(again.mark(), "server");
        EXPECT_EQ(again.storage->soDataRev(), 50);
        // The search text stops before the number, so a download of whatever revision would be
        // caught.
        for (const auto& l : again.rec.loads)
            EXPECT_EQ(l.find("mobileData.bin?rev"), std::string::npos) << l;
    }
}

TEST_F(LoadChainFixture, UnreadableOrMissingDownloadFallsBackAndKeepsTheStoredRevision)
{
    struct Case {
        const char* name;
        std::string body;
    };
    // A good file that the truncated and wrong-kind cases are made from, so each differs from it
    // in one respect.
    const platform::Bytes good = makeGameDataFile("server");
    const std::vector<Case> cases = {
        {"garbage", "this is not a zlib stream"},
        {"truncated", std::string(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"not an object", [] {
             // A well-formed compressed file that holds a text. It inflates and decodes, and is
             // refused only because its value is not an object.
             const platform::Bytes raw = platform::encodeAmf3(Value("text"));
             const platform::Bytes z = platform::zlibCompress(raw.data(), raw.size());
             return std::string(z.begin(), z.end());
         }()},
        {"no sections", [] {
             // An object this time, but an empty one, so the refusal rests on the absent sections.
             const platform::Bytes raw = platform::encodeAmf3(Value::object());
             const platform::Bytes z = platform::zlibCompress(raw.data(), raw.size());
             return std::string(z.begin(), z.end());
         }()},
        {"a section of the wrong kind", [&] {
             // Unpacks the good file, swaps the LEVELS section for a text and packs it again. The
             // other sections stay intact, so this one alone must be enough to refuse the file.
             platform::Bytes raw = platform::zlibInflate(good.data(), good.size(), 1 << 20);
             Value data = platform::decodeAmf3(raw);
             data.set("LEVELS", Value("not a list"));
             raw = platform::encodeAmf3(data);
             const platform::Bytes z = platform::zlibCompress(raw.data(), raw.size());
             return std::string(z.begin(), z.end());
         }()},
        {"missing", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Each case begins with an empty store; otherwise data left by an earlier case could hide
        // a failure. The error_code form reports a problem without throwing.
        std::filesystem::remove_all(dir / "store", ec);
        std::vector<std::string> args = {"--data-rev", "60"};
        // An empty body stands for the missing file: the server is then started without game data,
        // though it still announces revision 60.
        if (!c.body.empty())
            args.insert(args.end(), {"--game-data", serverFile(dir, "bad.bin", platform::Bytes(c.body.begin(), c.body.end()))});
        testsupport::DevServerProcess server(args);
        writeConfig(server.base());
        ChainRun& r = start();
        ASSERT_TRUE(pumpToFirstScreen());
        EXPECT_EQ(r.mark(), "packaged");
        // It stays at 45, not 60. Were 60 recorded after a failed download, the next start would
        // take the revisions as equal and not try again.
        EXPECT_EQ(r.storage->soDataRev(), 45);
        EXPECT_FALSE(r.storage->soGameData().isObject());
        EXPECT_EQ(r.rec.usersLoaded, 1);
    }
}

TEST_F(LoadChainFixture, ServerDownAtStartGoesOnFromStoredValuesThenFromLocalStorage)
{
    // Declared outside the block so that they outlive the server, which ends with it.
    std::string id, password, gateway;
    {
        const std::string file = serverFile(dir, "served.bin", makeGameDataFile("server"));
        testsupport::DevServerProcess server({"--data-rev", "50", "--game-data", file});
        writeConfig(server.base());
        start();
        ASSERT_TRUE(pumpToFirstScreen());
        // Changes made after the login and known only to the local store. The player began with
        // 500 coins, so 480 in the later runs proves that the state was read from there.
        run->user.setLocale("de");
        ASSERT_TRUE(run->user.removeCoins(20));
        id = *run->user.userId();
        password = run->storage->getUserData().get("password").toString();
        gateway = server.gateway();
    }
    // The server is gone: the login fails, the stored values stand in for the reply, initGame is
    // still tried against the stored server and, failing, the state comes from local storage.
    ChainRun& r = start();
    ASSERT_TRUE(pumpToFirstScreen());
    EXPECT_TRUE(r.rec.alerts.empty());
    EXPECT_EQ(*r.user.userId(), id);
    EXPECT_EQ(core::RemoteService::PASSWORD().value_or(""), password);
    EXPECT_EQ(core::RemoteService::USERNAME().value_or(""), id);
    EXPECT_EQ(core::RemoteService::SERVICES_GATEWAY().value_or(""), gateway);
    EXPECT_EQ(r.user.locale(), "de");
    EXPECT_EQ(r.mark(), "server") << "the stored copy";
    EXPECT_EQ(r.storage->soDataRev(), 50);
    EXPECT_EQ(r.rec.usersLoaded, 1);
    EXPECT_EQ(r.user.coins(), 480);
    // Neither the login nor initGame was answered on this path, and the online statistic stays
    // off.
    EXPECT_FALSE(r.loader->isPinging());
    // Online but without a server: the start screen's buttons.
    EXPECT_EQ(r.rec.showButtons, 1);

    // Without a network the stored player goes on from local storage; having won no level yet,
    // to the start screen's Play, told that the game is offline.
    ChainRun& offline = start(false);
    ASSERT_TRUE(pumpToFirstScreen());
    EXPECT_EQ(offline.rec.moveToMap, 0);
    EXPECT_EQ(offline.rec.showButtons, 1);
    EXPECT_EQ(offline.rec.offlineAlerts, 1);
    EXPECT_EQ(offline.user.coins(), 480);
}

TEST_F(LoadChainFixture, FirstStartWithoutNetworkAsksToRetryAndTheRetryReachesTheFirstScreen)
{
    // A port on which nothing listens, so a request fails at once instead of waiting for a reply.
    const int closed = testsupport::closedPort();
    writeConfig("http://127.0.0.1:" + std::to_string(closed));
    ChainRun& r = start(false);
    // True here although the first screen is not reached, as checked below: the alert ends the
    // wait too. Tests that need the screen itself therefore also check that there were no alerts.
    ASSERT_TRUE(pumpToFirstScreen());
    ASSERT_EQ(r.rec.alerts.size(), 1u);
    EXPECT_EQ(r.rec.alerts[0].get("type").toString(), "simpleError");
    EXPECT_EQ(r.rec.alerts[0].get("error").toString(), "alert_serverError_offline");
    EXPECT_EQ(r.mark(), "packaged");
    EXPECT_EQ(r.rec.usersLoaded, 0);
    EXPECT_FALSE(r.reachedFirstScreen());
    EXPECT_EQ(r.rec.progress.back(), 1.0);

    // A retry that fails again asks again.
    ASSERT_TRUE(r.rec.alertCallbacks[0]);
    r.rec.alertCallbacks[0]();
    // The callback does not log in directly but after RETRY_DELAY_S. The extra 0.01 seconds
    // carries the clock past that moment.
    juggler.advanceTime(game::MobileLoadController::RETRY_DELAY_S + 0.01);
    ASSERT_TRUE(pump([&] { return r.rec.alerts.size() == 2; }));

    // The network is back: OK logs in as a guest and the chain goes on without the data again.
    testsupport::DevServerProcess server;
    // The run has already taken its address from the config, so the new one goes straight into its
    // settings.
    r.settings.API_PATH = server.base();
    r.online = true;
    r.rec.alertCallbacks[1]();
    EXPECT_TRUE(server.posts("/initMobiGuest").empty()) << "waits until the alert has closed";
    juggler.advanceTime(game::MobileLoadController::RETRY_DELAY_S + 0.01);
    ASSERT_TRUE(pump([&] { return r.reachedFirstScreen(); }));
    EXPECT_EQ(server.posts("/initMobiGuest").size(), 1u);
    // Still 1: the game data was applied before the alert, and the retry takes up only the player
    // phase.
    EXPECT_EQ(r.rec.localesLoaded, 1);
    EXPECT_EQ(r.rec.usersLoaded, 1);
    EXPECT_EQ(r.rec.showButtons, 1);
    EXPECT_EQ(r.rec.alerts.size(), 2u);
}

TEST_F(LoadChainFixture, StoredSocialPlayerLogsInAsAUserOnlyWhenTheSocialLoginHasLapsed)
{
    testsupport::DevServerProcess server;
    writeConfig(server.base());
    struct Case {
        const char* name;
        bool bridge;
        bool valid;
        size_t userLogins;
    };
    const Case cases[] = {
        {"lapsed", true, false, 1},
        {"still valid: waits for the bridge", true, true, 0},
    };
    // The server lives through both rows and its list of requests grows, so each row counts only
    // its own: 1 - 0 = 1 for the lapsed login, then 1 - 1 = 0 for the valid one.
    size_t before = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // A short-lived run that only writes a stored player. Its block closes before the real
            // run opens the same folder, and flushData puts the values on disk first.
            ChainRun seed(juggler, dir / "store", secrets, dir / "assets");
            seed.storage->setActiveUser("100000000000001");
            seed.storage->getUserData().set("userData", platform::parseJson(R"({"username": "Sam", "coins": 3})"));
            seed.storage->flushData();
        }
        // Needed before the assignment: make_unique would otherwise build the new run while the
        // old one still had the same store open.
        run.reset();
        // Built by hand and not through start, because the services have to be replaced before the
        // chain begins.
        run = std::make_unique<ChainRun>(juggler, dir / "store", secrets, dir / "assets");
        int started = 0;
        run->loader->services().startSocialSdk = [&] { ++started; };
        run->loader->services().hasSocialBridge = [&] { return c.bridge; };
        run->loader->services().socialLoginValid = [&] { return c.valid; };
        run->loader->initLoadingChain();
        if (c.userLogins) {
            ASSERT_TRUE(pumpToFirstScreen());
        } else {
            // The condition never holds, so this pumps for the full waiting time and gives an
            // unwanted login the chance to show itself.
            pump([] { return false; });
        }
        EXPECT_EQ(started, 1);
        EXPECT_FALSE(run->guestFlag);
        auto posts = server.posts("/initMobi");
        ASSERT_EQ(posts.size() - before, c.userLogins);
        if (c.userLogins) {
            // The seeded player has no token, and the login then carries the hash of the word null
            // behind the md5 prefix.
            EXPECT_NE(posts.back().dump().find("\"token\":\"md5:" + platform::Md5::hex("null") + "\""), std::string::npos) << posts.back().dump();
        }
        EXPECT_TRUE(server.posts("/initMobiGuest").empty());
        before = posts.size();
    }
}
