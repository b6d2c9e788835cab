/*
 * Checks the questions that Context answers from shared state: who the player is, whether the game
 * is online, how the stage lies, and which objects the wiring made. The predicate test changes
 * settings, storage and user model in a running shell and reads the answers straight back. The
 * wiring and landscape tests need other start values, so they tear the shell down and start
 * another. The last test follows the life of the context along with its root.
 */
#include "game/ShellFixture.h"

#include "core/managers/LayersManager.h"
#include "game/controller/LoadController.h"
#include "game/controller/MobileCallsMap.h"
#include "game/controller/SoundsMap.h"
#include "game/model/UserModel.h"

using game::Context;
using platform::Value;

class ContextTest : public ShellFixture {};

TEST_F(ContextTest, PredicatesFollowIdentityStorageAndNetwork)
{
    struct Case {
        const char* name;
        bool guestFlag;
        Value storedName;
        bool simulator;
        bool reachable;
        core::OptString token;
        core::OptString userId;
        bool guest, online, connected, unidentified;
    };
    // The last four flags are the expected answers. For "guest name in capitals", GUEST_abc with
    // id 42 and a network gives guest and online, but not connected, as there is no token. The row
    // without an id must stay first: a missing id skips setFacebookId, so a later row would keep
    // the account of the row before it.
    const Case cases[] = {
        {"nothing known", false, Value(), false, true, std::nullopt, std::nullopt, false, true, false, false},
        {"guest name", false, Value("guest_123"), false, true, std::nullopt, "42", true, true, false, false},
        {"guest name in capitals", false, Value("GUEST_abc"), false, true, std::nullopt, "42", true, true, false, false},
        {"guest_ not at the start", false, Value("myguest_1"), false, true, std::nullopt, "42", false, true, false, false},
        {"name not a text", false, Value(12), false, true, std::nullopt, "42", false, true, false, false},
        {"guest flag wins", true, Value("alice"), false, true, std::nullopt, "42", true, true, false, false},
        {"unidentified device", false, Value(), false, true, std::nullopt, "unidentified", false, true, false, true},
        {"token online", false, Value("alice"), false, true, "tok", "42", false, true, true, false},
        {"empty token", false, Value("alice"), false, true, "", "42", false, true, false, false},
        {"token offline", false, Value("alice"), false, false, "tok", "42", false, false, false, false},
        {"simulator is always online", false, Value(), true, false, "tok", "42", false, true, true, false},
    };
    auto* user = Context::userModel();
    for (const Case& c : cases) {
        Context::instance().guestFlag = c.guestFlag;
        game::Context::gameSettings()->mobileSimulator = c.simulator;
        reachable = [r = c.reachable] { return r; };
        // The id first: it picks the account whose record is read.
        if (c.userId)
            user->setFacebookId(*c.userId);
        // A fresh record for each row keeps an earlier username from leaking in. An undefined name
        // leaves the key out altogether.
        Value record = Value::object();
        if (!c.storedName.isUndefined())
            record.set("username", c.storedName);
        storage->getUserData().set("userData", record);
        // Set in every row, even when empty, so that no token carries over from the row before.
        user->setToken(c.token);
        EXPECT_EQ(Context::isRegisteredGuest(), c.guest) << c.name;
        EXPECT_EQ(Context::isOnline(), c.online) << c.name;
        EXPECT_EQ(Context::isFBConnected(), c.connected) << c.name;
        EXPECT_EQ(Context::isUnidentified(), c.unidentified) << c.name;
    }
}

TEST_F(ContextTest, LandscapeWhenTheStageIsAtLeastAsWideAsHigh)
{
    EXPECT_FALSE(Context::isLandscape());
    // start builds a second shell, so the first has to be taken down by hand.
    TearDown();
    // Equal sides are the boundary: 768 by 768 already counts as landscape.
    start(768, 768);
    EXPECT_TRUE(Context::isLandscape());
}

TEST_F(ContextTest, TheWiringMakesOneOfEachAndTheRouterListensFirst)
{
    EXPECT_TRUE(Context::hasInstance());
    EXPECT_FALSE(Context::isMobile()) << "no entry named the environment";
    // Has to be set before start, because the running shell was already wired without it.
    machineSetup = [](Context::Machine& m) { m.environment = Context::MOBILE_ENVIRONMENT; };
    TearDown();
    start(768, 1024);
    EXPECT_TRUE(Context::isMobile());
    EXPECT_EQ(Context::dispatcher(), app.get());
    EXPECT_EQ(Context::root(), app.get());
    EXPECT_EQ(Context::storageManager(), storage);
    EXPECT_NE(Context::eventsMap(), nullptr);
    EXPECT_NE(Context::soundsMap(), nullptr);
    EXPECT_NE(Context::loadController(), nullptr);
    EXPECT_EQ(Context::mobileLoadController(), Context::loadController());
    ASSERT_NE(Context::callsMap(), nullptr);
    // The cast brings both pointers to one type, so that they can be compared as the same object.
    EXPECT_EQ(static_cast<game::CallsMap*>(Context::mobileCallsMap()), Context::callsMap());
    EXPECT_NE(Context::gameModel(), nullptr);
    EXPECT_EQ(Context::layersManager()->numLayers(), 5);
    // Start-up tunings.
    EXPECT_TRUE(game::SetupMap::MOBILE_SIMULATOR_TESTING());
    EXPECT_FALSE(game::SetupMap::SKIP_MAC_SENDING());
    // Right after the wiring the stored account is not read yet.
    EXPECT_FALSE(Context::isUnidentified());
}

TEST_F(ContextTest, TheLocatorIsMadeOnceAndGoesWithTheRoot)
{
    Context* first = app->context();
    // Taking the root off the stage and putting it back must not build a second context.
    stage->removeChild(app.get());
    stage->addChild(app);
    EXPECT_EQ(app->context(), first);
    app->dispose();
    EXPECT_FALSE(Context::hasInstance());
}
