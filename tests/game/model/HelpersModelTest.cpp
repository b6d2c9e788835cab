/*
 * Exercises the booster model: reading the catalogue, merging the player's amounts and cooldowns,
 * using or paying for boosters, and accepting or returning gifts. The fixture joins it to real
 * user, lives and levels models and replaces the outward links with lambdas that record into
 * vectors. The catalogue has to be loaded before the inventory, and uses and messages come after
 * both. make() builds the whole set again, while restartFromStorage() does so on top of the stored
 * record to show what survives a restart.
 */
#include "game/model/HelpersModel.h"
#include "game/model/LevelsModel.h"
#include "game/model/LivesModel.h"
#include "game/model/UserModel.h"
#include "game/LevelRows.h"
#include "game/PlayerFixture.h"
#include "platform/value/Json.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using game::HelpersModel;
using game::HelperVO;
using game::MessageVO;
using levelrows::arr;
using levelrows::obj;
using platform::Value;

namespace {

// Catalogue rows are read by column, so this order is the format itself. The last column is the
// unlock level, here one above minLevel: "moves" has 2 and unlocks at 3.
Value row(const char* name, const char* type, int cost, const char* currency, bool gift, int minLevel, Value params)
{
    return arr({name, type, cost, currency, gift, minLevel, params, Value::array(), minLevel + 1});
}

// The tests rely on the number and order of these rows: three preLevel, three inGame and two
// fixed. Six may be given as gifts, all but "smash" and "extraMoves". Just "moves" (100) and
// "shuffle" (60) have a cooldown.
Value catalogue()
{
    return arr({
        row("moves", "preLevel", 60, "coins", true, 2, obj({{"extraMoves", 3}, {"coolDown", 100}})),
        row("time", "preLevel", 60, "coins", true, 3, obj({{"extraTime", 15}})),
        row("bonusTile", "preLevel", 80, "coins", true, 4, obj({{"tilesNo", 3}})),
        row("shuffle", "inGame", 40, "coins", true, 2, obj({{"coolDown", 60}})),
        row("smash", "inGame", 60, "coins", false, 5, Value::object()),
        row("golden", "inGame", 5, "cash", true, 0, Value::object()),
        row("extraMoves", "fixed", 90, "coins", false, 0, obj({{"extraMoves", 5}})),
        row("life", "fixed", 10, "coins", true, 0, Value::object()),
    });
}

// Builds a gift request as the social data delivers it. The sender matters when a gift is sent
// back, so most tests keep the default.
Value request(const char* id, const char* gift, const char* from = "f1")
{
    return obj({{"id", id},
                {"to", obj({{"id", "u1"}, {"name", "Me"}})},
                {"from", obj({{"id", from}, {"name", "Friend"}})},
                {"data", obj({{"gift", gift}, {"qty", 1}})}});
}

// Members are destroyed in reverse order, so the booster model goes before the user, lives and
// levels models it points to. Keep it declared after them.
struct HelpersModelTest : PlayerFixture {
    std::unique_ptr<game::UserModel> user;
    std::unique_ptr<game::LivesModel> lives;
    std::unique_ptr<game::LevelsModel> levels;
    std::unique_ptr<HelpersModel> model;
    // What the model passes to its links lands here as short text, so tests can compare content
    // and order at once.
    std::vector<std::string> stats, logs, alerts, deleted, sendsLife, sendsGift;
    int buyer = 0;
    bool sendSucceeds = true;
    std::vector<HelpersModel::SendDone> pendingSends;
    // While set, send callbacks wait in pendingSends until the test calls them, as with a slow
    // answer; otherwise they run at once with sendSucceeds.
    bool holdSends = false;

    HelpersModelTest()
    {
        // The cap must be in place before make(). Tests that change it call make() again for the
        // new value to count.
        config.set("MAX_GIFT_AMOUNT", 3);
        // Registered once here and not in make(), which tests call again and which would then
        // record each event twice.
        for (const char* t : {"helpersDataChange", "executeHelper", "coolDownTick", "receiveGifts", "acceptGift",
                              "messagesChange"})
            dispatcher.addEventListener(t, [this](platform::Event& e) { sent.push_back(e.type()); }, this);
        make();
    }

