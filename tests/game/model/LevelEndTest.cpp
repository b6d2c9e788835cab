/*
 * Levels are played and ended through the game model, with its statistics and ending hooks
 * replaced by recorders, to check what an ending pays, saves, reports and shows. A test seeds the
 * stored record, starts a level, runs scripted steps and calls endGame(); the hooks then fill
 * shared vectors that the assertions read. Those vectors outlive a single ending, so they are
 * cleared wherever a test counts or indexes them. The last tests cover competing end requests and
 * the near-miss statistic for each mode.
 */
#include "game/GameModelFixture.h"

using namespace levelrows;
using platform::Value;

namespace {

// A level ended through the model with the end hooks recorded.
struct LevelEndFixture : GameModelFixture {
    // Filled in step with statData: entry i of one belongs to entry i of the other, so both are
    // cleared together.
    std::vector<std::string> stats;
    std::vector<Value> statData;
    // finish() does not clear this, so it returns the newest result of several endings; tests that
    // count panels rely on it being empty beforehand.
    std::vector<game::LevelResult> panels;
    std::vector<std::string> order;
    int lives = 0;
    // One entry per star: the first star pays 100, the second 200, the third 300.
    Value config = obj({{"STAR_COINS", arr({100, 200, 300})}});

    // The hooks return fixed values that the statistics test looks for later: 4 moves left, a
    // buyer, and a distinct name for two stars only, so a wrong star count would show up as
    // "other".
    LevelEndFixture()
    {
        game::GameModel::Statistics s;
        s.addStatsEvent = [this](const std::string& name, const Value& data) {
            stats.push_back(name);
            statData.push_back(data);
        };
        s.sendStatsEvents = [this] { order.push_back("send"); };
        s.isBuyer = [] { return true; };
        s.movesLeftAtEnding = [] { return 4; };
        s.starsAchieved = [](int n) { return n == 2 ? std::string("two_stars") : std::string("other"); };
        model.setStatistics(s);
        game::GameModel::Ending e;
        e.addLife = [this] { ++lives; };
        e.stopSound = [this](const std::string& id) { order.push_back("stop " + id); };
        e.config = [this] { return config; };
        e.openLevelEndPanel = [this](const game::LevelResult& r) {
            order.push_back("panel");
            panels.push_back(r);
        };
        model.setEnding(e);
        dispatcher.addEventListener(game::GameEvent::END_GAME, [this](platform::Event&) { order.push_back("endGame"); },
                                    this);
    }

    // Each array holds one entry, which is the record of level 1.
    void hold(int stars, int best) { user.loadUserData(obj({{"levelStars", arr({stars})}, {"highScores", arr({best})}})); }

