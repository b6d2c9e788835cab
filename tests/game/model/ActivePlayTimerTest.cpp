/*
 * Drives the free-coins count one simulated second at a time and checks when it ticks, pauses,
 * asks for the award, credits and starts over. The fixture hands over callbacks that record what
 * is asked for, and an award stays unanswered until a test calls one of its stored handlers.
 * Settings sit in a map read through a callback, so a test changes them before calling restart.
 * Time passes in two steps, advancing the clock and then syncing the juggler, and both are needed
 * for a tick or a delay to run.
 */
#include "game/events/CoinsEvent.h"
#include "game/model/ActivePlayTimer.h"
#include "game/model/UserModel.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/ManualClock.h"
#include "platform/event/EventDispatcher.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using game::ActivePlayTimer;
using platform::Value;

namespace {

// The count on a manual clock: awards are answered by hand, the alert, sounds and credits are
// recorded, and the root's touches are one function the test calls.
struct ActivePlayTest : ::testing::Test {
    platform::ManualClock clock;
    platform::Juggler juggler;
    platform::EventDispatcher dispatcher;
    std::map<std::string, double> config{{"FREE_COINS_TIME", 600}, {"FREE_COINS_IDLE_TIME", 60}, {"FREE_COINS_VALUE", 25}};
    // Above 15, so a test that leaves it alone has its award asked for directly and not through
    // the alert.
    int nextLevel = 20;
    int alerts = 0;
    int credited = 0;
    std::vector<std::string> sounds, events;
    std::vector<std::pair<ActivePlayTimer::Handler, ActivePlayTimer::Handler>> awards;
    std::function<void()> touch;
    int watchers = 0;
    // Declared last so that it is destroyed first, while the juggler, the dispatcher and the
    // counters its callbacks reach are still there.
    std::unique_ptr<ActivePlayTimer> timer;

    ActivePlayTest()
    {
        juggler.sync(clock);
        for (const char* t : {game::CoinsEvent::COINS_TICK, game::CoinsEvent::COINS_DROP})
            dispatcher.addEventListener(t, [this](platform::Event& e) { events.push_back(e.type()); }, this);
        timer = std::make_unique<ActivePlayTimer>(juggler, services());
    }

    game::ActivePlayServices services()
    {
        game::ActivePlayServices s;
        s.dispatcher = &dispatcher;
        s.award = [this](auto onResult, auto onFault) { awards.emplace_back(onResult, onFault); };
        s.requestAlert = [this] { ++alerts; };
        s.playSound = [this](const std::string& id) { sounds.push_back(id); };
        s.config = [this](const std::string& key) { return config.count(key) ? config[key] : 0.0; };
        s.nextLevel = [this] { return nextLevel; };
        s.credit = [this](int coins) { credited += coins; };
        s.watchTouches = [this](std::function<void()> f) {
            ++watchers;
            touch = std::move(f);
        };
        return s;
    }