    // Order matters: the levels model is built on the user model, and the booster model gets its
    // services and links before the catalogue is loaded. The player starts with 100 coins, 3 cash
    // and 3 of 5 lives, so there is room for a gifted life.
    void make()
    {
        user = std::make_unique<game::UserModel>(services());
        user->loadUserData(obj({{"coins", 100}, {"cash", 3}}));
        lives = std::make_unique<game::LivesModel>(juggler);
        lives->setServices(services());
        lives->loadLives(obj({{"lives", 3}, {"lifeSlots", 5}, {"freeLives", 0}, {"timeStamp", wallMs}}));
        levels = std::make_unique<game::LevelsModel>(*user);
        levels->loadLevels(arr({levelrows::level(1, "score", arr({10, 20, 30}), obj({{"moves", 10}})),
                                levelrows::level(2, "time", arr({10, 20, 30}), obj({{"time", 60}}))}));
        model = std::make_unique<HelpersModel>(juggler);
        auto s = services();
        // The levels model reaches the booster model through the services, whereas user and lives
        // go through the links.
        s.levels = levels.get();
        model->setServices(s);
        HelpersModel::Links l;
        l.user = user.get();
        l.lives = lives.get();
        l.addStatsEvent = [this](const std::string& n, const Value& d) {
            stats.push_back(n + " " + d.get("level_id").toString() + " " + d.get("helper_id").toString());
        };
        l.sendStatsEvents = [this] { stats.push_back("send"); };
        l.sendLog = [this](const std::string& b, int balance) { logs.push_back(b + " " + std::to_string(balance)); };
        l.markBuyer = [this] { ++buyer; };
        l.deleteRequests = [this](const std::vector<std::string>& ids) { deleted.push_back(ids.at(0)); };
        // The alert's initial object is recorded too, so "noCurrencyAlert coins" tells which
        // currency was short.
        l.openAlert = [this](const game::OpenAlertEvent& e) { alerts.push_back(e.type() + " " + e.initObj.toString()); };
        l.sendLife = [this](const std::vector<std::string>& ids, HelpersModel::SendDone done) {
            sendsLife.push_back(ids.at(0));
            finish(std::move(done));
        };
        l.sendGifts = [this](const std::string& gift, const std::vector<std::string>& ids, HelpersModel::SendDone done) {
            sendsGift.push_back(gift + " " + ids.at(0));
            finish(std::move(done));
        };
        model->setLinks(l);
        model->loadHelpers(catalogue());
        // Drops the events of the setup, so a test sees its own only.
        sent.clear();
    }

    // Plays the answer to a send, either at once or when the test decides.
    void finish(HelpersModel::SendDone done)
    {
        if (holdSends)
            pendingSends.push_back(std::move(done));
        else
            done(sendSucceeds);
    }

    std::shared_ptr<HelperVO> h(const std::string& name) { return model->getHelper(name); }

    // Sets the amount the way a server record would, then drops the events and queued calls of
    // that step.
    void own(const std::string& name, int amount)
    {
        model->loadUserHelpers(arr({obj({{"name", name.c_str()}, {"amount", amount}})}));
        sent.clear();
        clearQueue();
    }

    void clearQueue()
    {
        // Empties the queued server calls in place; the check comes first because the array data
        // is read directly.
        if (queue->calls().isArray())
            queue->calls().arrayData().dense.clear();
    }

