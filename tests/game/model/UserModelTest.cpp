/*
 * Tests UserModel, which holds the player's record, by checking each action in three places. The
 * "userData" entry of the account must mirror the record, the service calls must be queued with
 * the right arguments, and the change events must be sent the right number of times. Loading
 * mirrors and announces but queues no call. Spending, level results, areas and ratings change all
 * three, while shown costs change only the model's balance and send an event. Tests that need a
 * new session call restart() and build a model from the account or give the old one its services
 * again.
 */
#include "game/model/GameSettings.h"
#include "game/events/UserEvent.h"
#include "game/model/LevelsModel.h"
#include "game/model/UserModel.h"
#include "game/LevelRows.h"
#include "game/PlayerFixture.h"
#include "platform/value/Amf3.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

using game::UserModel;
using levelrows::arr;
using levelrows::obj;
using platform::Value;

namespace {

struct UserModelTest : PlayerFixture {
    UserModel model;

    UserModelTest() { model.setServices(services()); }

    // Loading announces "userData" itself, so sent is cleared here and later counts cover only the
    // action under test.
    void load(const Value& data)
    {
        model.loadUserData(data);
        sent.clear();
    }
    // Loads a whole new record, so everything but the two balances goes back to its default.
    void withCoins(int coins, int cash = 0) { load(obj({{"coins", coins}, {"cash", cash}})); }
    Value mirror() { return account().get("userData"); }
};

// Reply lists come from outside and may carry holes as undefined or null.
Value listWithHoles(std::initializer_list<std::optional<int>> items, bool holesAsNull)
{
    Value a = Value::array();
    for (size_t i = 0; i < items.size(); ++i) {
        // An initializer_list has no index operator, but its begin() is a plain pointer.
        const auto& item = items.begin()[i];
        // {500, nullopt, 0} becomes [500, null, 0] or the same with undefined. Each entry keeps
        // its index, because the index stands for the level.
        a.set(i, item ? Value(*item) : (holesAsNull ? Value::null() : Value()));
    }
    return a;
}

struct LoadCase {
    const char* name;
    Value data;
    const char* username;
    int coins;
    int cash;
    int xpLevel;
    std::vector<int> areas;
    // Level 1 to 3: best score, stars, whether it was played.
    std::vector<int> best;
    std::vector<int> stars;
    // Kept apart from best and stars, because a recorded 0 means played while a hole means never
    // played, and both read as 0 points.
    std::vector<bool> played;
    int lastCompleted;
    bool ratedHere;
};

} // namespace

