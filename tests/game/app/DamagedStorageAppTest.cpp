// A damaged storage file through the app's real start-up: the storage manager over a folder of the
// test's own with the desktop's protected store beside it, the packaged configuration pointed at a
// dev server on a free port. The identity in the protected store is the player: whatever happened
// to the file, the next start logs in as that player and brings their progress from the server.
#include "game/SocialAppFixture.h"

#include "core/managers/MobileStorageManager.h"
#include "core/managers/PopUpManager.h"
#include "game/view/alerts/ServerErrorAlert.h"
#include "platform/device/SimulatedSocialBridge.h"
#include "platform/storage/FileProtectedStore.h"
#include "platform/value/Amf3.h"

#include <fstream>
#include <iterator>

namespace {

// Each start of the app builds its storage manager over the same folder, so a test can shut the
// app down, spoil the file and launch again as if the device had been restarted. What must outlive
// a run is held here, while everything reached through Context belongs to the current run.
class DamagedStorageAppTest : public LoadChainAppTest {
protected:
    std::filesystem::path storeDir = testsupport::makeTempDir("damaged-storage-");
    // Not owned: it points at the manager handed to the running app, is replaced at each start and
    // must not be used between a teardown and the next launch.
    core::MobileStorageManager* mobileStorage = nullptr;
    std::filesystem::path file; // the storage file, known once the first run made its manager
    // Read through a lambda at each reachability check, so changing it also affects an app that is
    // already running.
    bool online = true;
    std::vector<std::string> alertTexts;
    // The desktop's social network, for a test of a connected player.
    platform::SimulatedSocialBridge social{game::BuildKeys::DEV_TEST_FBID, game::BuildKeys::DEV_TEST_TOKEN,
                                           juggler};
    // Read when a start sets up its machine, so it has to be set before launch().
    bool withSocial = false;

    DamagedStorageAppTest()
    {
        // Set in the constructor, which runs before SetUp, so that even the first start uses this
        // folder.
        machineSetup = [this](game::Context::Machine& m) {
            m.networkSwitch = true;
            m.reachability = [this] { return online; };
            if (withSocial) {
                m.social = &social;
                m.restoreSocialSession = [this](const std::string& id, bool kept) { social.restoreSession(id, kept); };
            }
            m.makeStorage = [this] {
                auto s = std::make_unique<core::MobileStorageManager>(
                    game::SetupMap::STORAGE_NAME, storeDir,
                    std::make_shared<platform::FileProtectedStore>(storeDir, game::SetupMap::STORAGE_NAME));
                // Plain pointers are kept before ownership passes to the app with the return; the
                // base fixture's storage and this class's typed pointer name the same object.
                storage = mobileStorage = s.get();
                file = s->file();
                return s;
            };
        };
    }
    ~DamagedStorageAppTest() override
    {
        // The overload with an error code does not throw when the folder can't be removed, which
        // matters inside a destructor.
        std::error_code ec;
        std::filesystem::remove_all(storeDir, ec);
    }
    void TearDown() override
    {
        // The alert listener captures this, so it is taken off while the dispatcher still exists.
        // The guard is needed because a test may already have shut the app down.
        if (game::Context::hasInstance() && game::Context::dispatcher())
            game::Context::dispatcher()->removeListenersOf(this);
        LoadChainAppTest::TearDown();
    }

    // A new run of the app over the same folder, up to its first screen with the player loaded.
    void launch()
    {
        if (game::Context::hasInstance() && game::Context::dispatcher())
            game::Context::dispatcher()->removeListenersOf(this);
        // The qualified call takes down just the app and leaves the rest of LoadChainAppTest's
        // teardown for the end of the test. Some tests have already called it before launch(), so
        // it must stand being called twice in a row.
        ShellFixture::TearDown();
        start(768, 1024);
        // The new run has a new dispatcher, so the listener is added again. This happens after
        // start() and before the loading chain begins, otherwise an alert raised early in loading
        // would be missed.
        alertTexts.clear();
        game::Context::dispatcher()->on<game::OpenAlertEvent>(
            game::OpenAlertEvent::SERVER_ERROR_ALERT, this,
            [this](game::OpenAlertEvent& e) { alertTexts.push_back(e.initObj.get("error").toString()); });
        game::Context::loadController()->initLoadingChain();
    }
    bool playerLoaded()
    {
        // Both conditions are needed: the start screen being ready says nothing about the player,
        // and the id is an optional that stays empty until a player is there.
        return run([] { return startScreenReady() && game::Context::userModel()->userId(); });
    }

