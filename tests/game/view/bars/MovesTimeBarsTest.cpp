/*
 * Checks the two counters a level can run out of: moves, whose number rolls to each new value, and
 * time, whose one-second ticks also write the remaining seconds into the model. Each fixture
 * builds its bar before a level exists; a test then calls play, sends game events on the shared
 * dispatcher and advances the simulated clock. The time bar hears nothing until
 * setupListeners(true), and its clock waits for GAME_STARTED or for extra time. Boosters arrive as
 * EXECUTE_HELPER events, with their amounts taken from helperParams.
 */
#include "game/BarsFixture.h"
#include "game/events/HelperEvent.h"
#include "game/view/bars/MovesLeftBar.h"
#include "game/view/bars/TimeLeftBar.h"

using game::HelperEvent;
using game::MovesLeftBar;
using game::TimeLeftBar;
using levelrows::obj;

namespace {

// The base fixture is constructed before the members, so services is ready when the bar is made
// from it.
struct MovesBarTest : BarsFixture {
    std::shared_ptr<MovesLeftBar> bar = std::make_shared<MovesLeftBar>(services);
    std::string shown() const { return bar->txtMovesLeft->text(); }
    // The event carries only the id, so a test that expects an effect fills helperParams for that
    // id first.
    void helper(const char* id)
    {
        HelperEvent e(HelperEvent::EXECUTE_HELPER, obj({{"helper", id}}));
        dispatcher.dispatchEvent(e);
    }
};

struct TimeBarTest : BarsFixture {
    std::shared_ptr<TimeLeftBar> bar = std::make_shared<TimeLeftBar>(services);
    // Without this call the bar stays deaf, also to the start of a level.
    TimeBarTest() { bar->setupListeners(true); }
    std::string shown() const { return bar->txtTimeLeft->text(); }
    // Both steps are needed: play shows the time, and GAME_STARTED sets the clock going.
    void start(int seconds)
    {
        play("time", obj({{"time", seconds}}));
        send(game::GameEvent::GAME_STARTED);
    }
    void helper(const char* id)
    {
        HelperEvent e(HelperEvent::EXECUTE_HELPER, obj({{"helper", id}}));
        dispatcher.dispatchEvent(e);
    }
};

} // namespace

TEST_F(MovesBarTest, ShowsADashUntilTheLevelStartsThenTheMovesAtOnce)
{
    EXPECT_EQ(shown(), "-");
    EXPECT_EQ(bar->lblMovesLeft->text(), "movesLeft_label");
    play("score", obj({{"moves", 25}}));
    EXPECT_EQ(shown(), "25");
    EXPECT_EQ(bar->movesLeft->currentValue, 25);
}

TEST_F(MovesBarTest, ASpelledWordCountsDownInOneSecondAndANewValueRetargetsFromWhereItIs)
{
    play("score", obj({{"moves", 25}}));
    model.setMovesLeft(15);
    send(game::GameEvent::GAME_STARTED);
    advance(0.5);
    // Only the bounds are checked, so the test does not depend on the curve by which the number
    // moves.
    const int halfway = bar->movesLeft->currentValue;
    EXPECT_GT(halfway, 15);
    EXPECT_LT(halfway, 25);
    // The count to 14 takes a full second of its own from the number now shown. After 0.5 s it is
    // therefore still above 14, and after 1 s it has arrived.
    run({"word 20"}); // one move: 14 left, counted from the number shown
    advance(0.5);
    EXPECT_GT(bar->movesLeft->currentValue, 14);
    advance(0.5);
    EXPECT_EQ(shown(), "14");
}

TEST_F(MovesBarTest, ExtraMovesRaiseTheModelWithOneSoundPerMoveSpreadOverASecond)
{
    helperParams["extraMoves"] = {.extraMoves = 3};
    helperParams["moves"] = {.extraMoves = 5};
    play("score", obj({{"moves", 20}}));
    helper("extraMoves");
    // The model gets all three moves at once; only the sounds are spread out.
    EXPECT_EQ(model.movesLeft(), 23);
    EXPECT_EQ(count("addTimeMoves"), 0);
    std::vector<int> heard;
    // Entry i is heard after i + 1 frames: heard[8] is at 9/30 = 0.3 s and heard[10] at 11/30 =
    // 0.37 s, on either side of the first sound at 1/3 s. The 31st frame passes the full second.
    for (int frame = 1; frame <= 31; ++frame) {
        advance(1.0 / 30);
        heard.push_back(count("addTimeMoves"));
    }
    EXPECT_EQ(heard[8], 0);   // before 1/3 s
    EXPECT_EQ(heard[10], 1);  // 1/3 s
    EXPECT_EQ(heard[20], 2);  // 2/3 s
    EXPECT_EQ(heard[28], 2);
    EXPECT_EQ(heard[30], 3);  // 1 s
    EXPECT_EQ(shown(), "23");

    helper("moves"); // the pre-level booster
    EXPECT_EQ(model.movesLeft(), 28);
}

TEST_F(MovesBarTest, OtherBoostersChangeNothingAndTheReceiverIsTheNumbersCentre)
{
    // Extra moves are given to this booster on purpose: the bar must go by the id and ignore the
    // amount.
    helperParams["shuffle"] = {.extraMoves = 3};
    play("score", obj({{"moves", 20}}));
    helper("shuffle");
    advance(1.5);
    EXPECT_EQ(model.movesLeft(), 20);
    EXPECT_TRUE(sounds.empty());
    auto& t = *bar->txtMovesLeft;
    EXPECT_EQ(bar->extraMovesReceiver(), platform::Point(std::round(t.x() + t.width() / 2), std::round(t.y() + t.height() / 2)));
    bar->dispose();
    EXPECT_EQ(bar->extraMovesReceiver(), platform::Point(0, 0));
    helper("extraMoves"); // no longer heard
    EXPECT_EQ(model.movesLeft(), 20);
}

