#pragma once

#include "game/model/LevelMode.h"
#include "game/model/WordModel.h"
#include "game/model/vos/LevelResult.h"
#include "game/model/vos/LevelVO.h"
#include "platform/display/Point.h"
#include "game/model/vos/TaskVO.h"
#include "platform/event/EventDispatcher.h"
#include "platform/value/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {

class DictionaryModel;
class FriendsModel;
class LevelsModel;
class ProfileModel;
class UserModel;

// How many of one collectable a collect-mode level asks for and how many are still to come.
struct CollectableCount {
    std::string id;
    int total = 0;
    int left = 0;
};

// The state of the level in play and the judge of its end: it adds up the board's scoring events
// into score, moves, tasks and stars and decides when the level is won or out of moves or time.
class GameModel {
public:
    static constexpr LevelMode SCORE_MODE = LevelMode::Score;
    static constexpr LevelMode JELLY_MODE = LevelMode::Jelly;
    static constexpr LevelMode TIME_MODE = LevelMode::Time;
    static constexpr LevelMode COLLECT_MODE = LevelMode::Collect;
    static constexpr LevelMode TASKS_MODE = LevelMode::Tasks;
    static constexpr LevelMode ITEMS_MODE = LevelMode::Items;
    static constexpr LevelMode WORDS_MODE = LevelMode::Words;
    static constexpr LevelMode BOSS_MODE = LevelMode::Boss;

    static constexpr const char* END_SUCCESS = "endSuccess";
    static constexpr const char* END_TIMEOUT = "endTimeOut";
    static constexpr const char* END_MOVESOUT = "endMovesOut";
    static constexpr const char* END_BLOW = "endBlow";
    static constexpr const char* END_EXIT = "endExit";

    static constexpr const char* OUT_OF_MOVES_ALERT = "outOfMovesAlert";
    static constexpr const char* OUT_OF_TIME_ALERT = "outOfTimeAlert";

    // The web-endpoint client's statistics, as a level's start records them.
    struct Statistics {
        std::function<void(const std::string& name, const platform::Value& data)> addStatsEvent;
        std::function<void()> sendStatsEvents;
        std::function<void(bool)> setIsBuyer;
        std::function<void(int)> setMovesLeftAtEnding;
        std::function<bool()> isBuyer;
        std::function<int()> movesLeftAtEnding;
        std::function<std::string(int)> starsAchieved;
    };

    // What the end of a level reaches beyond the player record and the profile.
    struct Ending {
        std::function<void()> addLife;
        std::function<void(const std::string& id)> stopSound;
        // The CONFIG section of the game data.
        std::function<platform::Value()> config;
        // Requests the level-end panel with the level result.
        std::function<void(const LevelResult&)> openLevelEndPanel;
    };

    GameModel(platform::EventDispatcher& dispatcher, const LevelsModel& levels, UserModel& user,
              const FriendsModel& friends, ProfileModel& profile);
    ~GameModel();
    GameModel(const GameModel&) = delete;
    GameModel& operator=(const GameModel&) = delete;

    void setStatistics(Statistics statistics) { statistics_ = std::move(statistics); }
    void setEnding(Ending ending) { ending_ = std::move(ending); }
    // Opens an alert by its name; by default a plain event of that type on the dispatcher.
    void setAlertRequest(std::function<void(const std::string&)> request) { requestAlert_ = std::move(request); }
    // The letters' points of the spelled words (none: they count 0).
    void setDictionary(DictionaryModel* dictionary) { dictionary_ = dictionary; }

    void startGame(int level, const std::vector<std::string>& boosters);
    void pauseGame(bool lockBoard = true);
    void resumeGame();
    void checkGameEnding();
    void completeGame();
    // Closes the level in play with an end type: stars, prize, record, life, totals, statistics,
    // then the level-end panel. Once the level is complete only "endSuccess" ends it.
    void endGame(const std::string& endType);
    // The near-miss test on the level's final state.
    bool checkFuuu() const;
    // Coins for going from `held` stars to `stars` on a level with the given coin table.
    static int starPrize(const platform::Value& starCoins, int held, int stars);

    // The stars the level holds now if it ended with this end type.
    int getStars(const std::string& endType) const;