TEST_F(UserModelTest, RecordLoadsTable)
{
    // Ratings are an array with named entries in its associative part. "OtherOS" is the platform
    // name that the fixture's services give.
    Value ratings = Value::array();
    ratings.arrayData().assoc.set("OtherOS", true);
    // In the init reply the stars are [3, null, 0]: level 3 was played but earned no star, so the
    // last completed level is 1. In the account record the stars are [undefined, 2], so level 2
    // counts as completed although level 1 was never played.
    const std::vector<LoadCase> cases = {
        {"no data: the default record", Value::null(), "Anonymous", 0, 0, 1, {1}, {0, 0, 0}, {0, 0, 0},
         {false, false, false}, 0, false},
        {"init reply with every field", obj({{"userId", "u1"}, {"username", "Ann"}, {"photoPath", "p.jpg"},
                                             {"points", 5}, {"xpLevel", 3}, {"coins", 120}, {"cash", 3},
                                             {"value", 7}, {"highScores", listWithHoles({500, std::nullopt, 0}, true)},
                                             {"levelStars", listWithHoles({3, std::nullopt, 0}, true)},
                                             {"chests", arr({2})}, {"areas", arr({1, 2})}, {"ratings", ratings}}),
         "Ann", 120, 3, 3, {1, 2}, {500, 0, 0}, {3, 0, 0}, {true, false, true}, 1, true},
        {"account record with holes left undefined",
         obj({{"coins", 40}, {"highScores", listWithHoles({std::nullopt, 90}, false)},
              {"levelStars", listWithHoles({std::nullopt, 2}, false)}}),
         "Anonymous", 40, 0, 1, {1}, {0, 90, 0}, {0, 2, 0}, {false, true, false}, 2, false},
        {"partial record keeps the defaults of the rest", obj({{"cash", 9}}), "Anonymous", 0, 9, 1, {1},
         {0, 0, 0}, {0, 0, 0}, {false, false, false}, 0, false},
        {"empty areas become the first zone", obj({{"areas", Value::array()}}), "Anonymous", 0, 0, 1, {1},
         {0, 0, 0}, {0, 0, 0}, {false, false, false}, 0, false},
        {"lists of the wrong kind count as empty; ratings as a plain object",
         obj({{"highScores", "lots"}, {"levelStars", 7}, {"areas", obj({})}, {"ratings", obj({{"OtherOS", true}})},
              {"unknownKey", 1}}),
         "Anonymous", 0, 0, 1, {1}, {0, 0, 0}, {0, 0, 0}, {false, false, false}, 0, true},
        {"not an object: the default record", Value("garbage"), "Anonymous", 0, 0, 1, {1}, {0, 0, 0},
         {0, 0, 0}, {false, false, false}, 0, false},
    };
    // The model is reused from row to row. Nothing of Ann's 120 coins may remain when the next
    // rows load, so every load starts from the defaults and not from the record before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        model.loadUserData(c.data);
        ASSERT_NE(model.user(), nullptr);
        EXPECT_EQ(model.username(), std::optional<std::string>(c.username));
        EXPECT_EQ(model.coins(), c.coins);
        EXPECT_EQ(model.cash(), c.cash);
        EXPECT_EQ(model.user()->xpLevel, c.xpLevel);
        EXPECT_EQ(model.areas(), c.areas);
        EXPECT_EQ(model.lastUnlockedArea(), c.areas.back());
        // Levels count from 1 and the expected lists from 0.
        for (int level = 1; level <= 3; ++level) {
            EXPECT_EQ(model.getBestScore(level), c.best[level - 1]) << "level " << level;
            EXPECT_EQ(model.getLevelStars(level), c.stars[level - 1]) << "level " << level;
            EXPECT_EQ(model.hasPlayed(level), c.played[level - 1]) << "level " << level;
        }
        EXPECT_EQ(model.lastCompletedLevel(), c.lastCompleted);
        EXPECT_EQ(model.hasRated(), c.ratedHere);
        // Only known fields are taken over, so an unknown key is not carried on into the account.
        EXPECT_FALSE(model.user()->toObject().has("unknownKey"));
        // Mirrored at once, then announced once.
        EXPECT_EQ(mirror(), model.user()->toObject());
        EXPECT_EQ(sent, std::vector<std::string>{"userData"});
    }
}

// The first copy is changed both in its nested list and in a plain field. If the function gave out
// one shared record, the next caller would start with area 5 and 99 coins.
TEST_F(UserModelTest, DefaultRecordIsFreshEveryTime)
{
    Value a = UserModel::ACCOUNT_DEFAULT_DATA();
    a.get("areas").push(5);
    a.set("coins", 99);
    EXPECT_EQ(UserModel::ACCOUNT_DEFAULT_DATA().get("areas"), arr({1}));
    EXPECT_EQ(UserModel::ACCOUNT_DEFAULT_DATA().get("coins"), Value(0));
    EXPECT_EQ(UserModel::ACCOUNT_DEFAULT_DATA().get("userId"), Value("unidentified"));
    EXPECT_EQ(UserModel::ACCOUNT_DEFAULT_DATA().get("photoPath"), Value("anonymous"));
}

// Level 2 goes to index 1, so the mirror becomes [100, 300]. If the model had kept the caller's
// list, the reply would have grown too.
TEST_F(UserModelTest, LoadingDoesNotShareTheCallersLists)
{
    Value reply = obj({{"highScores", arr({100})}, {"levelStars", arr({1})}});
    model.loadUserData(reply);
    model.setCurrentLevel(2);
    model.saveUserScore(300, 2, 0);
    EXPECT_EQ(reply.get("highScores"), arr({100}));
    EXPECT_EQ(mirror().get("highScores"), arr({100, 300}));
}