    // A plain copy of what is compared between runs. It holds no reference into the user model,
    // which goes with its run, and the defaulted comparison demands that id, coins and stars all
    // match.
    struct Progress {
        std::string id;
        int coins = 0;
        int stars = 0;
        bool operator==(const Progress&) const = default;
    };
    static Progress progress()
    {
        const game::UserModel& user = *game::Context::userModel();
        return {user.userId().value_or(""), user.coins(), user.getLevelStars(1)};
    }

    // A new guest wins level 1 with the given stars and the server books it; a new start then
    // shows what the server holds, which is the player's progress.
    void guestWinsLevelOne(testsupport::DevServerProcess& server, int stars, Progress& before)
    {
        // The assertions in this helper only leave the helper itself, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        launch();
        ASSERT_TRUE(playerLoaded());
        // Valid only until the next launch() replaces the model; it is not touched after that.
        game::UserModel& user = *game::Context::userModel();
        user.setCurrentLevel(1);
        user.saveUserScore(900, stars, 0);
        // The restart has to wait until the server has received a call of this player, or the
        // second run could load a state from before the win.
        ASSERT_TRUE(run([&] { return !server.calls(*user.userId()).empty(); }));
        launch();
        ASSERT_TRUE(playerLoaded());
        before = progress();
        ASSERT_EQ(before.stars, stars);
    }

