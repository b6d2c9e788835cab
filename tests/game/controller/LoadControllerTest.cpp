/*
 * Checks the rules of the loading chain one at a time, without a server process. The first two
 * tests call the parsers for the login reply and the game data directly. The others build a run by
 * hand and call single steps of the loader, such as the login reply, the player data or the choice
 * of screen, on prepared storage. A run is released before the next one opens the same store.
 */
#include "game/LoadChainFixture.h"

#include "game/controller/GameData.h"
#include "game/controller/InitReply.h"
#include "platform/value/Json.h"

using platform::Value;

// A reply counts only with a non-empty servicesHash and at least one server given as text. The
// revision is optional and never decides acceptance: "47" is read as 47, while "4x" leaves it
// empty in a reply that is still accepted.
TEST(InitReplyTest, OnlyARepliesWithPasswordAndServersCount)
{
    struct Case {
        const char* text;
        bool accepted;
        std::optional<int> rev;
    };
    const Case cases[] = {
        {R"({"servicesHash":"p","gameServers":["http://g/gateway"],"dataRev":46})", true, 46},
        {R"({"servicesHash":"p","gameServers":["http://g/gateway"],"dataRev":"47"})", true, 47},
        {R"({"servicesHash":"p","gameServers":["http://g/gateway"],"dataRev":"4x"})", true, std::nullopt},
        {R"({"servicesHash":"p","gameServers":["http://g/gateway"]})", true, std::nullopt},
        {R"({"servicesHash":"p","gameServers":["http://g/gateway"],"dataRev":null})", true, std::nullopt},
        {R"({"gameServers":["http://g/gateway"],"dataRev":46})", false, std::nullopt},
        {R"({"servicesHash":"","gameServers":["http://g/gateway"]})", false, std::nullopt},
        {R"({"servicesHash":"p","dataRev":46})", false, std::nullopt},
        {R"({"servicesHash":"p","gameServers":[]})", false, std::nullopt},
        {R"({"servicesHash":"p","gameServers":[7, null]})", false, std::nullopt},
        {R"(["servicesHash"])", false, std::nullopt},
        {"<html>down</html>", false, std::nullopt},
        {"", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = game::InitReply::parse(c.text);
        // Has to stop the test on a mismatch, since the revision is read from the result next.
        ASSERT_EQ(r.has_value(), c.accepted);
        if (r) {
            EXPECT_EQ(r->dataRev, c.rev);
        }
    }
}

TEST(GameDataTest, DecodesOneObjectAndRefusesTheRest)
{
    const platform::Bytes good = makeGameDataFile("m");
    auto d = game::GameData::decode(good);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->get("CONFIG").get("MARK").toString(), "m");
    EXPECT_FALSE(game::GameData::decode({}));
    // A zlib stream ends in a four-byte checksum. Cutting just that leaves the compressed data
    // whole, so the decoder must insist on a complete stream.
    EXPECT_FALSE(game::GameData::decode(platform::Bytes(good.begin(), good.end() - 4)));
    // Inflates past the cap.
    std::string big(game::GameData::kMaxInflatedBytes + 16, 'a');
    // One repeated letter packs into a small file but inflates to 16 bytes over the cap, so the
    // limit has to apply to the inflated size and not to the file's.
    const platform::Bytes bomb = platform::zlibCompress(reinterpret_cast<const uint8_t*>(big.data()), big.size(), 1);
    EXPECT_FALSE(game::GameData::decode(bomb));

    // Decodes but is not game data, or would make far more values than game data has.
    auto file = [](const Value& v) {
        const platform::Bytes raw = platform::encodeAmf3(v);
        return platform::zlibCompress(raw.data(), raw.size());
    };
    EXPECT_FALSE(game::GameData::decode(file(Value::object())));
    // Changed on a clone, because the decoded original is needed again for the next two checks.
    Value wrong = d->sections.clone();
    wrong.set("LOCALES", Value::object());
    EXPECT_FALSE(game::GameData::decode(file(wrong)));
    Value heavy = d->sections.clone();
    // 300000 empty objects cost few bytes each but become a value apiece. The regular sections
    // stay intact beside them, so it is the number of values that gets the file refused.
    Value empties = Value::array();
    for (int i = 0; i < 300000; ++i)
        empties.push(Value::object());
    heavy.set("EXTRA", empties);
    EXPECT_FALSE(game::GameData::decode(file(heavy)));

    // The copy shares nothing with the original.
    Value copy = game::GameData::copyOf(d->sections);
    // Changes a nested object on purpose: a copy of the top level alone would still share CONFIG
    // with the original.
    copy.get("CONFIG").set("MARK", "changed");
    EXPECT_EQ(d->get("CONFIG").get("MARK").toString(), "m");
}

TEST_F(LoadChainFixture, LoginReplyWithoutPasswordOrServersKeepsWhatIsStored)
{
    const int closed = testsupport::closedPort();
    const std::string oldGateway = "http://127.0.0.1:" + std::to_string(closed) + "/gateway";
    {
        // Stores a complete player, server list included, and closes before the runs below open
        // the same folder.
        ChainRun seed(juggler, dir / "store", secrets, dir / "assets");
        seed.storage->setActiveUser("4242");
        seed.storage->getUserData().set("password", "stored-secret");
        seed.storage->getUserData().set("locale", "fr");
        Value gateways = Value::array();
        gateways.push(oldGateway);
        seed.storage->setSoGateways(gateways);
        seed.storage->flushData();
    }
    // The first reply lacks servicesHash and the second gameServers. Their other fields all differ
    // from the stored ones, so a single value taken over from a refused reply would show: id 999
    // for 4242, or locale de for fr.
    for (const char* reply : {R"({"userId":"999","locale":"de","gameServers":["http://new/gateway"],"dataRev":99,"assetPath":"http://new"})",
                              R"({"userId":"999","servicesHash":"new","locale":"de","dataRev":99,"assetPath":"http://new"})"}) {
        SCOPED_TRACE(reply);
        run = std::make_unique<ChainRun>(juggler, dir / "store", secrets, dir / "assets");
        // The reply is handed in without the start of the chain, so the stored account has to be
        // made the current one first; the password and locale are read from its record.
        run->user.setFacebookId(run->storage->activeUser());
        run->loader->onInitEndpointGuest(reply);
        EXPECT_EQ(*run->user.userId(), "4242");
        EXPECT_EQ(run->storage->getUserData().get("password").toString(), "stored-secret");
        EXPECT_EQ(core::RemoteService::PASSWORD().value_or(""), "stored-secret");
        EXPECT_EQ(run->storage->soGateways().get(size_t(0)).toString(), oldGateway);
        EXPECT_EQ(core::RemoteService::SERVICES_GATEWAY().value_or(""), oldGateway);
        EXPECT_EQ(run->user.locale(), "fr");
        // Revision 99 is above the stored one, yet a refused reply must not set off a download.
        EXPECT_FALSE(run->loader->refreshGameData());
        // initGame against the stored server fails too: the state comes from local storage.
        ASSERT_TRUE(pump([&] { return run->rec.usersLoaded == 1; }));
        EXPECT_EQ(run->mark(), "packaged");
        run.reset();
    }
}

TEST_F(LoadChainFixture, OnlinePingRunsOnlyWithAPositivePeriod)
{
    struct Case {
        const char* name;
        Value period;
        bool pinging;
    };
    const std::vector<Case> cases = {
        {"seconds", Value(30), true},   {"fraction", Value(0.5), true}, {"missing", Value(), false},
        {"zero", Value(0), false},      {"negative", Value(-5), false}, {"text", Value("30"), false},
        {"null", Value(nullptr), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The period is part of the game data, so each row writes its own packaged file. Removing
        // the store below makes sure that this file is the one used.
        const platform::Bytes file = makeGameDataFile("p", c.period);
        writeFile(dir / "assets" / "mobileData.bin", std::string(file.begin(), file.end()));
        std::error_code ec;
        std::filesystem::remove_all(dir / "store", ec);
        // No login: an unidentified player on the packaged data, then a reply handed in directly.
        run = std::make_unique<ChainRun>(juggler, dir / "store", secrets, dir / "assets");
        run->user.setFacebookId("unidentified");
        run->loader->loadGameData();
        ASSERT_TRUE(run->loader->gameDataLoaded());
        run->loader->onUserData(platform::parseJson(R"({"userData": {"coins": 7}})"));
        EXPECT_EQ(run->loader->isPinging(), c.pinging);
        // A second login starts no second timer and still sends nothing more than once a period.
        run->loader->onUserData(platform::parseJson(R"({"userData": {"coins": 8}})"));
        EXPECT_EQ(run->loader->isPinging(), c.pinging);
        // Ten steps of 0.1 make one second. A period of 0.5 comes due within that time and one of
        // 30 does not; in both cases the player count must stay at 2.
        for (int i = 0; i < 10; ++i)
            juggler.advanceTime(0.1);
        EXPECT_EQ(run->rec.usersLoaded, 2);
        run.reset();
    }
}

TEST_F(LoadChainFixture, FirstScreenChoice)
{
    struct Case {
        const char* name;
        bool online, connected;
        const char* screen;
        const char* stars;
        int choices; // the launch's, then one after a login in the same run
        int map, buttons, offlineAlerts;
        bool isNew;
    };
    const Case cases[] = {
        {"online new player", true, false, "startScreen", "[]", 1, 0, 1, 0, true},
        // At launch a player who has won no level gets the start screen, connected or offline.
        {"offline new player", false, false, "startScreen", "[]", 1, 0, 1, 1, true},
        {"connected new player", true, true, "startScreen", "[]", 1, 0, 1, 0, true},
        {"offline known player", false, false, "startScreen", "[3, 2]", 1, 1, 0, 1, false},
        {"connected known player", true, true, "startScreen", "[3, 2]", 1, 1, 0, 0, false},
        // A login asked for in the run (Connect) moves a new player straight on.
        {"new player connecting", true, true, "startScreen", "[]", 2, 1, 1, 0, true},
        {"offline, then a login", false, false, "startScreen", "[]", 2, 1, 1, 1, true},
        {"in a level", true, false, "gameScreen", "[3]", 1, 0, 0, 0, false},
        {"in a level offline", false, false, "gameScreen", "[3]", 1, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run = std::make_unique<ChainRun>(juggler, dir / "store", secrets, dir / "assets");
        run->online = c.online;
        run->connected = c.connected;
        run->rec.screens = {c.screen};
        // The stars decide whether the player is known: "[3, 2]" means levels have been won, "[]"
        // means none.
        run->user.loadUserData(platform::parseJson(std::string(R"({"levelStars": )") + c.stars + "}"));
        // Starts from the opposite of the expected value, so the check below passes only if
        // giveControls has set it.
        run->user.setIsNew(!c.isNew);
        // For "new player connecting" the first call shows the buttons and the second moves to the
        // map, giving 1 and 1. With a single call the map count stays 0.
        for (int i = 0; i < c.choices; ++i)
            run->loader->giveControls();
        EXPECT_EQ(run->rec.moveToMap, c.map);
        EXPECT_EQ(run->rec.showButtons, c.buttons);
        EXPECT_EQ(run->rec.offlineAlerts, c.offlineAlerts);
        // The new-player flags are checked only where the start screen made the choice.
        if (std::string(c.screen) != "gameScreen") {
            EXPECT_EQ(run->user.isNew(), c.isNew);
            EXPECT_EQ(run->settings.FIRST_RUN, c.isNew);
        }
        run.reset();
    }
}

TEST_F(LoadChainFixture, RevisionRuleOfTheLoginReply)
{
    struct Case {
        const char* name;
        const char* rev;
        const char* assetPath;
        bool refresh;
    };
    const Case cases[] = {
        {"newer", "46", "http://127.0.0.1:9", true},
        {"newer as text", "\"47\"", "https://127.0.0.1:9", true},
        {"equal", "45", "http://127.0.0.1:9", false},
        {"older", "44", "http://127.0.0.1:9", false},
        {"not a number", "\"soon\"", "http://127.0.0.1:9", false},
        {"missing", "null", "http://127.0.0.1:9", false},
        {"not a web address", "46", "file:///tmp", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        std::filesystem::remove_all(dir / "store", ec);
        run = std::make_unique<ChainRun>(juggler, dir / "store", secrets, dir / "assets");
        // The base for each comparison: 46 and "47" are newer, 45 is equal and 44 older.
        run->storage->setSoDataRev(45);
        // Without a loading service, the decision and the address can be looked at on their own.
        run->loader->services().loadFile = nullptr;
        // The revision is put in without quotes, so that a row can supply a number, a text with
        // its own quotes or null.
        const std::string reply = std::string(R"({"userId":"77","servicesHash":"pw","gameServers":["http://127.0.0.1:9/gateway"],"dataRev":)") +
                                  c.rev + R"(,"assetPath":")" + c.assetPath + "\"}";
        run->loader->onInitEndpointGuest(reply);
        EXPECT_EQ(run->loader->refreshGameData(), c.refresh);
        if (c.refresh) {
            // For the row "newer as text" the address ends in rev=47: the text has become a number
            // and goes into the query as such.
            EXPECT_EQ(run->loader->downloadAddress(),
                      std::string(c.assetPath) + "/assets/mobileData.bin?rev=" + std::to_string(run->loader->serverRev()));
        }
        // The rest of the reply is taken over in every row, also where the revision or the asset
        // path rules out a download.
        EXPECT_EQ(*run->user.userId(), "77");
        // Announcing a newer revision does not store it; the number stays at 45 as long as no new
        // data has arrived.
        EXPECT_EQ(run->storage->soDataRev(), 45);
        run.reset();
    }
}
