#include "game/GameModelFixture.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/ManualClock.h"
#include "platform/anim/Timer.h"

using namespace levelrows;

namespace {

// A time level whose seconds are counted by a timer on a manual clock, as the time bar counts them.
struct TimeLevel : GameModelFixture {
    platform::ManualClock clock;
    platform::Juggler juggler;
    platform::Timer seconds{juggler, 1000};

    void start(int limit)
    {
        play("time", obj({{"time", limit}}));
        seconds.onTimer([this] { model.setTimeLeft(model.timeLeft() - 1); });
        juggler.sync(clock);
        seconds.start();
    }
    void wait(int64_t ms)
    {
        // Frame by frame, as the loop advances it.
        for (int64_t t = 0; t < ms; t += 33) {
            clock.advanceMs(std::min<int64_t>(33, ms - t));
            juggler.sync(clock);
        }
    }
};

} // namespace

TEST_F(TimeLevel, TheLastSecondCompletesAWinningLevel)
{
    start(3);
    run({"gems 400"});
    wait(2990);
    EXPECT_EQ(model.timeLeft(), 1);
    EXPECT_TRUE(ends().empty());
    wait(20);
    EXPECT_EQ(model.timeLeft(), 0);
    EXPECT_EQ(ends(), (std::vector<std::string>{"complete"}));
}

TEST_F(TimeLevel, TheLastSecondWithoutAStarAsksForMoreTime)
{
    start(2);
    run({"gems 399"});
    wait(2000);
    EXPECT_EQ(ends(), (std::vector<std::string>{"outOfTime"}));
    EXPECT_EQ(std::count(sent.begin(), sent.end(), game::GameEvent::PAUSE_GAME), 1);
}