    bool started() const { return started_; }
    // The goal was reached (gameComplete sent) and the level has not ended yet.
    bool complete() const { return complete_; }
    const LevelResult& lastResult() const { return lastResult_; }
    LevelMode mode() const { return mode_; }
    int level() const { return level_; }
    int score() const { return score_; }
    int targetScore() const { return targetScore_; }
    // The score a play of the level asks for: the next star's, or past three stars the best
    // friend's or the player's own best and a little more. The level in play keeps the one it
    // started with.
    int targetScoreFor(int level) const;
    // The level's goal text as the start panel and the goal alert show it, naming that score.
    std::string goalDescription(int level) const;
    int destroyedGems() const { return destroyedGems_; }
    int jellyLeft() const { return jellyLeft_; }
    const std::map<int, CollectableCount>& collectables() const { return collectables_; }
    int collectablesLeft() const;
    const std::vector<std::shared_ptr<TaskVO>>& tasks() const { return tasks_; }
    const std::vector<WordModel>& spelledWords() const { return spelledWords_; }
    int gameSessionsCounter() const { return gameSessionsCounter_; }

    int timeLeft() const { return timeLeft_; }
    void setTimeLeft(int seconds);
    int movesLeft() const { return movesLeft_; }
    void setMovesLeft(int moves);
    bool playing() const { return playing_; }
    void setPlaying(bool playing) { playing_ = playing; }
    bool movesBombExploded() const { return movesBombExploded_; }
    void setMovesBombExploded(bool exploded) { movesBombExploded_ = exploded; }
    int locksLeft() const { return locksLeft_; }
    void setLocksLeft(int n);
    int bombsLeft() const { return bombsLeft_; }
    void setBombsLeft(int n);
    int bossLeft() const { return bossLeft_; }
    void setBossLeft(int n);
    int badlyHurtBosses() const { return badlyHurtBosses_; }
    void setBadlyHurtBosses(int n) { badlyHurtBosses_ = n; }
    platform::Point boardPos() const { return boardPos_; }
    void setBoardPos(platform::Point p) { boardPos_ = p; }
    double boardScale() const { return boardScale_; }
    void setBoardScale(double s) { boardScale_ = s; }
    platform::Point livesBarPos() const { return livesBarPos_; }
    void setLivesBarPos(platform::Point p) { livesBarPos_ = p; }

private:
    platform::EventDispatcher& dispatcher_;
    const LevelsModel& levels_;
    UserModel& user_;
    const FriendsModel& friends_;
    ProfileModel& profile_;
    Statistics statistics_;
    Ending ending_;
    LevelResult lastResult_;
    bool complete_ = false;
    std::function<void(const std::string&)> requestAlert_;

    std::shared_ptr<LevelVO> record_;
    int level_ = 0;
    bool started_ = false;
    bool playing_ = false;
    LevelMode mode_ = LevelMode::None;
    int score_ = 0;
    int targetScore_ = 0;
    int destroyedGems_ = 0;
    int timeLeft_ = 0;
    int movesLeft_ = 0;
    int jellyLeft_ = 0;
    std::map<int, CollectableCount> collectables_;
    std::vector<std::shared_ptr<TaskVO>> tasks_;
    bool movesBombExploded_ = false;
    std::vector<WordModel> spelledWords_;
    DictionaryModel* dictionary_ = nullptr;
    int locksLeft_ = 0;
    int bombsLeft_ = 0;
    int bossLeft_ = 0;
    int badlyHurtBosses_ = 0;
    int gameSessionsCounter_ = 0;
    platform::Point boardPos_;
    double boardScale_ = 1;
    platform::Point livesBarPos_;

    void listen();
    void addStats(const std::string& name, const platform::Value& data);
    void alert(const std::string& type);
    void sendGameEvent(const std::string& type, const platform::Value& data);
    void sendScoreEvent(const std::string& type, const platform::Value& data = platform::Value::null());

    void onScore(int points, const platform::Value& pos);
    void onWordSpelled(const std::string& word, int points, const platform::Value& pos);
    void onUseLetter(const std::string& letter, const platform::Value& pos);
    void onBombMade(const std::string& bombType, const platform::Value& pos);
    void onCollectable(int code);
};

} // namespace game