    // Restart the app: the models are made anew and filled from the stored record, as offline.
    void restartFromStorage()
    {
        // The old model is destroyed before restart() so that it takes no part in the new run.
        // make() loads just the catalogue, so amounts seen afterwards come from the stored record.
        model.reset();
        restart();
        make();
        model->loadUserHelpers(account().get("helpers"));
        sent.clear();
    }
};

TEST_F(HelpersModelTest, ReadsTheCatalogueByColumnWithoutAmountsAndKeepsCooldownsOfTheRows)
{
    ASSERT_EQ(model->helpers().size(), 8u);
    const auto moves = h("moves");
    EXPECT_EQ(moves->type, "preLevel");
    EXPECT_EQ(moves->cost, 60);
    EXPECT_EQ(moves->currency, "coins");
    EXPECT_TRUE(moves->allowAsGift);
    EXPECT_EQ(moves->minLevel, 2);
    EXPECT_EQ(moves->settings.extraMoves, 3);
    EXPECT_EQ(moves->unlockLevel, 3);
    EXPECT_EQ(moves->amount, 0);
    // This is the length a cooldown would have, not one that is running. A booster without the
    // param and an unknown name both give 0.
    EXPECT_EQ(model->cooldownFor("moves"), 100);
    EXPECT_EQ(model->cooldownFor("time"), 0);
    EXPECT_EQ(model->cooldownFor("nothing"), 0);
    EXPECT_EQ(model->preLevelHelpers().size(), 3u);
    ASSERT_EQ(model->inGameHelpers().size(), 3u);
    EXPECT_EQ(model->inGameHelpers()[2]->id(), "golden");
    EXPECT_EQ(model->giftHelpers().size(), 6u);
    EXPECT_EQ(model->getHelper("nothing"), nullptr);
}

TEST_F(HelpersModelTest, BadRowsAreSkippedAndShortRowsLeaveFieldsEmpty)
{
    // A number, a row whose name is not text and an object are skipped. The row cut off after its
    // type is kept, and its absent params count as none, not as a problem.
    model->loadHelpers(arr({Value(3), arr({Value(5)}), arr({"short", "inGame"}), Value::object()}));
    ASSERT_EQ(model->helpers().size(), 1u);
    EXPECT_EQ(h("short")->cost, 0);
    EXPECT_FALSE(h("short")->allowAsGift);
    EXPECT_TRUE(h("short")->params.isNullish());
    EXPECT_EQ(h("short")->settings.coolDown, 0);
    EXPECT_TRUE(h("short")->paramProblems.empty());
    // A missing catalogue empties the lists instead of leaving the old boosters in place.
    model->loadHelpers(Value());
    EXPECT_TRUE(model->helpers().empty());
    EXPECT_TRUE(model->inGameHelpers().empty());
}

// What the game reads of a booster's params is read with its row; a value it cannot read is
// logged with the row and the field and reads as none, and the booster stays in the catalogue.
TEST_F(HelpersModelTest, ParamsAreReadWithTheRowAndABadValueIsLoggedAndReadAsNone)
{
    std::vector<std::string> warnings;
    auto s = services();
    s.log = [&warnings](const std::string& line) { warnings.push_back(line); };
    model->setServices(s);
    struct Case {
        const char* json;
        game::HelperParams read;
        std::vector<std::string> problems;
    };
    // Numbers may come as text ("100" reads as 100) and lose their fraction (5.9 reads as 5).
    // Absent and null fields are none without a problem. Empty parts of a comma list are dropped
    // silently, but an empty entry in an array is reported. Problems follow the model's field
    // order, not that of the JSON: coolDown is named before extraMoves though it is written
    // second.
    const std::vector<Case> cases = {
        {R"({"tilesNo": 3, "types": "rowBomb,,columnBomb", "coolDown": "100"})",
         {.coolDown = 100, .tilesNo = 3, .types = {"rowBomb", "columnBomb"}}, {}},
        {R"({"extraMoves": 5.9, "extraTime": 20, "locksNo": 0})", {.extraMoves = 5, .extraTime = 20}, {}},
        {R"({"types": ["wrappedBomb", 3, ""], "tilesNo": 2})", {.tilesNo = 2, .types = {"wrappedBomb"}},
         {"types[1]: 3 is not a tile kind", R"(types[2]: "" is not a tile kind)"}},
        {R"({"extraMoves": -3, "coolDown": "soon", "locksNo": true, "extraTime": null})", {},
         {"coolDown: \"soon\" is not a whole number from 0 up", "extraMoves: -3 is not a whole number from 0 up",
          "locksNo: true is not a whole number from 0 up"}},
        {R"({"types": {"a": 1}, "tilesNo": ""})", {},
         {R"(tilesNo: "" is not a whole number from 0 up)", R"(types: {"a":1} is not a list of tile kinds)"}},
        {R"("fast")", {}, {R"(params: "fast" is not an object)"}},
        {"null", {}, {}},
    };
    // Each row is named after its index, so the expected log line can be built from i alone.
    Value rows = Value::array();
    for (size_t i = 0; i < cases.size(); ++i)
        rows.push(row(("b" + std::to_string(i)).c_str(), "inGame", 10, "coins", false, 0, platform::parseJson(cases[i].json)));
    model->loadHelpers(rows);
    ASSERT_EQ(model->helpers().size(), cases.size());
    // Runs on across all rows, so the warnings must come in row order; the comparison after the
    // loop shows that there are no others.
    size_t logged = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const std::string id = "b" + std::to_string(i);
        SCOPED_TRACE(c.json);
        const game::HelperParams& p = h(id)->settings;
        EXPECT_EQ(p.coolDown, c.read.coolDown);
        EXPECT_EQ(p.extraMoves, c.read.extraMoves);
        EXPECT_EQ(p.extraTime, c.read.extraTime);
        EXPECT_EQ(p.tilesNo, c.read.tilesNo);
        EXPECT_EQ(p.locksNo, c.read.locksNo);
        EXPECT_EQ(p.types, c.read.types);
        EXPECT_EQ(model->cooldownFor(id), c.read.coolDown);
        EXPECT_EQ(h(id)->paramProblems, c.problems);
        for (const auto& problem : c.problems) {
            ASSERT_LT(logged, warnings.size());
            EXPECT_EQ(warnings[logged++], "HELPERS: row " + std::to_string(i) + " (" + id + "): " + problem + ", read as none");
        }
    }
    EXPECT_EQ(logged, warnings.size());

