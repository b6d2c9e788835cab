/*
 * Follows a level through the model: starting, scoring, spending moves or time, pausing,
 * completing and ending. Tests load levels themselves or let play() do it, drive the model by
 * direct calls, text steps or raw board messages, and then compare its counters and the ordered
 * event names in sent. A running level blocks the next start, so tests that play several levels
 * call endGame between them. After play() the sent list is empty, so it holds what the test itself
 * caused.
 */
#include "core/utils/StringUtil.h"
#include "game/GameModelFixture.h"

using namespace levelrows;
using game::GameEvent;
using game::GameModel;
using game::ScoreEvent;
using platform::Value;

TEST_F(GameModelFixture, StartSetsEveryCounterBackAndCountsSessions)
{
    levels.loadLevels(arr({level(1, "tasks", arr({40, 70}),
                                 obj({{"moves", 8}, {"score", 1000},
                                      {"tasks", arr({obj({{"taskType", "useLetter"}, {"target", "A"}, {"amount", 3}})})}})),
                           level(2, "time", arr({40, 70}), obj({{"time", 45}, {"moves", 9}}))}));
    // The first pass leaves the counters changed, so the second meets a used model and proves that
    // startGame resets them.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        model.startGame(1, {});
        model.setPlaying(true);
        EXPECT_EQ(model.gameSessionsCounter(), attempt);
        EXPECT_EQ(model.score(), 0);
        EXPECT_EQ(model.movesLeft(), 8);
        EXPECT_EQ(model.timeLeft(), 0);
        EXPECT_EQ(model.destroyedGems(), 0);
        EXPECT_TRUE(model.spelledWords().empty());
        EXPECT_FALSE(model.movesBombExploded());
        EXPECT_EQ(model.bossLeft(), 0);
        ASSERT_EQ(model.tasks().size(), 1u);
        EXPECT_EQ(model.tasks()[0]->achieved, 0);
        EXPECT_EQ(user.currentLevel(), 1);
        // These steps touch the score, moves, spelled words, destroyed gems, letter task, boss
        // count and exploded flag, so a missed reset shows up in the next pass.
        run({"gems 50", "word 10", "destroy 3", "letter A", "letter A", "boss 2", "exploded 1"});
        EXPECT_EQ(model.tasks()[0]->achieved, 2);
        model.endGame(GameModel::END_MOVESOUT);
        EXPECT_FALSE(model.started());
        EXPECT_FALSE(model.playing());
    }
    model.startGame(2, {});
    EXPECT_EQ(model.gameSessionsCounter(), 3);
    EXPECT_EQ(model.mode(), GameModel::TIME_MODE);
    EXPECT_EQ(model.timeLeft(), 45);
    // The level also lists 9 moves, but time mode does not take them. A start alone does not set
    // playing either; that needs setPlaying(true).
    EXPECT_EQ(model.movesLeft(), 0);
    EXPECT_FALSE(model.playing());
}

TEST_F(GameModelFixture, StartIsIgnoredWhileALevelRunsOrWhenTheLevelIsMissing)
{
    levels.loadLevels(arr({level(1, "score", arr({40, 70}), obj({{"moves", 8}})),
                           level(2, "score", arr({40, 70}), obj({{"moves", 3}}))}));
    // Level 9 is not loaded. The failed start is not counted as a session, as the next one is
    // number 1.
    model.startGame(9, {});
    EXPECT_FALSE(model.started());
    EXPECT_TRUE(sent.empty());
    model.startGame(1, {"moves"});
    model.startGame(2, {});
    EXPECT_EQ(model.level(), 1);
    EXPECT_EQ(model.movesLeft(), 8);
    EXPECT_EQ(model.gameSessionsCounter(), 1);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), GameEvent::START_GAME), 1);
}

