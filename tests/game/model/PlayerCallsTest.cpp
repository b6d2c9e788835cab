/*
 * Runs the user, lives and profile models side by side on one shared call queue and compares the
 * whole queue with a literal list. Each model first loads a record, which must queue nothing; the
 * player's actions then follow in a fixed order that the list mirrors.
 */
#include "game/model/LivesModel.h"
#include "game/model/ProfileModel.h"
#include "game/model/UserModel.h"
#include "game/LevelRows.h"
#include "game/PlayerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using levelrows::obj;
using platform::Value;

namespace {
struct PlayerCallsTest : PlayerFixture {};
} // namespace

// Every call the player models hand to the queue, with its service, method and arguments, in the
// order made; the stored queue holds the same.
TEST_F(PlayerCallsTest, EveryQueuedCall)
{
    game::UserModel user(services());
    game::LivesModel lives(juggler);
    lives.setServices(services());
    game::ProfileModel profile(services());

    user.loadUserData(obj({{"coins", 500}, {"cash", 10}}));
    // Three of five lives leave room both to take one and to give one; at full lives a given life
    // would queue no call.
    lives.loadLives(obj({{"lives", 3}, {"lifeSlots", 5}}));
    profile.loadProfile(Value::null());
    ASSERT_TRUE(calls().empty()) << "loads queue nothing";

    // Queues nothing itself, but the level 7 it sets becomes the first argument of the
    // saveUserData call.
    user.setCurrentLevel(7);
    user.saveUserScore(1200, 2, 40);
    user.removeCoins(30);
    user.removeCash(4);
    user.buyValue(100);
    user.unlockArea(2);
    user.rateGame();
    user.alterCoins(-5);
    user.alterCash(2);
    user.setLocale("fr");
    lives.removeLife();
    lives.addLife();
    profile.setHighestWordScore(60);
    profile.setTotalWordsSpelled(12);
    profile.setTotalTilesCleared(40);

    // Eleven calls come from fifteen actions: setCurrentLevel, alterCoins, alterCash and setLocale
    // change local state without a call of their own.
    const std::vector<std::string> expected = {
        "UserService.saveUserData [7,1200,2]",
        "UserService.removeCoins [30]",
        "UserService.removeCash [4]",
        "UserService.buyValue [100]",
        "UserService.unlockArea [2]",
        "UserService.rateGame [\"OtherOS\"]",
        "LivesService.removeLife []",
        "LivesService.addLife []",
        "ProfileService.setHighestWordScore [60]",
        "ProfileService.setTotalWordsSpelled [12]",
        "ProfileService.setTotalTilesCleared [40]",
    };
    EXPECT_EQ(calls(), expected);
    EXPECT_EQ(account().get("callsQueue").length(), expected.size());
}