// Every reader must work before the first load. Most give 0 or an empty optional, but hasRated()
// is true and currentMap() is 1, and spending is refused without a call.
TEST_F(UserModelTest, ReadersWithoutARecord)
{
    EXPECT_EQ(model.user(), nullptr);
    EXPECT_EQ(model.coins(), 0);
    EXPECT_EQ(model.username(), std::nullopt);
    EXPECT_EQ(model.photoPath(), std::nullopt);
    EXPECT_EQ(model.getBestScore(1), 0);
    EXPECT_EQ(model.getLevelStars(1), 0);
    EXPECT_EQ(model.getOverallScore(), 0);
    EXPECT_EQ(model.lastCompletedLevel(), 0);
    EXPECT_EQ(model.lastUnlockedArea(), 0);
    EXPECT_TRUE(model.hasRated());
    EXPECT_EQ(model.currentMap(), 1);
    EXPECT_FALSE(model.removeCoins(1));
    EXPECT_TRUE(calls().empty());
}

TEST_F(UserModelTest, CompletedLevelsAndOverallScore)
{
    struct Case {
        Value stars;
        int last;
    };
    // The last completed level is the highest one with at least one star, and gaps before it do
    // not matter: [3, undefined, 1] gives 3, and [null, 0, 2, 0, null] also gives 3. Zeros after
    // it are ignored, so [2, 0, 0] gives 1.
    const std::vector<Case> cases = {
        {listWithHoles({3, std::nullopt, 1}, false), 3},
        {arr({2, 0, 0}), 1},
        {Value::array(), 0},
        {listWithHoles({std::nullopt, 0, 2, 0, std::nullopt}, true), 3},
    };
    for (const auto& c : cases) {
        load(obj({{"levelStars", c.stars}}));
        EXPECT_EQ(model.lastCompletedLevel(), c.last) << platform::toJson(c.stars);
        EXPECT_EQ(model.maxCompletedLevel(), c.last);
    }
    load(obj({{"highScores", listWithHoles({100, std::nullopt, 0, 250}, true)}}));
    // The null and the 0 add nothing: 100 + 250 = 350.
    EXPECT_EQ(model.getOverallScore(), 350);
}

TEST_F(UserModelTest, NextLevelStopsAtClosedZonesAndTheLastLevel)
{
    using namespace levelrows;
    game::LevelsModel levels(model);
    levels.loadLevels(arr({level(1, "score", arr({10, 20}), obj({{"score", 30}})), level(2, "score", arr({10, 20}), obj({{"score", 30}})),
                           level(3, "score", arr({10, 20}), obj({{"score", 30}}))}));
    levels.loadLocks(arr({arr({1, 3, 50, "0,0", 0})}));
    // The two models need each other: LevelsModel is built on the user model, which in turn finds
    // the levels through its services. That is why the services are set a second time here.
    auto s = services();
    s.levels = &levels;
    model.setServices(s);
    struct Case {
        Value stars;
        Value areas;
        int next;
    };
    // With stars for two levels and only area 1 open the answer stays at 2, as level 3 lies behind
    // the lock; with area 2 open it is 3. Once all three levels are completed it stays at 3, since
    // there is no fourth.
    const std::vector<Case> cases = {
        {arr({1}), arr({1}), 2},
        {arr({1, 2}), arr({1}), 2},
        {arr({1, 2}), arr({1, 2}), 3},
        {arr({1, 1, 3}), arr({1, 2}), 3},
        {arr({1, 0}), arr({1, 2}), 2},
    };
    for (const auto& c : cases) {
        load(obj({{"levelStars", c.stars}, {"areas", c.areas}}));
        EXPECT_EQ(model.nextLevel(), c.next) << platform::toJson(c.stars) << " " << platform::toJson(c.areas);
    }
}