    // Reads in binary so that no byte is translated. A file that can't be opened gives an empty
    // string, which the damage loop catches with its assertion.
    std::string fileBytes() const
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void writeFileBytes(const std::string& bytes) const
    {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the next launch reads them. Truncation makes an empty string leave a file of zero
        // length.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
};

// Gives validly encoded AMF3 bytes, so the case that uses it fails on the kind of value found and
// not on the decoding.
std::string amf3Of(const platform::Value& v)
{
    const platform::Bytes b = platform::encodeAmf3(v);
    return std::string(b.begin(), b.end());
}

TEST_F(DamagedStorageAppTest, EveryKindOfDamageBringsBackTheSamePlayerWithTheirCoinsAndStars)
{
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    useServer(server);

    Progress before;
    ASSERT_NO_FATAL_FAILURE(guestWinsLevelOne(server, 2, before));
    // The coins of the stars are among what the server holds.
    ASSERT_GT(before.coins, 0);
    // Counted after the two starts of the helper, as the base for the number of logins expected at
    // the end.
    const size_t guestLogins = server.posts("/initMobiGuest").size();

    // The name labels failures; apply gets the bytes of an intact file and returns what is written
    // in its place.
    struct Damage {
        const char* name;
        std::function<std::string(const std::string& good)> apply;
    };
    const Damage damages[] = {
        {"bytes flipped",
         [](std::string good) {
             // Inverts the bits of the first 16 bytes, so 0x0A becomes 0xF5. The minimum keeps the
             // loop inside a shorter file.
             for (size_t i = 0; i < std::min<size_t>(16, good.size()); ++i)
                 good[i] = static_cast<char>(good[i] ^ 0xFF);
             return good;
         }},
        {"truncated", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
        {"garbage",
         [](const std::string& good) {
             std::string bytes(good.size(), '\0');
             // A fixed seed gives the same garbage on each run, so a failure can be repeated. The
             // multiplication wraps in 32 bits and the top byte of each result is taken.
             uint32_t x = 12345;
             for (char& c : bytes)
                 c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
             return bytes;
         }},
        {"zero length", [](const std::string&) { return std::string(); }},
        {"trailing bytes", [](const std::string& good) { return good + "\x06\x0bhello"; }},
        {"a huge length prefix", [](const std::string&) { return std::string("\x0c\xff\xff\xff\xfe", 5); }},
        {"a string where the record should be", [](const std::string&) { return amf3Of(platform::Value("users")); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // The app is shut down before its file is read and spoiled; a run still alive could write
        // over the damage.
        ShellFixture::TearDown();
        // Read afresh in each round: it is the file the previous recovery left, so the damages do
        // not add up, and the check below also proves that each recovery wrote something.
        const std::string good = fileBytes();
        ASSERT_FALSE(good.empty());
        writeFileBytes(d.apply(good));

        launch();
        ASSERT_TRUE(playerLoaded());
        EXPECT_TRUE(mobileStorage->identityRestored());
        EXPECT_FALSE(mobileStorage->keptAsidePath().empty()) << "the damaged file is kept for a closer look";
        EXPECT_EQ(progress(), before) << "the same player, coins and stars, from the server";
        EXPECT_TRUE(alertTexts.empty()) << ::testing::PrintToString(alertTexts);
        // Removed so that no copy kept in one round is still lying there in the next.
        std::filesystem::remove(mobileStorage->keptAsidePath());
    }
    // No new guest was made on the way, and a start from the file now written is the player's too.
    const auto logins = server.posts("/initMobiGuest");
    // Seven damages mean seven starts, and each must send exactly one guest login. The loop below
    // then checks that each of them carried the old id rather than asking for a new player.
    ASSERT_EQ(logins.size(), guestLogins + std::size(damages));
    for (size_t i = guestLogins; i < logins.size(); ++i)
        EXPECT_EQ(logins[i]["userId"], before.id) << logins[i].dump();
    launch();
    ASSERT_TRUE(playerLoaded());
    // This start reads an undamaged file, so the identity does not have to come from the protected
    // store.
    EXPECT_FALSE(mobileStorage->identityRestored());
    EXPECT_EQ(progress(), before);
}

TEST_F(DamagedStorageAppTest, AConnectedPlayerComesBackConnectedWithTheirProgress)
{
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    useServer(server);
    withSocial = true;
    launch();
    ASSERT_TRUE(playerLoaded());
    game::Context::root()->startScreen()->facebookButton()->action({});
    // The connection completes over several turns of the loop, so both the flag and the loaded
    // user are waited for.
    ASSERT_TRUE(run([] { return game::Context::isFBConnected() && game::Context::userModel()->user(); }));
    game::UserModel& user = *game::Context::userModel();
    ASSERT_EQ(user.userId().value_or(""), game::BuildKeys::DEV_TEST_FBID);
    user.setCurrentLevel(1);
    user.saveUserScore(900, 2, 0);
    ASSERT_TRUE(run([&] { return !server.calls(*user.userId()).empty(); }));
    launch();
    // No button is pressed in this run: the kept social session alone has to bring the connection
    // back.
    ASSERT_TRUE(run([] { return game::Context::isFBConnected() && game::Context::userModel()->user(); }));
    const Progress before = progress();
    ASSERT_EQ(before.stars, 2);

    ShellFixture::TearDown();
    // Both reads happen while the argument is built, before writeFileBytes truncates the file, so
    // a third of the real content remains.
    writeFileBytes(fileBytes().substr(0, fileBytes().size() / 3));
    launch();
    // Progress is part of the awaited condition, because being connected with a user does not yet
    // show that the server's values have arrived.
    ASSERT_TRUE(run([&] { return game::Context::isFBConnected() && game::Context::userModel()->user() &&
                                 progress() == before; }));
    EXPECT_TRUE(mobileStorage->identityRestored());
    EXPECT_TRUE(alertTexts.empty()) << ::testing::PrintToString(alertTexts);
}

TEST_F(DamagedStorageAppTest, OfflineTheRestoredPlayerIsAskedToConnectAndOnlineGetsTheirProgressBack)
{
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    useServer(server);
    Progress before;
    ASSERT_NO_FATAL_FAILURE(guestWinsLevelOne(server, 3, before));

    ShellFixture::TearDown();
    writeFileBytes(fileBytes().substr(0, 20));
    // Set before the launch, so that the loading chain meets the missing network from its first
    // check.
    online = false;
    launch();
    // Looked up at each call, since the alert appears only some time after the launch.
    auto alert = [this] { return popUps().getPanel<game::ServerErrorAlert>(); };
    ASSERT_TRUE(run([&] { return alert() && !alert()->isClosing(); }));
    EXPECT_EQ(alertTexts, std::vector<std::string>{game::MobileLoadController::RESTORE_OFFLINE_ERROR});
    EXPECT_EQ(game::Context::userModel()->user(), nullptr) << "no blank record was taken for the player's";

    // The network has to be back before the alert closes, because closing it sets off the next
    // attempt. In the opposite order that attempt would still be offline and the single alert
    // expected at the end would not hold.
    online = true;
    alert()->close();
    ASSERT_TRUE(run([&] { return startScreenReady() && progress() == before; }));
    EXPECT_EQ(alertTexts.size(), 1u);
}

} // namespace