TEST_F(TimeBarTest, TheClockIsIdleAtStartAndCountsTheModelDownOnceStarted)
{
    EXPECT_EQ(shown(), "-");
    play("time", obj({{"time", 60}}));
    EXPECT_EQ(shown(), "01:00");
    EXPECT_EQ(model.timeLeft(), 60);
    advance(2);
    EXPECT_EQ(shown(), "01:00"); // idle until the board opens
    send(game::GameEvent::GAME_STARTED);
    // 0.99 s and then 0.02 s straddle the first tick. Another 59 s makes 60.01 s, enough for all
    // sixty.
    advance(0.99);
    EXPECT_EQ(shown(), "01:00");
    advance(0.02);
    EXPECT_EQ(shown(), "00:59");
    EXPECT_EQ(model.timeLeft(), 59);
    advance(59);
    EXPECT_EQ(shown(), "00:00");
    EXPECT_EQ(model.timeLeft(), 0);
    EXPECT_FALSE(bar->timer->running());
}

TEST_F(TimeBarTest, TheWarningSoundsOnceAtTheFirstTickOfTenSecondsOrLess)
{
    struct Case {
        int seconds;
        double after;
        int warnings;
    };
    // The fixture's own bar would sound the warning as well and double the count.
    bar->dispose();
    // With 8 or 10 seconds the warning comes at the start. From 12, 1.5 s leaves 11 and silence,
    // 2.01 s leaves 10 and one warning, and 9 s leaves 3 with still only one.
    for (const Case& c : std::vector<Case>{{8, 0, 1}, {10, 0, 1}, {12, 1.5, 0}, {12, 2.01, 1}, {12, 9, 1}}) {
        BarsFixture::model.endGame(game::GameModel::END_EXIT);
        auto fresh = std::make_shared<TimeLeftBar>(services);
        fresh->setupListeners(true);
        sounds.clear();
        play("time", obj({{"time", c.seconds}}));
        send(game::GameEvent::GAME_STARTED);
        advance(c.after);
        EXPECT_EQ(count("timeWarning"), c.warnings) << c.seconds << " s after " << c.after;
        fresh->dispose();
    }
}

TEST_F(TimeBarTest, APauseKeepsTheSecondShownAndResumeWaitsAFullSecond)
{
    start(30);
    advance(0.9);
    send(game::GameEvent::PAUSE_GAME);
    advance(5);
    EXPECT_EQ(shown(), "00:30");
    // The 0.9 s run before the pause is dropped: 0.95 s after resuming the second is unchanged,
    // and at 1.05 s it ticks.
    send(game::GameEvent::RESUME_GAME);
    advance(0.95);
    EXPECT_EQ(shown(), "00:30");
    advance(0.1);
    EXPECT_EQ(shown(), "00:29");
    send(game::GameEvent::END_GAME);
    advance(3);
    EXPECT_EQ(shown(), "00:29");
}

TEST_F(TimeBarTest, AContinueAtZeroRestartsTheClockWithoutASecondWarning)
{
    helperParams["extraTime"] = {.extraTime = 15};
    start(5);
    advance(5.1);
    EXPECT_EQ(shown(), "00:00");
    EXPECT_EQ(count("timeWarning"), 1);
    helper("extraTime");
    EXPECT_EQ(shown(), "00:15");
    EXPECT_EQ(model.timeLeft(), 15);
    EXPECT_EQ(count("addTimeMoves"), 1);
    // The clock falls below ten again, from 15 to 9, but this bar has already given its warning.
    advance(6.05);
    EXPECT_EQ(shown(), "00:09");
    EXPECT_EQ(count("timeWarning"), 1);
}

TEST_F(TimeBarTest, APreLevelBoosterLandingBeforeTheBoardOpensStartsTheClock)
{
    helperParams["time"] = {.extraTime = 10};
    play("time", obj({{"time", 60}}));
    // The extra time comes before GAME_STARTED: 60 + 10 = 70 s shows as 01:10, and the clock runs
    // from here.
    helper("time");
    EXPECT_EQ(shown(), "01:10");
    EXPECT_TRUE(bar->timer->running());
    advance(1.01);
    EXPECT_EQ(shown(), "01:09");
    helper("shuffle");
    EXPECT_EQ(shown(), "01:09");
}

TEST_F(TimeBarTest, OutsideTimeModeTheBarHearsNothing)
{
    // Undoes the call made in the fixture's constructor.
    bar->setupListeners(false);
    play("time", obj({{"time", 60}}));
    send(game::GameEvent::GAME_STARTED);
    advance(2);
    EXPECT_EQ(shown(), "-");
    EXPECT_FALSE(bar->timer->running());
}

TEST_F(TimeBarTest, ALevelTimeOfZeroShowsZeroAndNeverTicks)
{
    start(0);
    EXPECT_EQ(shown(), "00:00");
    EXPECT_FALSE(bar->timer->running());
    advance(3);
    EXPECT_EQ(shown(), "00:00");
    EXPECT_EQ(bar->timer->currentCount(), 0);
}

TEST_F(TimeBarTest, HoursShowInFrontOfMinutesAndSeconds)
{
    // 3725 = 1 x 3600 + 2 x 60 + 5. The hour has no leading zero and is left out below one hour.
    play("time", obj({{"time", 3725}}));
    EXPECT_EQ(shown(), "1:02:05");
}