TEST_F(UserModelTest, LevelResultsOnlyRise)
{
    struct Case {
        const char* name;
        Value best;
        Value stars;
        int level, score, starsWon, prize;
        Value bestAfter;
        Value starsAfter;
        int coinsAfter;
    };
    const Value u = Value();
    // Score and stars rise independently of each other: a replay with 400 points and 2 stars keeps
    // the best score of 900 but lifts the stars from 1 to 2. A first play of level 5 fills the
    // levels before it with undefined, so they still count as not played, and stores a real 0 at
    // index 4. The prize is added in any case, 10 + 30 = 40 coins.
    const std::vector<Case> cases = {
        {"first play of level 5 without points or stars", Value::array(), Value::array(), 5, 0, 0, 0,
         arr({u, u, u, u, 0}), arr({u, u, u, u, 0}), 10},
        {"replay with a lower score and more stars", arr({900}), arr({1}), 1, 400, 2, 30, arr({900}), arr({2}), 40},
        {"replay with a higher score and fewer stars", arr({400}), arr({3}), 1, 700, 1, 0, arr({700}), arr({3}), 10},
        {"a held 0 is replaced", arr({0}), arr({0}), 1, 50, 1, 0, arr({50}), arr({1}), 10},
        {"a null entry takes a play of 0", arr({Value::null()}), arr({Value::null()}), 1, 0, 0, 0, arr({0}),
         arr({0}), 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts afresh, because calls() below must hold this row's call and nothing
        // else.
        restart();
        model.setServices(services());
        load(obj({{"coins", 10}, {"highScores", c.best}, {"levelStars", c.stars}}));
        model.setCurrentLevel(c.level);
        model.saveUserScore(c.score, c.starsWon, c.prize);
        EXPECT_EQ(mirror().get("highScores"), c.bestAfter);
        EXPECT_EQ(mirror().get("levelStars"), c.starsAfter);
        EXPECT_EQ(model.coins(), c.coinsAfter);
        EXPECT_EQ(mirror().get("coins"), Value(c.coinsAfter));
        // Score, stars and coins may all change, but listeners get one event for the whole result.
        EXPECT_EQ(sent, std::vector<std::string>{"userData"});
        // The play's own result goes to the server, without the prize.
        EXPECT_EQ(calls(), std::vector<std::string>{"UserService.saveUserData [" + std::to_string(c.level) + "," +
                                                    std::to_string(c.score) + "," + std::to_string(c.starsWon) +
                                                    "]"});
    }
}

TEST_F(UserModelTest, ALevelWithoutAStarDoesNotCountAsCompleted)
{
    // Levels 1 to 4 have stars. Level 5 is then stored with 0 stars, which makes it played but
    // leaves the last completed level at 4.
    load(obj({{"levelStars", arr({2, 1, 3, 1})}}));
    model.setCurrentLevel(5);
    model.saveUserScore(0, 0, 0);
    EXPECT_EQ(model.getLevelStars(5), 0);
    EXPECT_TRUE(model.hasPlayed(5));
    EXPECT_EQ(model.lastCompletedLevel(), 4);
}

TEST_F(UserModelTest, StarPrizeInTheOtherCurrency)
{
    game::GameSettings::Installed settings;
    // The prize goes to the currency named in the settings, so cash rises from 1 to 26 and the
    // coins stay at 10.
    settings.value().starsCurrency = "cash";
    withCoins(10, 1);
    model.setCurrentLevel(1);
    model.saveUserScore(100, 2, 25);
    EXPECT_EQ(model.coins(), 10);
    EXPECT_EQ(model.cash(), 26);
}

TEST_F(UserModelTest, SpendingAtAboveAndBelowTheBalance)
{
    // The underscore keeps the last name apart from platform::Value, which this test also uses.
    enum Op { Coins, Cash, Value_ };
    struct Case {
        const char* name;
        Op op;
        int n;
        bool ok;
        int coinsAfter, cashAfter, valueAfter;
        std::vector<std::string> queued;
    };
    // An amount of 0 succeeds without a call or an event, while a negative amount fails, so it
    // cannot be used to add money. The balance itself can be spent down to exactly 0. Buying value
    // costs two coins for each unit: 50 coins give 25.
    const std::vector<Case> cases = {
        {"coins: exactly the balance", Coins, 50, true, 0, 5, 0, {"UserService.removeCoins [50]"}},
        {"coins: one below the balance", Coins, 49, true, 1, 5, 0, {"UserService.removeCoins [49]"}},
        {"coins: one above the balance", Coins, 51, false, 50, 5, 0, {}},
        {"coins: nothing", Coins, 0, true, 50, 5, 0, {}},
        {"coins: a negative amount gives nothing", Coins, -20, false, 50, 5, 0, {}},
        {"cash: exactly the balance", Cash, 5, true, 50, 0, 0, {"UserService.removeCash [5]"}},
        {"cash: one above the balance", Cash, 6, false, 50, 5, 0, {}},
        {"value: exactly the balance", Value_, 50, true, 0, 5, 25, {"UserService.buyValue [50]"}},
        {"value: one above the balance", Value_, 51, false, 50, 5, 0, {}},
        {"value: nothing", Value_, 0, true, 50, 5, 0, {}},
        {"value: a negative amount", Value_, -4, false, 50, 5, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        model.setServices(services());
        withCoins(50, 5);
        const bool ok = c.op == Coins ? model.removeCoins(c.n) : c.op == Cash ? model.removeCash(c.n) : model.buyValue(c.n);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(model.coins(), c.coinsAfter);
        EXPECT_EQ(model.cash(), c.cashAfter);
        EXPECT_EQ(model.user()->value, c.valueAfter);
        EXPECT_GE(model.coins(), 0);
        EXPECT_EQ(mirror().get("coins"), Value(c.coinsAfter));
        EXPECT_EQ(mirror().get("cash"), Value(c.cashAfter));
        EXPECT_EQ(calls(), c.queued);
        // Refused and zero spendings have an empty queue and so must send no event either.
        EXPECT_EQ(sent.size(), c.queued.size()) << "one change event per real spending";
    }
}

// alterCoins only moves the balance on display. The cost has to be given back before removeCoins
// takes it for real, or it would be counted twice: 100 - 30 + 30 - 30 = 70, whereas without the
// return it would be 40.
TEST_F(UserModelTest, ShownCostsAreGivenBackBeforeTheRealSpending)
{
    withCoins(100);
    model.alterCoins(-30);
    EXPECT_EQ(model.coins(), 70);
    EXPECT_EQ(mirror().get("coins"), Value(100)) << "a shown cost is not mirrored";
    model.alterCoins(30);
    EXPECT_TRUE(model.removeCoins(30));
    EXPECT_EQ(model.coins(), 70);
    EXPECT_EQ(mirror().get("coins"), Value(70));
    EXPECT_EQ(calls(), std::vector<std::string>{"UserService.removeCoins [30]"});
    // One event for each of the two shown changes and one for the real spending.
    EXPECT_EQ(count("userData"), 3u);
}

TEST_F(UserModelTest, ShownCostsMayGoBelowZeroButSpendingCannot)
{
    // 20 - 30 shows -10. Spending is checked against this shown balance, so even 1 coin is refused
    // although the account still mirrors 20.
    withCoins(20);
    model.alterCoins(-30);
    EXPECT_EQ(model.coins(), -10);
    EXPECT_FALSE(model.removeCoins(1));
    EXPECT_FALSE(model.buyValue(1));
    EXPECT_TRUE(calls().empty());
}

TEST_F(UserModelTest, AlterCurrencyByName)
{
    withCoins(10, 10);
    model.alterCurrency(5, "coins");
    model.alterCurrency(-3, "cash");
    EXPECT_EQ(model.coins(), 15);
    EXPECT_EQ(model.cash(), 7);
    sent.clear();
    // An unknown currency name is ignored: no balance moves and no event is sent.
    model.alterCurrency(100, "gems");
    EXPECT_EQ(model.coins(), 15);
    EXPECT_EQ(model.cash(), 7);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(calls().empty());
}

TEST_F(UserModelTest, AreasOpenOnce)
{
    load(obj({{"areas", arr({1})}}));
    model.unlockArea(2);
    EXPECT_EQ(model.areas(), (std::vector<int>{1, 2}));
    EXPECT_EQ(model.lastUnlockedArea(), 2);
    EXPECT_EQ(mirror().get("areas"), arr({1, 2}));
    // Opening an area that is already open does nothing, so there is still one call and one event,
    // and the list holds no duplicates.
    model.unlockArea(2);
    model.unlockArea(1);
    EXPECT_EQ(model.areas(), (std::vector<int>{1, 2}));
    EXPECT_EQ(calls(), std::vector<std::string>{"UserService.unlockArea [2]"});
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(UserModelTest, RatingPaysOncePerPlatform)
{
    withCoins(10);
    EXPECT_FALSE(model.hasRated());
    EXPECT_TRUE(model.rateGame());
    // Rating pays 100 coins, here 10 + 100, and a second try on the same platform returns false
    // and pays nothing.
    EXPECT_EQ(model.coins(), 110);
    EXPECT_TRUE(model.hasRated());
    EXPECT_FALSE(model.rateGame());
    EXPECT_EQ(model.coins(), 110);

    auto s = services();
    s.platformName = "Android";
    // New services keep the loaded record. Only the platform name changes, and since ratings are
    // stored by that name, the reward can be earned once more.
    model.setServices(s);
    EXPECT_FALSE(model.hasRated());
    EXPECT_TRUE(model.rateGame());
    EXPECT_EQ(model.coins(), 210);
    EXPECT_EQ(calls(), (std::vector<std::string>{"UserService.rateGame [\"OtherOS\"]", "UserService.rateGame [\"Android\"]"}));
    const Value ratings = mirror().get("ratings");
    ASSERT_TRUE(ratings.isArray());
    EXPECT_EQ(ratings.length(), 0u) << "platforms are named entries, not list items";
    EXPECT_EQ(ratings.get("OtherOS"), Value(true));
    EXPECT_EQ(ratings.get("Android"), Value(true));
}

TEST_F(UserModelTest, LocaleChangesOnlyWhenItDiffers)
{
    load(Value::null());
    model.setLocale("de");
    EXPECT_EQ(model.locale(), "de");
    EXPECT_EQ(language, "de");
    EXPECT_EQ(account().get("locale"), Value("de"));
    EXPECT_EQ(sent, std::vector<std::string>{"localeChange"});
    sent.clear();
    // Cleared along with sent, so that setting the same locale again must leave both empty. A
    // locale is kept in the account only and never queues a service call.
    language.clear();
    model.setLocale("de");
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(language.empty());
    EXPECT_TRUE(calls().empty());
}

TEST_F(UserModelTest, ChangeEventCarriesTheRecord)
{
    std::shared_ptr<game::UserVO> seen;
    dispatcher.on<game::UserEvent>(game::UserEvent::USER_DATA_CHANGE, this,
                                   [&](game::UserEvent& e) { seen = e.user; });
    // The load announces itself, so the listener has run by the time this line returns. The event
    // carries the model's own record and not a copy, which the pointer comparison checks.
    withCoins(30);
    EXPECT_EQ(seen, model.user());
    EXPECT_FALSE(seen->toObject().has("user"));
}

// A level never played stays apart from one played for nothing, and the named ratings survive,
// through the storage file and through an AMF3 reply.
TEST_F(UserModelTest, EmptyEntriesAndRatingsSurviveTheStorageFileAndTheWire)
{
    withCoins(5);
    model.setCurrentLevel(3);
    // Stores a 0 at index 2 and leaves two holes before it. The steps below must not turn the
    // holes into zeros, since levels 1 and 2 would then count as played.
    model.saveUserScore(0, 0, 0);
    model.rateGame();

    restart();
    UserModel next(services());
    next.loadUserData(account().get("userData"));
    EXPECT_FALSE(next.hasPlayed(1));
    EXPECT_FALSE(next.hasPlayed(2));
    EXPECT_TRUE(next.hasPlayed(3));
    // A hole may come back as null or undefined, so either is accepted. The size_t makes it plain
    // that the argument is an index, as a bare 0 could also be taken for a null pointer.
    EXPECT_TRUE(next.user()->levelStars.get(size_t(0)).isNullish());
    EXPECT_EQ(next.user()->levelStars.get(size_t(2)), Value(0));
    EXPECT_TRUE(next.hasRated());
    // 5 coins plus the 100 for rating; the level brought no prize.
    EXPECT_EQ(next.coins(), 105);

    const platform::Bytes wire = platform::encodeAmf3(next.user()->toObject());
    // This model has no services set, and loading must work all the same.
    UserModel fromReply;
    fromReply.loadUserData(platform::decodeAmf3(wire.data(), wire.size()));
    EXPECT_FALSE(fromReply.hasPlayed(2));
    EXPECT_TRUE(fromReply.hasPlayed(3));
    EXPECT_EQ(fromReply.user()->levelStars.get(size_t(2)), Value(0));
    // The named entries must come back as an array's associative part and not as a plain object.
    EXPECT_TRUE(fromReply.user()->ratings.isArray());
    EXPECT_EQ(fromReply.user()->ratings.get("OtherOS"), Value(true));
}

TEST_F(UserModelTest, BalancesStopAtTheEndOfTheIntRange)
{
    // Each sum would leave the int range and must stop at its end: coins at 5 below the maximum
    // plus 100, cash at 1 above the minimum minus 10, and an overall score made of the maximum and
    // two tens.
    load(obj({{"coins", INT32_MAX - 5}, {"cash", INT32_MIN + 1}, {"highScores", arr({INT32_MAX, 10})}}));
    model.setCurrentLevel(3);
    model.saveUserScore(10, 1, 100);
    EXPECT_EQ(model.coins(), INT32_MAX);
    model.alterCash(-10);
    EXPECT_EQ(model.cash(), INT32_MIN);
    EXPECT_EQ(model.getOverallScore(), INT32_MAX);
}

TEST_F(UserModelTest, RecordsOfTheWrongShapeAreReported)
{
    std::vector<std::string> lines;
    auto s = services();
    s.log = [&](const std::string& line) { lines.push_back(line); };
    model.setServices(s);
    model.loadUserData(Value::null());
    model.loadUserData(obj({{"coins", 3}}));
    // Missing data and partial records are normal and are not reported.
    EXPECT_TRUE(lines.empty());
    // Only the text in areas makes a line here; a null list is taken as empty without one. The
    // second line comes from the next load, whose data is a list and not an object.
    model.loadUserData(obj({{"areas", "1,2"}, {"levelStars", Value::null()}}));
    model.loadUserData(arr({1}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "UserModel: areas is a string, taken as empty");
    // The last load falls back to the default record, which has the first area open.
    EXPECT_EQ(model.areas(), std::vector<int>{1});
}

TEST_F(UserModelTest, EveryFieldInItsOrder)
{
    Value ratings = Value::array();
    ratings.arrayData().assoc.set("iOS", true);
    // The fields are given in exactly the reverse of the expected order, so the order of the keys
    // can only come from the record itself and not from the reply.
    Value reply = obj({{"ratings", ratings}, {"areas", arr({1, 3})}, {"chests", arr({4})}, {"levelStars", arr({2})},
                       {"highScores", arr({800})}, {"value", 12}, {"cash", 6}, {"coins", 70}, {"xpLevel", 4},
                       {"points", 9}, {"photoPath", "me.png"}, {"username", "guest_17"}, {"userId", "g17"}});
    model.loadUserData(reply);
    const Value record = model.user()->toObject();
    EXPECT_EQ(record.keys(), (std::vector<std::string>{"userId", "username", "photoPath", "points", "xpLevel", "coins",
                                                       "cash", "value", "highScores", "levelStars", "chests", "areas",
                                                       "ratings"}));
    for (const auto& key : record.keys())
        EXPECT_EQ(record.get(key), reply.get(key)) << key;
    EXPECT_EQ(mirror().get("username"), Value("guest_17"));
}