    // Plays level 1 (thresholds 400, 700, 1000) to the given score and ends it.
    game::LevelResult finish(const char* ending, int score, const char* mode = "score", Value params = obj({{"moves", 5}}))
    {
        play(mode, params);
        // A score of 0 runs no step at all, so the level ends untouched.
        if (score > 0)
            run({"gems " + std::to_string(score)});
        // Cleared after playing and just before the ending, so only what endGame() causes is left.
        // The count of lives is kept and adds up over several endings.
        stats.clear();
        statData.clear();
        order.clear();
        model.endGame(ending);
        return panels.empty() ? game::LevelResult{} : panels.back();
    }
};

// The prize is the sum of the entries from the held stars up to the new ones: 1 held and 3 reached
// pays 200 + 300 = 500. Reaching the same number or fewer pays 0.
TEST(StarPrize, PaysTheEntriesOfTheNewStarsOnly)
{
    const Value coins = arr({100, 200, 300});
    struct Case {
        int held, stars, prize;
    } cases[] = {{0, 2, 300}, {2, 3, 300}, {3, 1, 0}, {0, 3, 600}, {1, 3, 500}, {0, 0, 0}, {2, 2, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(game::GameModel::starPrize(coins, c.held, c.stars), c.prize) << c.held << " -> " << c.stars;
    // A short or missing table pays what it has, never reads past its end.
    EXPECT_EQ(game::GameModel::starPrize(arr({10}), 0, 3), 10);
    EXPECT_EQ(game::GameModel::starPrize(arr({}), 0, 3), 0);
    EXPECT_EQ(game::GameModel::starPrize(Value(), 0, 3), 0);
}

// Each win is measured against the record left by the one before. 700 points give 2 stars and 100
// + 200; 1000 points add only the third star's 300; 400 points give 1 star, pay nothing and leave
// the record at 3 stars and 1000. A life is given for each win, even the one without a prize.
TEST_F(LevelEndFixture, WinsPayNewStarsAndKeepTheBestRecord)
{
    hold(0, 0);
    user.setCurrentLevel(1);
    // Read after hold(), so whatever loading the user data did to the coins is already in the
    // baseline.
    const int coins0 = user.coins();
    auto r = finish(game::GameModel::END_SUCCESS, 700); // 2 stars
    EXPECT_EQ(r.stars, 2);
    EXPECT_EQ(r.prize, 300);
    EXPECT_EQ(user.coins(), coins0 + 300);
    r = finish(game::GameModel::END_SUCCESS, 1000); // 3 stars
    EXPECT_EQ(r.prize, 300);
    r = finish(game::GameModel::END_SUCCESS, 400); // 1 star
    EXPECT_EQ(r.prize, 0);
    EXPECT_EQ(user.getLevelStars(1), 3);
    EXPECT_EQ(user.getBestScore(1), 1000);
    EXPECT_EQ(lives, 3);
}

// 1200 points are above even the third threshold of 1000, yet a loss gives no stars. The score
// still counts as a new best over 1000 and is saved, and the failure statistic carries the
// ending's own name.
TEST_F(LevelEndFixture, ALossRecordsTheScoreWithoutStarsPrizeOrLife)
{
    hold(0, 1000);
    auto r = finish(game::GameModel::END_MOVESOUT, 1200);
    EXPECT_EQ(r.stars, 0);
    EXPECT_EQ(r.prize, 0);
    EXPECT_TRUE(r.betterScore);
    EXPECT_TRUE(r.scoreDone);
    EXPECT_EQ(r.ending, "endMovesOut");
    EXPECT_EQ(user.getBestScore(1), 1200);
    EXPECT_EQ(lives, 0);
    EXPECT_EQ(stats, (std::vector<std::string>{"level_fail"}));
    EXPECT_EQ(statData[0].get("fail_id").toString(), "endMovesOut");
}

// A score must be strictly higher to be better: 0 against a best of 0 is not, 10 is. scoreDone
// stays false because 10 is below the first threshold of 400.
TEST_F(LevelEndFixture, BetterScoreAndScoreDoneOnAFirstPlay)
{
    hold(0, 0);
    EXPECT_FALSE(finish(game::GameModel::END_EXIT, 0).betterScore);
    auto r = finish(game::GameModel::END_EXIT, 10);
    EXPECT_TRUE(r.betterScore);
    EXPECT_FALSE(r.scoreDone);
    EXPECT_EQ(stats, (std::vector<std::string>{"level_fail"}));
    EXPECT_EQ(statData[0].get("fail_id").toString(), "endExit");
    EXPECT_EQ(user.getBestScore(1), 10);
}

// The panel comes last, after the end event, the sending of statistics and the stopping of the
// music. 750 points lie between 700 and 1000, so the star statistic must carry the name for two
// stars.
TEST_F(LevelEndFixture, StepsRunInOrderAndTheWinStatisticsCarryTheirValues)
{
    hold(0, 0);
    finish(game::GameModel::END_SUCCESS, 750);
    EXPECT_EQ(order, (std::vector<std::string>{"endGame", "send", "stop gameMusic", "panel"}));
    // An assertion that stops the test, because the lines below index statData by these positions.
    ASSERT_EQ(stats, (std::vector<std::string>{"stars_num", "score", "bubble_delta"}));
    EXPECT_EQ(statData[0].get("stars_ach").toString(), "two_stars");
    EXPECT_EQ(statData[1].get("score").toInt32(), 750);
    EXPECT_EQ(statData[2].get("num_bubbles").toInt32(), 4);
    EXPECT_TRUE(statData[2].get("is_buyer").toBoolean());
    EXPECT_FALSE(model.started());
}

TEST_F(LevelEndFixture, ProfileTotalsGrowOnlyWithWhatWasPlayed)
{
    hold(0, 0);
    finish(game::GameModel::END_EXIT, 0);
    EXPECT_EQ(profile.totalTilesCleared(), 0);
    EXPECT_EQ(profile.totalWordsSpelled(), 0);
}

// Once a level is complete, only the success ending is accepted, whatever is requested before it.
// When it is not complete, the first request decides: in "exit_twice" 500 points pass the
// threshold of 400, but moves remain, so the exit stands and the later success is ignored.
TEST_F(LevelEndFixture, OneEndingPerLevel)
{
    hold(0, 0);
    struct Race {
        const char* name;
        std::vector<std::string> steps;
        std::vector<const char*> ends;
        const char* ending;
    } races[] = {
        // Exit or a give-up after the goal was reached cannot turn the win into a loss.
        {"exit_after_complete", {"gems 500", "word 0", "word 0", "word 0", "word 0", "word 0", "settle"},
         {"endExit", "endSuccess"}, "endSuccess"},
        {"moves_out_after_complete", {"gems 500", "word 0", "word 0", "word 0", "word 0", "word 0", "settle"},
         {"endMovesOut", "endSuccess", "endExit"}, "endSuccess"},
        // A second end request for the same level changes nothing.
        {"exit_twice", {"gems 500"}, {"endExit", "endExit", "endSuccess"}, "endExit"},
    };
    for (const auto& race : races) {
        // A new level for each race, so the ending of the previous one does not block this one.
        play("score", obj({{"moves", 5}}));
        run(race.steps);
        // These endings bypass finish(), so the panels are emptied here for the count of one to
        // hold.
        panels.clear();
        for (const char* e : race.ends)
            model.endGame(e);
        ASSERT_EQ(panels.size(), 1u) << race.name;
        EXPECT_EQ(panels[0].ending, race.ending) << race.name;
    }
}

// 300 points are short of the 400 needed when the time runs out; 200 more make 500, which
// completes the level with one star. Running out of time is therefore not final until an ending is
// accepted.
TEST_F(LevelEndFixture, TimeModeOutOfTimeThenALateStarWinsOnce)
{
    hold(0, 0);
    play("time", obj({{"time", 30}}));
    run({"gems 300", "time 0"});
    EXPECT_EQ(ends(), (std::vector<std::string>{"outOfTime"}));
    // The words still falling reach a star: the next settle completes the level.
    run({"gems 200", "settle"});
    EXPECT_EQ(ends(), (std::vector<std::string>{"outOfTime", "complete"}));
    EXPECT_TRUE(model.complete());
    // The out-of-time dialog's give-up arrives too late to count.
    model.endGame(game::GameModel::END_TIMEOUT);
    EXPECT_TRUE(panels.empty());
    model.endGame(game::GameModel::END_SUCCESS);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].stars, 1);
}

// The only move is spent and the 500 points reach the goal, so the level is complete but not yet
// ended. Resuming then must not send the event that would open the board again.
TEST_F(LevelEndFixture, ResumeDuringTheFinaleKeepsTheBoardLocked)
{
    play("score", obj({{"moves", 1}}));
    run({"gems 500", "word 0", "settle"});
    // Drops the events from playing, so the search sees only what resumeGame() sends.
    sent.clear();
    model.resumeGame();
    EXPECT_TRUE(std::find(sent.begin(), sent.end(), game::GameEvent::RESUME_GAME) == sent.end());
}

// A level, the steps played on it, and whether losing it then should record "fuuu_factor". The
// layout has a default because only the jelly cases need their own.
struct NearMiss {
    const char* name;
    const char* mode;
    Value params;
    std::vector<std::string> steps;
    bool fuuu;
    const char* layout = ".";
};

// Cases sit on both sides of each mode's limit. Items need 90 percent: 36 of 40 counts and 35 does
// not; of 25 the limit is 22.5, so 23 counts and 22 does not. Time needs 95 percent of the first
// threshold, 380 of 400. In "tasks_one_near" A stands at 3 of 4, B at 0 of 5 and C is done; with A
// at 3 of 4 and B at 4 of 6 nothing is recorded. Words and score never record it, not even at 4 of
// 5 or 399 of 400.
TEST_F(LevelEndFixture, NearMissPerMode)
{
    const Value tasks = arr({obj({{"taskType", "useLetter"}, {"target", "A"}, {"amount", 4}}),
                             obj({{"taskType", "useLetter"}, {"target", "B"}, {"amount", 5}}),
                             obj({{"taskType", "useLetter"}, {"target", "C"}, {"amount", 5}})});
    const Value twoNear = arr({obj({{"taskType", "useLetter"}, {"target", "A"}, {"amount", 4}}),
                               obj({{"taskType", "useLetter"}, {"target", "B"}, {"amount", 6}})});
    const std::vector<NearMiss> cases = {
        {"items_36_of_40", "items", obj({{"moves", 5}, {"items", 40}}), {"destroy 36"}, true},
        {"items_35_of_40", "items", obj({{"moves", 5}, {"items", 40}}), {"destroy 35"}, false},
        {"items_23_of_25", "items", obj({{"moves", 5}, {"items", 25}}), {"destroy 23"}, true},
        {"items_22_of_25", "items", obj({{"moves", 5}, {"items", 25}}), {"destroy 22"}, false},
        {"time_95_percent", "time", obj({{"time", 30}}), {"gems 380"}, true},
        {"time_below", "time", obj({{"time", 30}}), {"gems 379"}, false},
        {"collect_one_left", "collect", obj({{"moves", 5}, {"collect", arr({obj({{"id", "q1"}, {"qnt", 3}})})}}),
         {"quill 2"}, true},
        {"collect_two_left", "collect", obj({{"moves", 5}, {"collect", arr({obj({{"id", "q1"}, {"qnt", 3}})})}}),
         {"quill 1"}, false},
        {"tasks_one_near", "tasks", obj({{"moves", 5}, {"tasks", tasks}}),
         {"letter A", "letter A", "letter A", "letter C", "letter C", "letter C", "letter C", "letter C"}, true},
        {"tasks_two_near", "tasks", obj({{"moves", 5}, {"tasks", twoNear}}),
         {"letter A", "letter A", "letter A", "letter B", "letter B", "letter B", "letter B"}, false},
        {"jelly_none_left", "jelly", obj({{"moves", 5}}), {"ink 2"}, true, "j2 ."},
        {"jelly_some_left", "jelly", obj({{"moves", 5}}), {"ink 1"}, false, "j2 ."},
        {"boss_last_badly_hurt", "boss", obj({{"moves", 5}, {"bossHits", 3}}), {"boss 1"}, true},
        {"words_never", "words", obj({{"moves", 5}, {"words", 5}}), {"word 0", "word 0", "word 0", "word 0"}, false},
        {"score_never", "score", obj({{"moves", 5}}), {"gems 399"}, false},
    };
    for (const auto& c : cases) {
        Value params = c.params;
        // Together with the 40 in the level's star list this puts the first threshold at 400
        // points, which the time and score cases count on.
        params.set("score", 1000);
        levels.loadLevels(arr({level(1, c.mode, arr({40, 70}), params, Value(c.layout))}));
        model.startGame(1, {});
        model.setPlaying(true);
        run(c.steps);
        // The count of badly hurt bosses is set by hand for this one case, after its steps and
        // before the ending that reads it.
        if (std::string(c.name) == "boss_last_badly_hurt")
            model.setBadlyHurtBosses(1);
        // Without this, statistics from playing could come before the failure entry, which is
        // expected first.
        stats.clear();
        model.endGame(game::GameModel::END_MOVESOUT);
        const bool recorded = std::find(stats.begin(), stats.end(), "fuuu_factor") != stats.end();
        EXPECT_EQ(recorded, c.fuuu) << c.name;
        EXPECT_EQ(stats.front(), "level_fail") << c.name;
    }
}

} // namespace