TEST_F(GameModelFixture, StartSendsTheLevelAndBoostersAndRecordsStatistics)
{
    std::vector<std::string> stats;
    bool buyer = true;
    // Starts at 7 so that the 0 expected later can come only from the callback.
    int movesAtEnding = 7, sends = 0;
    // The callbacks go by position: record an event, send the events, set the buyer flag, set the
    // moves at ending. The last three are left empty.
    model.setStatistics({[&](const std::string& name, const Value& data) {
                             stats.push_back(name + ":" + data.get("level_id").toString() + ":" +
                                             data.get("helper_id").toString());
                         },
                         [&] { ++sends; }, [&](bool b) { buyer = b; }, [&](int m) { movesAtEnding = m; }, {}, {}, {}});
    levels.loadLevels(arr({level(4, "score", arr({40, 70}), obj({{"moves", 8}}))}));
    int level = 0;
    Value boosters;
    dispatcher.on<GameEvent>(GameEvent::START_GAME, nullptr, [&](GameEvent& e) {
        level = e.level;
        boosters = e.boosters;
        // The model already counts as started when START_GAME listeners run, so they can query it.
        EXPECT_TRUE(model.started());
    });
    model.startGame(4, {"moves", "bonusTile"});
    EXPECT_EQ(level, 4);
    EXPECT_EQ(boosters, arr({"moves", "bonusTile"}));
    // Each booster gives one helper_pre event in the order passed, followed by the attempt. The
    // attempt has no helper_id, which prints as "undefined". All three go out with a single send.
    EXPECT_EQ(stats, (std::vector<std::string>{"helper_pre:4:moves", "helper_pre:4:bonusTile", "attempts:4:undefined"}));
    EXPECT_TRUE(buyer);
    EXPECT_EQ(movesAtEnding, 0);
    EXPECT_EQ(sends, 1);

    model.endGame(GameModel::END_EXIT);
    model.startGame(4, {});
    // The buyer flag follows the boosters of this start, so a start without boosters sets it back
    // to false.
    EXPECT_FALSE(buyer);
}

TEST_F(GameModelFixture, TargetScoreFollowsStarsHeldAndTheBestFriend)
{
    // Below three stars the target is the next star's score: 40%, 70% or 100% of 1000, whatever a
    // friend has. With three stars it is the player's best plus 5%, or the friend's best if that
    // is higher: 1200 gives 1260, a friend's 1500 wins over it and 1100 does not. A fraction is
    // cut off: 1201 gives 1261.05, so 1261.
    struct Case {
        int starsHeld;
        int best;
        int friendScore; // 0: no friend scored
        int target;
    } cases[] = {
        {0, 0, 0, 400},      {1, 450, 0, 700},    {2, 800, 5000, 1000}, {3, 1200, 0, 1260},
        {3, 1200, 1500, 1500}, {3, 1200, 1100, 1260}, {3, 1201, 0, 1261},
    };
    levels.loadLevels(arr({level(2, "score", arr({40, 70}), obj({{"moves", 8}, {"score", 1000}}))}));
    // Echoes the key and its arguments joined by "|", so the expected goal text shows exactly what
    // was passed in.
    levels.setTextLookup([](const std::string& key, const std::vector<std::string>& args) {
        std::string out = key;
        for (const auto& a : args)
            out += "|" + a;
        return out;
    });
    for (const auto& c : cases) {
        // Both lists are indexed by level number less one, so the second entry belongs to level 2.
        user.loadUserData(obj({{"levelStars", arr({0, c.starsHeld})}, {"highScores", arr({0, c.best})}}));
        // Bob's list ends before level 2, which must read as no score.
        friends.loadGameFriends(arr({obj({{"userId", "f1"}, {"username", "Ann"}, {"highScores", arr({0, c.friendScore})}}),
                                     obj({{"userId", "f2"}, {"username", "Bob"}, {"highScores", arr({0})}})}));
        // Before the start (the start panel) and while it is played (the goal alert), the goal
        // text names the score the play asks for.
        const std::string goal = "goals_modeGoal_moves|8|" + core::StringUtil::addDigitSeparators(Value(c.target));
        EXPECT_EQ(model.goalDescription(2), goal);
        model.startGame(2, {});
        EXPECT_EQ(model.targetScore(), c.target) << c.starsHeld << " stars, best " << c.best;
        EXPECT_EQ(model.goalDescription(2), goal);
        // A friend's new best while the level is played does not move the target it started with.
        friends.loadGameFriends(arr({obj({{"userId", "f1"}, {"username", "Ann"}, {"highScores", arr({0, 99999})}})}));
        // With three stars a fresh reading would give 99999, so this shows that the target is held
        // from the start.
        EXPECT_EQ(model.targetScoreFor(2), c.target);
        model.endGame(GameModel::END_EXIT);
    }
}

