/*
 * Checks how lives are loaded, refilled, spent, given and saved, with a clock the tests control.
 * Loading combines the stored record with the wall-clock time since its stamp; after that, timer
 * ticks add the fractions of a life, and unlimited time is used up before any refill. Results are
 * observed through four channels of the fixture: the events sent, the server calls queued, the
 * notification log and the mirror in the account storage. A model needs its services set and a
 * record loaded before its numbers mean anything, and a test that restarts has to drop the old
 * model first.
 */
#include "game/model/LivesModel.h"
#include "game/LevelRows.h"
#include "game/PlayerFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using game::LivesModel;
using levelrows::obj;
using platform::Value;

namespace {

constexpr double MINUTE_MS = 60 * 1000.0;

// In these tests one life takes 600 seconds to refill, so most expected numbers are multiples or
// fractions of 600.
struct LivesModelTest : PlayerFixture {
    // The base fixture is complete before this initializer runs, so make() can already use the
    // juggler and the services.
    std::unique_ptr<LivesModel> model = make();

    std::unique_ptr<LivesModel> make()
    {
        auto m = std::make_unique<LivesModel>(juggler);
        m->setServices(services());
        return m;
    }

    // Clears the events and notifications that the load itself causes, so that a test sees just
    // what follows. The queued calls are not cleared, since a load must not make one.
    void load(const Value& record)
    {
        model->loadLives(record);
        sent.clear();
        notifications.clearLog();
    }

    // A stored record written minutesAgo before now.
    Value stored(double lives, int slots, int freeLives, double minutesAgo)
    {
        // Stamps are in milliseconds; a negative minutesAgo puts the stamp in the future, as after
        // a clock that was set back.
        return obj({{"lives", lives}, {"lifeSlots", slots}, {"freeLives", freeLives},
                    {"timeStamp", wallMs - minutesAgo * MINUTE_MS}});
    }

    // The next run: the model is gone and a new one loads what the storage file holds.
    void restartAndLoad()
    {
        // The old model goes before the restart, so that it does not outlive the run it was built
        // in.
        model.reset();
        restart();
        model = make();
        model->loadLives(account().get("lives"));
    }

    std::optional<int> notificationDelay() const
    {
        const auto* n = notifications.pending(LivesModel::FULL_LIVES_NOTIFICATION);
        return n ? std::optional<int>(n->delaySeconds) : std::nullopt;
    }
};

} // namespace