    // Seconds of play with a touch every `touchEvery` seconds (0: no touches).
    void play(int seconds, int touchEvery = 1)
    {
        // The touch comes before its second passes, and second 0 has one whenever touches are on.
        // With touchEvery at 3, seconds 0, 3 and 6 have one.
        for (int i = 0; i < seconds; ++i) {
            if (touchEvery > 0 && i % touchEvery == 0 && touch)
                touch();
            clock.advance(1);
            juggler.sync(clock);
        }
    }
    int ticks() const { return static_cast<int>(std::count(events.begin(), events.end(), "coinsTick")); }
};

TEST_F(ActivePlayTest, CountsWholeTicksToExactlyTheBonus)
{
    config["FREE_COINS_TIME"] = 300;
    timer->restart();
    play(299);
    EXPECT_EQ(timer->timeToNextCoins(), 1);
    EXPECT_TRUE(timer->running());
    EXPECT_TRUE(awards.empty());
    play(1);
    // 300 ticks are 300: the bonus is due on the 300th, not one later or earlier.
    EXPECT_TRUE(timer->due());
    EXPECT_DOUBLE_EQ(timer->progress(), 1.0);
    EXPECT_EQ(timer->timeToNextCoins(), 0);
    EXPECT_FALSE(timer->running());
    EXPECT_EQ(awards.size(), 1u);
    EXPECT_EQ(ticks(), 300);
    // A touch never restarts a count that is due.
    touch();
    EXPECT_FALSE(timer->running());
}

TEST_F(ActivePlayTest, IdlePlayerPausesAndATouchResumesWhereItStood)
{
    timer->restart();
    // The last touch falls at the start of the 300th second, so the 60 quiet seconds below take
    // the player past the idle limit. The time left is read, not fixed, because what matters is
    // that it stands still.
    play(300, 1);
    play(60, 0);
    EXPECT_FALSE(timer->running());
    const int paused = timer->timeToNextCoins();
    play(30, 0);
    EXPECT_EQ(timer->timeToNextCoins(), paused);
    touch();
    EXPECT_TRUE(timer->running());
    play(1, 0);
    EXPECT_EQ(timer->timeToNextCoins(), paused - 1);
}

TEST_F(ActivePlayTest, TheFirstLevelsAskThroughTheAlertLaterOnesDirectly)
{
    struct Case { int next; int alerts; size_t awards; };
    // 15 is the last level that asks through the alert and 16 the first that goes straight to the
    // award. Nothing answers either request, so restart has to begin a new count over one still
    // waiting.
    for (const Case c : {Case{15, 1, 0}, Case{16, 0, 1}, Case{1, 1, 0}}) {
        alerts = 0;
        awards.clear();
        nextLevel = c.next;
        config["FREE_COINS_TIME"] = 5;
        timer->restart();
        play(5);
        EXPECT_EQ(alerts, c.alerts) << c.next;
        EXPECT_EQ(awards.size(), c.awards) << c.next;
    }
}

TEST_F(ActivePlayTest, AGrantedAwardDropsAtOnceAndCreditsAfterTheDelay)
{
    config["FREE_COINS_TIME"] = 3;
    timer->restart();
    play(3);
    ASSERT_EQ(awards.size(), 1u);
    events.clear();
    awards[0].first(Value(true));
    EXPECT_EQ(events, std::vector<std::string>{"coinsDrop"});
    // Stops at 1.4 and then 1.6 seconds after the grant, so the credit must fall between the two.
    // The count still stands at 0 at the end, which shows that it does not start again at the
    // drop, or one tick would have passed.
    clock.advance(1.4);
    juggler.sync(clock);
    EXPECT_EQ(credited, 0);
    clock.advance(0.2);
    juggler.sync(clock);
    EXPECT_EQ(credited, 25);
    EXPECT_EQ(sounds, std::vector<std::string>{"freeCoins"});
    EXPECT_EQ(timer->ticks(), 0);
    EXPECT_TRUE(timer->running());
}

TEST_F(ActivePlayTest, AFailedOrRefusedAwardIsAskedForAgain)
{
    config["FREE_COINS_TIME"] = 3;
    // The first pass reports a fault, the second a result of false; both must lead to a retry.
    for (int refuse = 0; refuse < 2; ++refuse) {
        awards.clear();
        timer->restart();
        play(3);
        ASSERT_EQ(awards.size(), 1u);
        if (refuse)
            awards[0].first(Value(false));
        else
            awards[0].second(Value("timeout"));
        EXPECT_FALSE(timer->awarding());
        clock.advance(ActivePlayTimer::RETRY_DELAY + 0.1);
        juggler.sync(clock);
        ASSERT_EQ(awards.size(), 2u) << refuse;
        awards[1].first(Value(10));
        clock.advance(2);
        juggler.sync(clock);
        EXPECT_FALSE(timer->due()) << "the count starts again once granted";
    }
}

TEST_F(ActivePlayTest, WithoutAPositivePeriodNothingCountsOrDivides)
{
    for (double period : {0.0, -5.0}) {
        config["FREE_COINS_TIME"] = period;
        timer->restart();
        EXPECT_FALSE(timer->running());
        // The touch handler must have been handed over even with no period to count, since calling
        // an empty std::function throws.
        touch();
        EXPECT_FALSE(timer->running());
        EXPECT_EQ(timer->timeToNextCoins(), 0);
        EXPECT_DOUBLE_EQ(timer->progress(), 0.0);
        EXPECT_FALSE(timer->due());
    }
}

TEST_F(ActivePlayTest, EveryLoadRestartsTheOneCountAndWatchesTouchesOnce)
{
    platform::EventDispatcher userEvents;
    game::ModelServices ms;
    ms.dispatcher = &userEvents;
    game::UserModel user(ms);
    user.setActivePlay(juggler, services());
    user.loadUserData(Value());
    play(10);
    user.loadUserData(Value());
    EXPECT_EQ(user.timeToNextCoins(), 600);
    play(1);
    // One step a second after a reload, not two.
    EXPECT_EQ(user.timeToNextCoins(), 599);
    // The fixture built a timer with these callbacks too, so 1 means that building one does not
    // watch touches, and that the second load did not watch again.
    EXPECT_EQ(watchers, 1);
    user.stopActiveTimer();
    EXPECT_FALSE(user.coinsTimerRunning());
    // No touches here, since one would set the stopped count going again, as the call below does.
    play(5, 0);
    EXPECT_EQ(user.timeToNextCoins(), 599);
    touch();
    EXPECT_TRUE(user.coinsTimerRunning());
}

} // namespace