TEST_F(GameModelFixture, SpelledWordScoresRecordsAndTakesAMoveBeforeTheBarsHear)
{
    // A single move makes the word spend the last one, which brings the pause into the event
    // order.
    play("score", obj({{"moves", 1}}));
    Value relayed;
    dispatcher.on<ScoreEvent>("scoreUpdate", &relayed, [&](ScoreEvent& e) {
        relayed = obj({{"score", e.score}, {"pos", e.pos}});
        // Checked inside the listener, because the points must be in the model before the bars are
        // told.
        EXPECT_EQ(model.score(), 40);
    });
    board("wordSpelled", obj({{"score", 40}, {"word", "CATS"}, {"pos", obj({{"x", 5}, {"y", 6}})}}));
    EXPECT_EQ(relayed, obj({{"score", 40}, {"pos", obj({{"x", 5}, {"y", 6}})}}));
    // The listener demands a score of exactly 40, so it has to go before the second word scores.
    dispatcher.removeListenersOf(&relayed);
    EXPECT_EQ(model.score(), 40);
    EXPECT_EQ(model.movesLeft(), 0);
    ASSERT_EQ(model.spelledWords().size(), 1u);
    EXPECT_EQ(model.spelledWords()[0].getWord(), "CATS");
    EXPECT_EQ(profile.highestWordScore(), 40);
    // The move is taken first, and reaching 0 pauses at once; closeTutorial and scoreUpdate
    // follow.
    EXPECT_EQ(sent, (std::vector<std::string>{"movesLeftChange", GameEvent::PAUSE_GAME, "closeTutorial", "scoreUpdate"}));
    // Moves never go below 0, and a smaller word does not lower the best word score.
    board("wordSpelled", obj({{"score", 10}, {"word", "CAT"}}));
    EXPECT_EQ(model.movesLeft(), 0);
    EXPECT_EQ(profile.highestWordScore(), 40);
}

TEST_F(GameModelFixture, TimeModeWordsSendMovesChangeButNeverPause)
{
    play("time", obj({{"time", 30}}));
    // Moves stay at 0 throughout a time level. Each word still announces them, but that 0 must not
    // be taken for running out.
    run({"word 5", "word 5"});
    EXPECT_EQ(model.movesLeft(), 0);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "movesLeftChange"), 2);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), GameEvent::PAUSE_GAME), 0);
}

TEST_F(GameModelFixture, TimeAndMovesSetters)
{
    play("score", obj({{"moves", 5}}));
    model.setTimeLeft(0); // not a time level: ignored
    EXPECT_TRUE(sent.empty());
    // A negative value is stored as 0 and pauses the game just as the last spent move does.
    model.setMovesLeft(-4);
    EXPECT_EQ(model.movesLeft(), 0);
    EXPECT_EQ(sent, (std::vector<std::string>{"movesLeftChange", GameEvent::PAUSE_GAME}));

    model.endGame(GameModel::END_EXIT);
    play("time", obj({{"time", 30}}));
    // Neither false nor true, so the 1 below proves that the pause arrived and locked the board.
    int lock = -1;
    dispatcher.on<GameEvent>(GameEvent::PAUSE_GAME, nullptr, [&](GameEvent& e) { lock = e.lockBoard; });
    // Time above 0 is stored without an event. The -2 further down becomes 0, pauses and then
    // raises the out-of-time alert.
    model.setTimeLeft(12);
    EXPECT_EQ(model.timeLeft(), 12);
    EXPECT_TRUE(sent.empty());
    model.setTimeLeft(-2);
    EXPECT_EQ(model.timeLeft(), 0);
    EXPECT_EQ(lock, 1);
    EXPECT_EQ(sent, (std::vector<std::string>{GameEvent::PAUSE_GAME, GameModel::OUT_OF_TIME_ALERT}));
}