// The notification delay is the missing lives times 600: from 2.5 of 5 lives that is 1500 seconds.
// Time away counts in whole seconds and pays off unlimited time first: of 20 minutes away, 10 end
// the unlimited lives and the other 10 bring one life back.
TEST_F(LivesModelTest, RecordLoadsTable)
{
    struct Case {
        const char* name;
        Value record;
        double lives;
        int slots;
        int unlimitedLeft;
        int fullLives;
        bool timer;
        std::optional<int> notifiedIn;
    };
    const std::vector<Case> cases = {
        {"no record: a new player's lives", Value::null(), 4, 4, 0, 4, false, std::nullopt},
        {"init reply without a time stamp", obj({{"lives", 2}, {"lifeSlots", 5}, {"freeLives", 0}}), 2, 5, 0, 2, true,
         1800},
        {"stored an hour ago: refilled and capped", stored(1, 5, 0, 60), 5, 5, 0, 5, false, std::nullopt},
        {"stored 15 minutes ago: one and a half lives back", stored(1, 5, 0, 15), 2.5, 5, 0, 2, true, 1500},
        {"part of a second away counts as none", obj({{"lives", 1}, {"lifeSlots", 5}, {"timeStamp", wallMs - 999}}), 1, 5,
         0, 1, true, 2400},
        {"clock set back: never fewer lives", stored(2.5, 5, 0, -90), 2.5, 5, 0, 2, true, 1500},
        {"unlimited lives use up the time away first", stored(2, 5, 3600, 30), 2, 5, 1800, 1, true, 1800},
        {"unlimited lives ended while away, the rest refills", stored(2, 5, 600, 20), 3, 5, 0, 3, true, 1200},
        {"partial record: default slots", obj({{"lives", 2}}), 2, 4, 0, 2, true, 1200},
        {"nonsense numbers", obj({{"lives", "many"}, {"lifeSlots", -3}, {"freeLives", -10}}), 0, 0, 0, 0, false,
         std::nullopt},
        {"time stamp of the wrong kind is ignored", obj({{"lives", 1}, {"lifeSlots", 3}, {"timeStamp", "yesterday"}}),
         1, 3, 0, 1, true, 1200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        notifications.clearLog();
        model = make();
        model->loadLives(c.record);
        EXPECT_DOUBLE_EQ(model->lives(), c.lives);
        EXPECT_EQ(model->lifeSlots(), c.slots);
        EXPECT_EQ(model->unlimitedLivesTimeLeft(), c.unlimitedLeft);
        // While unlimited lives run, fullLives() answers 1 whatever the stored amount is; with 2
        // lives and 1800 seconds left the table expects 1.
        EXPECT_EQ(model->fullLives(), c.fullLives);
        EXPECT_EQ(model->isTimerRunning(), c.timer);
        EXPECT_EQ(notificationDelay(), c.notifiedIn);
        // A load first cancels the notification left from before, even when it then schedules
        // none.
        EXPECT_EQ(notifications.log().front(), "cancel 111");
        EXPECT_EQ(sent, std::vector<std::string>{"livesChange"});
        // Mirrored with the time of writing.
        const Value mirror = account().get("lives");
        EXPECT_DOUBLE_EQ(mirror.get("lives").toNumber(), c.lives);
        EXPECT_EQ(mirror.get("lifeSlots"), Value(c.slots));
        // The mirror stores the unlimited time that is left, not the amount loaded; together with
        // the fresh stamp this keeps the next load from crediting or charging the same time twice.
        EXPECT_EQ(mirror.get("freeLives"), Value(c.unlimitedLeft));
        EXPECT_EQ(mirror.get("timeStamp").toNumber(), wallMs);
        EXPECT_TRUE(calls().empty());
    }
}

TEST_F(LivesModelTest, RefillsOnTheRunTimeClock)
{
    load(obj({{"lives", 3}, {"lifeSlots", 5}}));
    advance(599);
    EXPECT_EQ(model->fullLives(), 3);
    // All 599 events are ticks: livesChange waits until the count of whole lives moves.
    EXPECT_TRUE(sent.size() == 599 && count("livesChange") == 0);
    advance(1);
    EXPECT_EQ(model->fullLives(), 4);
    EXPECT_EQ(count("livesChange"), 1u);
    // Exactly on a whole life the wait is a full 600 seconds, not 0.
    EXPECT_EQ(model->timeToNextLife(), 600);

    // A late tick (the app was away) counts the whole time since the last one.
    advance(1000);
    EXPECT_EQ(model->fullLives(), 5);
    EXPECT_DOUBLE_EQ(model->lives(), 5);
    EXPECT_EQ(count("livesChange"), 2u);
    // Reaching the slot count stops the timer, so the rest of the 1000 seconds brings nothing.
    EXPECT_FALSE(model->isTimerRunning());
    EXPECT_TRUE(calls().empty()) << "ticks are not told to the server";
    EXPECT_EQ(notifications.log(), std::vector<std::string>{}) << "ticks never touch the notification";
}

TEST_F(LivesModelTest, TimeWithFullLivesIsNeverCredited)
{
    load(Value::null());
    advance(3600);
    model->removeLife();
    // The hour spent at full lives is lost. Taking a life starts the timer with an immediate tick
    // that counts as one second, hence 4 - 1 + 1/600.
    EXPECT_DOUBLE_EQ(model->lives(), 3 + 1.0 / 600);
    EXPECT_TRUE(model->isTimerRunning());
    advance(299);
    EXPECT_NEAR(model->lives(), 3.5, 1e-9);
    EXPECT_EQ(model->timeToNextLife(), 300);
}

TEST_F(LivesModelTest, TakingAndGivingLives)
{
    load(stored(2.5, 5, 0, 0));
    model->removeLife();
    // The timer was already running here, so no extra second is credited, unlike a removal from
    // full lives.
    EXPECT_DOUBLE_EQ(model->lives(), 1.5) << "the load accounted for the time up to now";
    model->addLife();
    model->addLife();
    EXPECT_EQ(model->fullLives(), 3);
    EXPECT_EQ(calls(), (std::vector<std::string>{"LivesService.removeLife []", "LivesService.addLife []",
                                                 "LivesService.addLife []"}));
    // Each: the change, then the immediate tick.
    EXPECT_EQ(sent, (std::vector<std::string>{"livesChange", "livesTick", "livesChange", "livesTick", "livesChange",
                                              "livesTick"}));
    EXPECT_DOUBLE_EQ(account().get("lives").get("lives").toNumber(), model->lives());
}

// A refused change must be silent everywhere: no event, no server call and no touch of the
// notification, or the server's count would drift from the local one.
TEST_F(LivesModelTest, WhatCannotBeTakenOrGivenChangesNothing)
{
    struct Case {
        const char* name;
        Value record;
        bool take;
    };
    const std::vector<Case> cases = {
        {"take with less than a whole life", obj({{"lives", 0.9}, {"lifeSlots", 5}}), true},
        {"take while unlimited lives run", obj({{"lives", 3}, {"lifeSlots", 5}, {"freeLives", 100}}), true},
        {"give at full lives", obj({{"lives", 5}, {"lifeSlots", 5}}), false},
        {"give while unlimited lives run", obj({{"lives", 3}, {"lifeSlots", 5}, {"freeLives", 100}}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model = make();
        load(c.record);
        const double before = model->lives();
        c.take ? model->removeLife() : model->addLife();
        EXPECT_DOUBLE_EQ(model->lives(), before);
        EXPECT_TRUE(sent.empty());
        EXPECT_TRUE(calls().empty());
        EXPECT_TRUE(notifications.log().empty());
    }
}

// 4.5 plus 1 is cut to the 5 slots, so the half life is not saved up for later.
TEST_F(LivesModelTest, AGivenLifeAboveTheSlotsLosesItsFraction)
{
    load(obj({{"lives", 4.5}, {"lifeSlots", 5}}));
    model->addLife();
    EXPECT_DOUBLE_EQ(model->lives(), 5);
    EXPECT_TRUE(model->hasMaximumLives());
}

TEST_F(LivesModelTest, UnlimitedLivesRunOut)
{
    load(obj({{"lives", 2.5}, {"lifeSlots", 5}, {"freeLives", 3}}));
    EXPECT_TRUE(model->hasUnlimitedLives());
    // The stored 2.5 lives are untouched; this is the fixed answer given during unlimited time.
    EXPECT_EQ(model->fullLives(), 1);
    advance(2);
    EXPECT_EQ(model->unlimitedLivesTimeLeft(), 1);
    EXPECT_DOUBLE_EQ(model->lives(), 2.5) << "no refill while unlimited";
    EXPECT_EQ(count("livesChange"), 0u);
    advance(1);
    EXPECT_FALSE(model->hasUnlimitedLives());
    // The end of unlimited time counts as a change, because the answer jumps from 1 to the 2 whole
    // lives that are really there.
    EXPECT_EQ(count("livesChange"), 1u);
    EXPECT_EQ(model->fullLives(), 2);
    advance(300);
    EXPECT_EQ(model->fullLives(), 3);
    EXPECT_EQ(count("livesChange"), 2u);
}

TEST_F(LivesModelTest, RefillGoesOnAcrossARestart)
{
    load(Value::null());
    model->removeLife();
    model->removeLife();
    EXPECT_EQ(model->fullLives(), 2);
    model.reset();

    wallMs += 15 * MINUTE_MS;
    restartAndLoad();
    // The 1/600 appears once: the first removal started the timer with its immediate tick, and the
    // second found it running. The 15 minutes away add 1.5 lives.
    EXPECT_NEAR(model->lives(), 2 + 1.5 + 1.0 / 600, 1e-9);
    EXPECT_TRUE(model->isTimerRunning());

    // A clock set back between runs takes nothing away.
    wallMs -= 60 * MINUTE_MS;
    restartAndLoad();
    EXPECT_NEAR(model->lives(), 3.5 + 1.0 / 600, 1e-9);

    // The last load saved its stamp at the set-back time, so these 120 minutes count from there
    // and reach the cap of 4.
    wallMs += 120 * MINUTE_MS;
    restartAndLoad();
    EXPECT_DOUBLE_EQ(model->lives(), 4);
    EXPECT_FALSE(model->isTimerRunning());
}

TEST_F(LivesModelTest, UnlimitedLivesDoNotComeBackWholeAfterARestart)
{
    load(obj({{"lives", 1}, {"lifeSlots", 5}, {"freeLives", 3600}}));
    wallMs += 30 * MINUTE_MS;
    restartAndLoad();
    EXPECT_EQ(model->unlimitedLivesTimeLeft(), 1800);
    EXPECT_EQ(model->fullLives(), 1);
    EXPECT_DOUBLE_EQ(model->lives(), 1) << "no refill while unlimited";

    // The earlier load saved 1800 seconds, so 10 more minutes leave 1200; counting from the
    // original 3600 would give 3000.
    wallMs += 10 * MINUTE_MS;
    restartAndLoad();
    EXPECT_EQ(model->unlimitedLivesTimeLeft(), 1200);

    // They end 20 minutes on; the hour after that refills.
    wallMs += 80 * MINUTE_MS;
    restartAndLoad();
    EXPECT_FALSE(model->hasUnlimitedLives());
    // An hour is worth 6 lives, and 1 + 6 is capped at the 5 slots.
    EXPECT_DOUBLE_EQ(model->lives(), 5);
}

TEST_F(LivesModelTest, FullLivesNotification)
{
    load(obj({{"lives", 5}, {"lifeSlots", 5}}));
    model->removeLife();
    // The delay is 599 rather than 600, since the tick made by the removal has already earned one
    // second. The old notification is cancelled before the new one is scheduled under the same id.
    ASSERT_EQ(notifications.log(), (std::vector<std::string>{"cancel 111", "schedule 111 599"}));
    const auto* n = notifications.pending(111);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->title, "full_lives_notification_title");
    EXPECT_EQ(n->text, "full_lives_notification_message");
    EXPECT_EQ(n->actionLabel, "full_lives_notification_label");

    notifications.clearLog();
    advance(10);
    EXPECT_TRUE(notifications.log().empty());
    model->addLife();
    // The given life fills the slots, so the notification is cancelled and nothing takes its
    // place.
    EXPECT_EQ(notifications.log(), (std::vector<std::string>{"cancel 111"}));
    EXPECT_EQ(notifications.pending(111), nullptr);
}

TEST_F(LivesModelTest, NoNotificationBridgeNoNotification)
{
    // The services can be replaced on a model that already exists; without the bridge the lives
    // and the server call work as before.
    auto s = services();
    s.notifications = nullptr;
    model->setServices(s);
    model->loadLives(obj({{"lives", 1}, {"lifeSlots", 5}}));
    model->removeLife();
    EXPECT_TRUE(notifications.log().empty());
    EXPECT_EQ(calls(), std::vector<std::string>{"LivesService.removeLife []"});
}

TEST_F(LivesModelTest, TimeToNextLifeAndUnlimitedTimeTexts)
{
    load(obj({{"lives", 2.5}, {"lifeSlots", 5}}));
    EXPECT_EQ(model->timeToNextLife(), 300);
    load(obj({{"lives", 2}, {"lifeSlots", 5}}));
    EXPECT_EQ(model->timeToNextLife(), 600);

    struct Case {
        int seconds;
        const char* text;
    };
    // The text uses the largest whole unit and rounds down: 90001 seconds is 1 day. Hours begin at
    // exactly 3600, and anything shorter is shown as minutes and seconds with two digits each.
    for (const Case& c : std::vector<Case>{{86400 + 3600 + 1, "timeLeft_days 1"},
                                           {2 * 86400, "timeLeft_days 2"},
                                           {7200, "timeLeft_hours 2"},
                                           {3600, "timeLeft_hours 1"},
                                           {3599, "59:59"},
                                           {61, "01:01"}}) {
        load(obj({{"lives", 1}, {"lifeSlots", 5}, {"freeLives", c.seconds}}));
        EXPECT_EQ(model->timeLeftForUnlimitedLives(), c.text) << c.seconds;
    }
}

TEST_F(LivesModelTest, MissingRefillSettingMeansNoRefill)
{
    // The setting is removed before the model is rebuilt, so the new one never knows a refill
    // time; neither the hour away nor the ticks may then add anything.
    config.remove("FREE_LIFE_TIME");
    model = make();
    load(stored(1, 5, 0, 60));
    EXPECT_DOUBLE_EQ(model->lives(), 1);
    advance(100);
    EXPECT_DOUBLE_EQ(model->lives(), 1);
}

TEST_F(LivesModelTest, ASecondLoadInTheSameRunReplacesTheState)
{
    EXPECT_FALSE(model->isTimerRunning()) << "made stopped";
    load(obj({{"lives", 3}, {"lifeSlots", 5}}));
    advance(100);
    load(obj({{"lives", 5}, {"lifeSlots", 5}}));
    EXPECT_FALSE(model->isTimerRunning());
    advance(100);
    // The second load stopped the timer of the first; a timer left running would have sent ticks
    // here.
    EXPECT_TRUE(sent.empty());
    load(obj({{"lives", 1}, {"lifeSlots", 3}}));
    advance(300);
    // The 300 seconds since the load give half a life; the 200 seconds advanced before it must not
    // count.
    EXPECT_NEAR(model->lives(), 1.5, 1e-9) << "only the time since this load refills";
}
