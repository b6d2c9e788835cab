/*
 * Checks the typed requests that open dialogs: each is turned into a loose Value by toInit(),
 * travels as an event's init object and is read back by fromInit(). The tests cover the round
 * trip, the defaults that reading falls back to when the value has the wrong shape, and the event
 * types and init objects made by the alert and panel factories. A field added to a request has to
 * be handled in both directions or the round trip loses it.
 */
#include "game/events/DialogRequests.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/events/ServerError.h"
#include "platform/value/Json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

using platform::Value;

// What a dialog reads back is what its request was made with, every field.
TEST(DialogRequestsTest, EachRequestReadsBackWhatItWasMadeWith)
{
    const ServerError error = ServerError::fromInit(ServerError{"alert_x", true, Value::array({3})}.toInit());
    EXPECT_EQ(error.error, "alert_x");
    EXPECT_TRUE(error.fatal);
    ASSERT_EQ(error.errorParams.length(), 1u);
    EXPECT_EQ(error.errorParams.get(size_t{0}).toInt32(), 3);
    // A fatal flag that was not given has to come back as false, not merely as absent.
    EXPECT_FALSE(ServerError::fromInit(ServerError{"alert_y"}.toInit()).fatal);

    EXPECT_EQ(LevelGoalRequest::fromInit(LevelGoalRequest{12}.toInit()).levelNo, 12);
    EXPECT_EQ(LevelStartRequest::fromInit(LevelStartRequest{14}.toInit()).levelNo, 14);
    // The panel event carries the level as a bare number, while the next line reads it from an
    // object with a levelNo key. Both forms have to be accepted.
    EXPECT_EQ(LevelStartRequest::fromInit(OpenPanelEvent::levelStart(9).initObj).levelNo, 9);
    EXPECT_EQ(LevelStartRequest::fromInit(platform::parseJson(R"({"levelNo": 3})")).levelNo, 3);
    const ConfirmBuyRequest buy = ConfirmBuyRequest::fromInit(ConfirmBuyRequest{"shuffle", 90, "cash"}.toInit());
    EXPECT_EQ(buy.helperId, "shuffle");
    EXPECT_EQ(buy.cost, 90);
    EXPECT_EQ(buy.currency, "cash");
    // A currency that was not given stays unset over the round trip and does not turn into an
    // empty string.
    EXPECT_EQ(ConfirmBuyRequest::fromInit(ConfirmBuyRequest{"moves", 5, std::nullopt}.toInit()).currency, std::nullopt);
    EXPECT_EQ(InviteFriendsRequest::fromInit(InviteFriendsRequest{"life"}.toInit()).gift, "life");
    EXPECT_EQ(BeatBossRequest::fromInit(BeatBossRequest{31}.toInit()).level, 31);
    EXPECT_EQ(UnlockBoosterRequest::fromInit(UnlockBoosterRequest{"smash"}.toInit()).helperId, "smash");
    EXPECT_EQ(UnlockZoneRequest::fromInit(UnlockZoneRequest{4}.toInit()).zoneId, 4);
    EXPECT_EQ(UnlockZoneRequest::fromInit(UnlockZoneRequest{}.toInit()).zoneId, std::nullopt);
    // The values are given by position, and the two pictures and the two scores differ from each
    // other, so a mix-up between the player's and the friend's fields would show.
    const PassedFriendRequest passed = PassedFriendRequest::fromInit(
        PassedFriendRequest{"Ana", "f7", 9, "me.png", 1200, "ana.png", 800}.toInit());
    EXPECT_EQ(passed.friendName, "Ana");
    EXPECT_EQ(passed.friendId, "f7");
    EXPECT_EQ(passed.level, 9);
    EXPECT_EQ(passed.myPicturePath, "me.png");
    EXPECT_EQ(passed.myScore, 1200);
    EXPECT_EQ(passed.opponentPicturePath, "ana.png");
    EXPECT_EQ(passed.opponentScore, 800);
}

// An init object from elsewhere (a script, a stored chain) may be anything: every request reads
// its defaults from one that is not an object or holds the wrong types.
TEST(DialogRequestsTest, AnyInitObjectReadsAsDefaults)
{
    // These cover undefined, null, a number, a string, an array, and an object whose keys are
    // right but whose values have the wrong types.
    const std::vector<Value> inits = {
        Value(), Value::null(), Value(7), Value("levelNo"), Value::array({1, 2}),
        platform::parseJson(R"({"type": 1, "error": 5, "levelNo": "x", "helperId": 3, "currency": 2,
                                "gift": [], "level": {}, "zoneId": "2", "friendName": 1, "friendId": null})"),
    };
    for (const Value& init : inits) {
        SCOPED_TRACE(init.isObject() ? "object" : "not an object");
        const ServerError error = ServerError::fromInit(init);
        EXPECT_EQ(error.error, "");
        EXPECT_FALSE(error.fatal);
        EXPECT_EQ(ConfirmBuyRequest::fromInit(init).helperId, "");
        EXPECT_EQ(ConfirmBuyRequest::fromInit(init).currency, std::nullopt);
        EXPECT_EQ(InviteFriendsRequest::fromInit(init).gift, "");
        // The last object has zoneId as the string "2". It is not converted to a number, so the
        // zone stays unset.
        EXPECT_EQ(UnlockZoneRequest::fromInit(init).zoneId, std::nullopt);
        EXPECT_EQ(PassedFriendRequest::fromInit(init).friendName, "");
        EXPECT_EQ(PassedFriendRequest::fromInit(init).friendId, "");
        EXPECT_EQ(BeatBossRequest::fromInit(init).level, 0);
        // A bare number is a valid init object for a level start, so 7 reads as level 7 there and
        // is left out of this check.
        if (!init.isNumber())
            EXPECT_EQ(LevelStartRequest::fromInit(init).levelNo, 0);
    }
}

// The typed requests carry the request type the routes know and their value as the init object.
TEST(DialogRequestsTest, TypedRequestsTravelUnderTheirRouteTypes)
{
    bool called = false;
    OpenAlertEvent error = OpenAlertEvent::serverError({"alert_serverError_assets", true}, [&called] { called = true; });
    EXPECT_EQ(error.type(), "serverErrorAlert");
    // The fatal flag travels as a type: true becomes "fatalError" in the init object, and
    // fromInit() turns it back into the flag.
    EXPECT_EQ(error.initObj.get("type").toString(), "fatalError");
    ASSERT_TRUE(error.callback);
    // Making the event must only store the callback; it is run here by hand to show that the
    // stored one is the one passed in.
    error.callback();
    EXPECT_TRUE(called);

    const OpenAlertEvent coins = OpenAlertEvent::noCurrency("coins");
    EXPECT_EQ(coins.type(), "noCurrencyAlert");
    // The currency is the init object itself, a plain string with no key around it.
    EXPECT_EQ(coins.initObj.toString(), "coins");

    const OpenPanelEvent start = OpenPanelEvent::levelStart(14);
    EXPECT_EQ(start.type(), "levelStarPanel");
    EXPECT_EQ(start.initObj.toInt32(), 14);
}

} // namespace
} // namespace game