TEST_F(GameModelFixture, PauseResumeAndEndDoNothingWhenIdle)
{
    // No level is started here, so each of these calls has to return without an event or a change
    // of score.
    model.pauseGame();
    model.resumeGame();
    model.endGame(GameModel::END_SUCCESS);
    model.setPlaying(true);
    model.checkGameEnding();
    board("threeGems", obj({{"score", 100}}));
    EXPECT_EQ(model.score(), 0);
    EXPECT_TRUE(sent.empty());

    play("score", obj({{"moves", 5}}));
    int lock = -1, level = 0;
    dispatcher.on<GameEvent>(GameEvent::PAUSE_GAME, nullptr, [&](GameEvent& e) { lock = e.lockBoard; level = e.level; });
    // The argument decides whether the board is locked, and the event carries it along with the
    // level number.
    model.pauseGame(false);
    EXPECT_EQ(lock, 0);
    EXPECT_EQ(level, 1);
    model.resumeGame();
    EXPECT_EQ(sent, (std::vector<std::string>{GameEvent::PAUSE_GAME, GameEvent::RESUME_GAME}));
}

TEST_F(GameModelFixture, StarsCountOnlyForASuccessAndEndGameReportsThem)
{
    struct Case {
        int score;
        const char* endType;
        int stars;
    } cases[] = {
        {399, GameModel::END_SUCCESS, 0}, {400, GameModel::END_SUCCESS, 1}, {699, GameModel::END_SUCCESS, 1},
        {700, GameModel::END_SUCCESS, 2}, {1000, GameModel::END_SUCCESS, 3}, {5000, GameModel::END_MOVESOUT, 0},
        {5000, GameModel::END_EXIT, 0},
    };
    for (const auto& c : cases) {
        play("score", obj({{"moves", 5}}));
        board("threeGems", obj({{"score", c.score}}));
        EXPECT_EQ(model.getStars(c.endType), c.stars);
        int stars = -1, score = -1;
        std::string endType;
        // The lambda refers to variables of this pass, so it is registered under this and removed
        // before they go out of scope.
        dispatcher.on<GameEvent>(GameEvent::END_GAME, this, [&](GameEvent& e) {
            stars = e.stars;
            score = e.score;
            endType = e.endType.value_or("");
            // The level is already over when END_GAME arrives, so listeners take the stars and
            // score from the event.
            EXPECT_FALSE(model.started());
        });
        model.endGame(c.endType);
        dispatcher.removeEventListener(GameEvent::END_GAME, this);
        EXPECT_EQ(stars, c.stars) << c.score << " " << c.endType;
        EXPECT_EQ(score, c.score);
        EXPECT_EQ(endType, c.endType);
    }
}

TEST_F(GameModelFixture, CompletionPausesLockedAndClearsPlaying)
{
    // With 0 items asked the goal is met from the start, and the star alone decides. The settle
    // completes the level.
    play("items", obj({{"moves", 5}, {"items", 0}}));
    run({"gems 400", "settle"});
    EXPECT_EQ(sent, (std::vector<std::string>{"closeTutorial", "scoreUpdate", GameEvent::PAUSE_GAME,
                                              GameEvent::GAME_COMPLETE}));
    EXPECT_FALSE(model.playing());
    // Completing stops the play but does not end the level; that takes endGame.
    EXPECT_TRUE(model.started());
    // Points still count until the level ends.
    run({"gems 100"});
    EXPECT_EQ(model.score(), 500);
}

TEST_F(GameModelFixture, CountersOfTheBoardAnnounceTheirWrites)
{
    play("boss", obj({{"moves", 5}}));
    model.setLocksLeft(3);
    model.setBombsLeft(2);
    model.setBossLeft(1);
    model.setBadlyHurtBosses(1);
    // Four writes give three events, as the badly hurt bosses are stored silently.
    EXPECT_EQ(sent, (std::vector<std::string>{"locksLeftChange", "bombsLeftChange", "bossLeftChange"}));
    EXPECT_EQ(model.locksLeft(), 3);
    EXPECT_EQ(model.bombsLeft(), 2);
    EXPECT_EQ(model.badlyHurtBosses(), 1);
}

TEST_F(GameModelFixture, ModelStateAtConstruction)
{
    // Nothing has been played yet, so these are the values the model is built with.
    EXPECT_EQ(model.boardPos(), (platform::Point{0, 0}));
    EXPECT_EQ(model.livesBarPos(), (platform::Point{0, 0}));
    EXPECT_EQ(model.boardScale(), 1);
    EXPECT_EQ(model.gameSessionsCounter(), 0);
    EXPECT_FALSE(model.started());
    EXPECT_FALSE(model.playing());
    EXPECT_EQ(model.collectablesLeft(), 0);
}