    // A stored record's params are read as well, and said when they cannot be.
    warnings.clear();
    // The record of "b1" carries params, and its unreadable value replaces the catalogue's 5 with
    // none. The record of "b0" has none, so its 3 tiles stay.
    model->loadUserHelpers(arr({obj({{"name", "b1"}, {"params", obj({{"extraMoves", "many"}})}}), obj({{"name", "b0"}, {"amount", 2}})}));
    EXPECT_EQ(h("b1")->settings.extraMoves, 0);
    EXPECT_EQ(h("b0")->settings.tilesNo, 3);
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "helpers record of b1: extraMoves: \"many\" is not a whole number from 0 up, read as none"}));
}

// The fields from booster to coins set the scene, and the rest is what must hold after one call.
// Cash always starts at 3.
struct UseCase {
    const char* name;
    const char* booster;
    int qnt;
    int amount;
    int coins;
    bool result;
    int amountAfter;
    int coinsAfter;
    int cashAfter;
    std::vector<std::string> calls;
    std::vector<std::string> alerts;
};

TEST_F(HelpersModelTest, UseTakesStockOrPaysInTheBoostersCurrency)
{
    // Stock is used when it is asked for and owned; in the other paid rows the price is taken. 60
    // coins buy "smash" and 59 do not, which changes nothing and opens the alert. "golden" costs 5
    // cash, so the 3 held fall short despite 100 coins. Pre-level boosters, "life" and unknown
    // names are refused without an alert.
    const std::vector<UseCase> cases = {
        {"stock", "smash", 1, 3, 100, true, 2, 100, 3, {"HelpersService.removeHelper [\"smash\"]"}, {}},
        {"stock asked, none owned: paid", "smash", 1, 0, 100, true, 0, 40, 3, {"UserService.removeCoins [60]"}, {}},
        {"owned but not asked: paid", "smash", 0, 2, 100, true, 2, 40, 3, {"UserService.removeCoins [60]"}, {}},
        {"exactly the price", "smash", 0, 0, 60, true, 0, 0, 3, {"UserService.removeCoins [60]"}, {}},
        {"one coin short", "smash", 0, 0, 59, false, 0, 59, 3, {}, {"noCurrencyAlert coins"}},
        {"cash booster", "golden", 0, 0, 100, false, 0, 100, 3, {}, {"noCurrencyAlert cash"}},
        {"fixed booster", "extraMoves", 0, 0, 100, true, 0, 10, 3, {"UserService.removeCoins [90]"}, {}},
        {"pre-level booster", "moves", 1, 2, 100, false, 2, 100, 3, {}, {}},
        {"life", "life", 0, 0, 100, false, 0, 100, 3, {}, {}},
        {"not in the catalogue", "nothing", 1, 0, 100, false, 0, 100, 3, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One fixture serves all the rows, so the models are rebuilt and the queue emptied to keep
        // a row from inheriting amounts or calls.
        make();
        clearQueue();
        sent.clear();
        user->loadUserData(obj({{"coins", c.coins}, {"cash", 3}}));
        // An unknown booster has no amount to set, so its row goes straight to the use.
        if (h(c.booster))
            own(c.booster, c.amount);
        alerts.clear();
        stats.clear();
        EXPECT_EQ(model->useHelper(c.booster, c.qnt), c.result);
        if (auto b = h(c.booster)) {
            EXPECT_EQ(b->amount, c.amountAfter);
        }
        EXPECT_EQ(user->coins(), c.coinsAfter);
        EXPECT_EQ(user->cash(), c.cashAfter);
        EXPECT_EQ(calls(), c.calls);
        EXPECT_EQ(alerts, c.alerts);
        EXPECT_EQ(count("executeHelper"), c.result ? 1u : 0u);
        // A successful use leaves two entries, the helper event and the send; a refused one leaves
        // none.
        EXPECT_EQ(stats.size(), c.result ? 2u : 0u);
    }
}

TEST_F(HelpersModelTest, CashBoosterIsPaidInCash)
{
    // With 0 coins and exactly 5 cash, the use can succeed only if the price is taken from the
    // cash.
    user->loadUserData(obj({{"coins", 0}, {"cash", 5}}));
    EXPECT_TRUE(model->useHelper("golden"));
    EXPECT_EQ(user->cash(), 0);
    EXPECT_EQ(calls(), std::vector<std::string>{"UserService.removeCash [5]"});
    EXPECT_EQ(buyer, 1);
}

TEST_F(HelpersModelTest, AUseSendsTheStatisticAndTheLogWithTheBalanceBefore)
{
    user->setCurrentLevel(7);
    EXPECT_TRUE(model->useHelper("shuffle"));
    EXPECT_EQ(stats, (std::vector<std::string>{"helper 7 shuffle", "send"}));
    // The booster costs 40, yet the log says 100: the balance is read before the payment.
    EXPECT_EQ(logs, std::vector<std::string>{"shuffle 100"});
    EXPECT_EQ(buyer, 1);
}

TEST_F(HelpersModelTest, ZeroPriceTakesThePaidRoadWithoutACallAndComesBack)
{
    model->makeZeroCost("smash");
    EXPECT_EQ(count("helpersDataChange"), 1u);
    EXPECT_EQ(h("smash")->cost, 0);
    user->loadUserData(obj({{"coins", 0}}));
    // With no coins the use still succeeds at price 0. No server call is queued, but the buyer
    // mark and the log come as for any paid use.
    EXPECT_TRUE(model->useHelper("smash"));
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(buyer, 1);
    EXPECT_EQ(logs.size(), 1u);
    model->restoreNormalCost("smash");
    EXPECT_EQ(h("smash")->cost, 60);

    // Nothing saved, a saved 0, and an unknown name change nothing.
    model->restoreNormalCost("shuffle");
    EXPECT_EQ(h("shuffle")->cost, 40);
    model->makeZeroCost("smash");
    // The second call finds a price of 0 and saves that, so restoring afterwards gives 0 and not
    // 60.
    model->makeZeroCost("smash");
    model->restoreNormalCost("smash");
    EXPECT_EQ(h("smash")->cost, 0);
    model->makeZeroCost("nothing");
    model->restoreNormalCost("nothing");
}

TEST_F(HelpersModelTest, StoresAmountsAndCooldownsOnlySoAZeroPriceNeverComesBack)
{
    // The unknown booster and the bare number are skipped, and the whole list sends one change
    // event.
    model->loadUserHelpers(arr({obj({{"name", "smash"}, {"amount", 2}, {"cost", 1}, {"minLevel", 9}}),
                                obj({{"name", "gone"}, {"amount", 4}}), Value(3)}));
    EXPECT_EQ(count("helpersDataChange"), 1u);
    EXPECT_EQ(h("smash")->amount, 2);
    // A price from outside never replaces the catalogue's; other fields the server sends count.
    EXPECT_EQ(h("smash")->cost, 60);
    EXPECT_EQ(h("smash")->minLevel, 9);
    model->makeZeroCost("smash");
    // Using stock writes the record while the price is 0, which is the moment a wrong price could
    // be stored.
    EXPECT_TRUE(model->useHelper("smash", 1));
    const Value stored = account().get("helpers");
    ASSERT_TRUE(stored.isArray());
    // All eight boosters are stored, owned or not, but without price or level, so those come from
    // the catalogue after a restart.
    ASSERT_EQ(stored.length(), 8u);
    for (size_t i = 0; i < stored.length(); ++i)
        EXPECT_EQ(stored.get(i).keys(), (std::vector<std::string>{"name", "amount", "cooldown"}));

    restartFromStorage();
    // Two were owned and one was used, so 1 comes back from storage.
    EXPECT_EQ(h("smash")->amount, 1);
    EXPECT_EQ(h("smash")->cost, 60);
}

TEST_F(HelpersModelTest, AnOldStoredFullCatalogueKeepsItsAmountsButNotItsPrices)
{
    // Writing through this handle changes the stored record itself, as the next account() call
    // reads it back.
    Value old = account();
    old.set("helpers", arr({obj({{"name", "smash"}, {"type", "inGame"}, {"cost", 0}, {"amount", 4}, {"cooldown", 9}}),
                            obj({{"name", "shuffle"}, {"amount", -5}, {"cooldown", "x"}})}));
    model->loadUserHelpers(account().get("helpers"));
    EXPECT_EQ(h("smash")->cost, 60);
    EXPECT_EQ(h("smash")->amount, 4);
    EXPECT_EQ(h("smash")->cooldown, 9);
    // A negative amount and a cooldown that is not a number both read as 0.
    EXPECT_EQ(h("shuffle")->amount, 0);
    EXPECT_EQ(h("shuffle")->cooldown, 0);
}

TEST_F(HelpersModelTest, InventoryBeforeTheCatalogueOrMissingIsIgnored)
{
    model->loadHelpers(Value());
    // With no catalogue there is nothing to attach the amount to, and it is not kept for later:
    // "smash" still has 0 once the rows arrive.
    model->loadUserHelpers(arr({obj({{"name", "smash"}, {"amount", 2}})}));
    model->loadHelpers(catalogue());
    model->loadUserHelpers(Value());
    EXPECT_EQ(h("smash")->amount, 0);
    EXPECT_EQ(count("helpersDataChange"), 0u);
    // Neither ignored inventory may write a record.
    EXPECT_TRUE(account().get("helpers").isUndefined());
}

TEST_F(HelpersModelTest, FilterByModeKeepsTheBoostersOfTheLevelsMode)
{
    auto ids = [](const HelpersModel::HelperList& l) {
        std::vector<std::string> out;
        for (const auto& x : l)
            out.push_back(x->id());
        return out;
    };
    // Level 1 is played for score and level 2 against time, so "moves" and "time" change places.
    // "golden", "extraMoves" and "life" are in neither list.
    EXPECT_EQ(ids(model->filterByMode(model->helpers(), 1)), (std::vector<std::string>{"moves", "bonusTile", "shuffle", "smash"}));
    EXPECT_EQ(ids(model->filterByMode(model->helpers(), 2)), (std::vector<std::string>{"time", "bonusTile", "shuffle", "smash"}));
}

TEST_F(HelpersModelTest, AcceptingABoosterAddsOneStartsItsCooldownAndDeletesTheRequest)
{
    model->registerMessages(arr({request("r1", "moves"), request("r2", "time")}));
    EXPECT_EQ(count("receiveGifts"), 1u);
    sent.clear();
    // Accepting credits one booster, starts its cooldown from the params, marks the message,
    // queues the server call and deletes the request.
    model->acceptGift("moves", "r1");
    EXPECT_EQ(h("moves")->amount, 1);
    EXPECT_EQ(h("moves")->cooldown, 100);
    EXPECT_TRUE(model->messages()[0]->accepted);
    // The amount is announced first, then the acceptance, and the new cooldown last.
    EXPECT_EQ(sent, (std::vector<std::string>{"helpersDataChange", "acceptGift", "coolDownTick"}));
    EXPECT_EQ(calls(), std::vector<std::string>{"HelpersService.addHelper [\"moves\"]"});
    EXPECT_EQ(deleted, std::vector<std::string>{"r1"});
    // A booster without a "coolDown" gets none.
    model->acceptGift("time", "r2");
    EXPECT_EQ(h("time")->cooldown, 0);
    // The cooldown runs a second a tick and tells the rows.
    sent.clear();
    // Three seconds take the 100 down to 97, with one tick event for each.
    advance(3.0);
    EXPECT_EQ(h("moves")->cooldown, 97);
    EXPECT_EQ(count("coolDownTick"), 3u);
    EXPECT_EQ(model->getCooldown("moves"), 97);
    EXPECT_EQ(model->getCooldown("nothing"), 0);
}

TEST_F(HelpersModelTest, ALifeIsAddedUnlessLivesAreFullAndUnknownGiftsOnlyGoAccepted)
{
    // "rocket" is not in the catalogue, so it can be accepted but credits nothing.
    model->registerMessages(arr({request("r1", "life"), request("r2", "life"), request("r3", "rocket")}));
    model->acceptGift("life", "r1");
    EXPECT_EQ(lives->fullLives(), 4);
    // Fills all five slots, so the second life has no room and the count must stay at 5.
    lives->loadLives(obj({{"lives", 5}, {"lifeSlots", 5}, {"freeLives", 0}, {"timeStamp", wallMs}}));
    EXPECT_TRUE(model->maxReached("life"));
    model->acceptGift("life", "r2");
    EXPECT_EQ(lives->fullLives(), 5);
    model->acceptGift("rocket", "r3");
    // Requests are deleted even when nothing was credited.
    EXPECT_EQ(deleted, (std::vector<std::string>{"r1", "r2", "r3"}));
    EXPECT_EQ(model->notAcceptedMessagesNum(), 0);
}

TEST_F(HelpersModelTest, AnAcceptedGiftIsNeverCreditedTwiceAcrossARebuildAndARestart)
{
    model->registerMessages(arr({request("r1", "shuffle")}));
    model->acceptGift("shuffle", "r1");
    // The message is already marked as accepted, so the repeated call adds nothing.
    model->acceptGift("shuffle", "r1");
    EXPECT_EQ(h("shuffle")->amount, 1);

    // The social data arrives again before the request was deleted on the server.
    model->registerMessages(arr({request("r1", "shuffle"), request("r2", "shuffle")}));
    // The list was registered afresh, so the mark must come from remembered request ids and not
    // from the old message. "r2" is new and stays open.
    EXPECT_TRUE(model->messages()[0]->accepted);
    EXPECT_FALSE(model->messages()[1]->accepted);
    EXPECT_EQ(model->notAcceptedMessagesNum(), 1);

    restartFromStorage();
    model->registerMessages(arr({request("r1", "shuffle")}));
    // The accepted ids have to be stored with the player's record, or the same request would be
    // credited again in each new run.
    EXPECT_TRUE(model->messages()[0]->accepted);
    model->acceptGift("shuffle", "r1");
    EXPECT_EQ(h("shuffle")->amount, 1);
    // The new run queues no second credit.
    EXPECT_TRUE(calls().empty());
}

TEST_F(HelpersModelTest, SendingBackDropsTheMessageOnlyOnceTheSendSucceeded)
{
    model->registerMessages(arr({request("r1", "life", "f1"), request("r2", "shuffle", "f2")}));
    auto life = model->messages()[0];
    auto shuffle = model->messages()[1];
    // The answers come at once and say failure, so both messages stay. A life goes out through
    // sendLife, other gifts through sendGifts with their name.
    sendSucceeds = false;
    model->sendGiftBack(life);
    model->sendGiftBack(shuffle);
    EXPECT_EQ(model->messages().size(), 2u);
    EXPECT_EQ(count("messagesChange"), 0u);
    EXPECT_EQ(sendsLife, std::vector<std::string>{"f1"});
    EXPECT_EQ(sendsGift, std::vector<std::string>{"shuffle f2"});

    holdSends = true;
    model->sendGiftBack(shuffle);
    // Nothing is dropped while the answer is pending; the message goes when the callback reports
    // success.
    EXPECT_EQ(model->messages().size(), 2u);
    pendingSends.at(0)(true);
    ASSERT_EQ(model->messages().size(), 1u);
    // Checks that the returned gift was removed and the life message left alone.
    EXPECT_EQ(model->messages()[0], life);
    EXPECT_EQ(count("messagesChange"), 1u);
    // A late answer for a message already gone changes nothing.
    pendingSends.at(0)(true);
    EXPECT_EQ(model->messages().size(), 1u);
}

TEST_F(HelpersModelTest, CountsUnacceptedGiftsUpToTheCapPerKind)
{
    EXPECT_EQ(model->notAcceptedMessagesNum(), 0);
    EXPECT_FALSE(model->hasInbox());
    Value list = Value::array();
    for (const char* id : {"a", "b", "c", "d", "e"})
        list.push(request(id, "switch"));
    list.push(request("f", "life"));
    model->registerMessages(list);
    // Five "switch" gifts count as 3 under the cap, and the life adds 1. The gift need not be in
    // the catalogue to be counted.
    EXPECT_EQ(model->notAcceptedMessagesNum(), 4);

    config.set("MAX_GIFT_AMOUNT", 0);
    make();
    model->registerMessages(list);
    // A cap of 0 still counts one per kind: one "switch" and one life.
    EXPECT_EQ(model->notAcceptedMessagesNum(), 2);

    config.remove("MAX_GIFT_AMOUNT");
    make();
    model->registerMessages(list);
    // Without a configured cap all gifts count: 5 + 1 = 6.
    EXPECT_EQ(model->notAcceptedMessagesNum(), 6);
}

TEST_F(HelpersModelTest, LifeGiftsSwitchedOffNeverEnterAndTheLogoutEmptiesSilently)
{
    // Has to be set before the messages are registered, as the life gift is left out on the way
    // in. The bare number is skipped too.
    model->setLifeGiftEnabled(false);
    model->registerMessages(arr({request("r1", "life"), request("r2", "smash"), Value(7)}));
    ASSERT_EQ(model->messages().size(), 1u);
    EXPECT_EQ(model->messages()[0]->gift, "smash");
    EXPECT_EQ(model->messages()[0]->senderName, "Friend");
    EXPECT_EQ(model->messages()[0]->quantity, 1);
    sent.clear();
    // A missing list empties the inbox and must not announce gifts.
    model->registerMessages(Value());
    EXPECT_TRUE(model->messages().empty());
    EXPECT_EQ(model->notAcceptedMessagesNum(), 0);
    EXPECT_EQ(count("receiveGifts"), 0u);
}

TEST_F(HelpersModelTest, MaxReachedComparesTheAmountWithTheCap)
{
    // The cap is 3, so 2 is still below it and 3 has reached it.
    own("smash", 2);
    EXPECT_FALSE(model->maxReached("smash"));
    own("smash", 3);
    EXPECT_TRUE(model->maxReached("smash"));
    EXPECT_FALSE(model->maxReached("nothing"));
    // For a life the lives model decides, and with 3 of 5 there is room. An unknown name never
    // reaches a maximum.
    EXPECT_FALSE(model->maxReached("life"));
}

} // namespace
