/*
 * Runs one level from its start until it is won or runs out of moves or time. The constructor
 * subscribes to the board's score events, and their handlers turn them into score, moves, tasks
 * and goal counters. startGame resets that shared state and marks the level started.
 * checkGameEnding later reads the same counters to choose between completeGame, an alert and
 * playing on. It judges only while both the started and the playing flags are set, and startGame
 * sets just the first, so setPlaying(true) has to follow.
 */
#include "game/model/GameModel.h"
#include "core/service/LogUtil.h"

#include "game/events/GameEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/events/TutorialEvent.h"
#include "game/model/FriendsModel.h"
#include "game/model/LevelsModel.h"
#include "game/model/ProfileModel.h"
#include "game/model/UserModel.h"
#include "game/model/Serializer.h"


namespace game {

using platform::Value;

namespace {
Value dataOf(std::initializer_list<std::pair<const char*, Value>> fields)
{
    Value o = Value::object();
    for (const auto& [k, v] : fields)
        o.set(k, v);
    return o;
}
} // namespace

GameModel::GameModel(platform::EventDispatcher& dispatcher, const LevelsModel& levels, UserModel& user,
                     const FriendsModel& friends, ProfileModel& profile)
    : dispatcher_(dispatcher), levels_(levels), user_(user), friends_(friends), profile_(profile)
{
    listen();
}

// The handlers registered in listen capture this, so they must leave the dispatcher before the
// object goes; otherwise the next score event would call into freed memory.
GameModel::~GameModel() { dispatcher_.removeListenersOf(this); }

// Each handler is registered with this as its owner, which is the key the destructor removes them
// by. The eight types in the loop differ for the board but here only add points. The gem, jelly
// and collectable counters have no started check of their own; startGame resets them.
void GameModel::listen()
{
    for (const char* type : {ScoreEvent::SCORE_THREE_GEMS, ScoreEvent::ROW_BOMB, ScoreEvent::COLUMN_BOMB,
                             ScoreEvent::WRAPPED_BOMB, ScoreEvent::COLOR_BOMB, ScoreEvent::EXPLODED_GEMS,
                             ScoreEvent::CROSS_BOMB, ScoreEvent::CROSS_LINE_BOMB})
        dispatcher_.on<ScoreEvent>(type, this, [this](ScoreEvent& e) { onScore(e.score, e.pos); });
    dispatcher_.on<ScoreEvent>(ScoreEvent::WORD_SPELLED, this,
                               [this](ScoreEvent& e) { onWordSpelled(e.word.value_or(""), e.score, e.pos); });
    dispatcher_.on<ScoreEvent>(ScoreEvent::DESTROY_GEM, this, [this](ScoreEvent&) { ++destroyedGems_; });
    dispatcher_.on<ScoreEvent>(ScoreEvent::REMOVE_JELLY, this, [this](ScoreEvent& e) { jellyLeft_ -= e.gemsNo; });
    dispatcher_.on<ScoreEvent>(ScoreEvent::COLLECTABLE_UPDATE, this,
                               [this](ScoreEvent& e) { onCollectable(e.collectable); });
    dispatcher_.on<ScoreEvent>(ScoreEvent::USE_LETTER, this,
                               [this](ScoreEvent& e) { onUseLetter(e.char_.value_or(""), e.pos); });
    dispatcher_.on<ScoreEvent>(ScoreEvent::BOMB_MADE, this,
                               [this](ScoreEvent& e) { onBombMade(e.bombType.value_or(""), e.pos); });
}

// Does nothing while a level is running or when the level has no record, and in both cases the
// earlier state stays untouched. The user's current level changes only after those two checks.
void GameModel::startGame(int level, const std::vector<std::string>& boosters)
{
    if (started_)
        return;
    auto record = levels_.getLevel(level);
    if (!record) {
        core::LogUtil::debugLine("GameModel: level " + std::to_string(level) + " is not in the level table");
        return;
    }
    record_ = record;
    level_ = level;
    user_.setCurrentLevel(level);
    // Cleared first because the flag is raised again further down when the player brought
    // boosters; a value from the previous level must not carry over.
    if (statistics_.setIsBuyer)
        statistics_.setIsBuyer(false);
    if (statistics_.setMovesLeftAtEnding)
        statistics_.setMovesLeftAtEnding(0);

    mode_ = record->levelMode();
    score_ = 0;
    // This has to run before started_ becomes true. Once the level counts as started,
    // targetScoreFor returns the stored targetScore_, which on a replay of the same level would be
    // the previous play's target.
    targetScore_ = targetScoreFor(level);
    destroyedGems_ = 0;
    movesBombExploded_ = false;
    ++gameSessionsCounter_;
    spelledWords_.clear();
    // Written directly and not through the setters, so a reset sends no change events.
    locksLeft_ = bombsLeft_ = bossLeft_ = badlyHurtBosses_ = 0;
    if (mode_ == TIME_MODE) {
        timeLeft_ = record->time;
        movesLeft_ = 0;
    } else {
        timeLeft_ = 0;
        movesLeft_ = record->moves;
    }
    jellyLeft_ = levels_.getJellyNo(level);
    collectables_.clear();
    // Entries are keyed by the Serializer code, because onCollectable looks them up by the code
    // the event carries. A goal whose id is neither of the two below gets no counter and so cannot
    // hold up the win.
    if (mode_ == COLLECT_MODE) {
        for (const auto& goal : record->collect) {
            if (goal.id == "q1")
                collectables_[Serializer::QUILL_COLLECTABLE] = {goal.id, goal.qnt, goal.qnt};
            else if (goal.id == "j1")
                collectables_[Serializer::SINGLE_INK] = {goal.id, goal.qnt, goal.qnt};
        }
    } else if (mode_ == TASKS_MODE) {
        // The task objects are shared with the level record, so progress from an earlier play
        // would still be in them if it were not zeroed here.
        tasks_ = record->tasks;
        for (const auto& task : tasks_)
            task->achieved = 0;
    }
    complete_ = false;
    started_ = true;

    Value boosterList = Value::array();
    for (const auto& b : boosters)
        boosterList.push(b);
    // Sent once all counters are set and started_ is true, so listeners can already read the new
    // level's state.
    sendGameEvent(GameEvent::START_GAME, dataOf({{"level", level}, {"boosters", boosterList}}));

    for (const auto& b : boosters)
        addStats("helper_pre", dataOf({{"level_id", user_.currentLevel()}, {"helper_id", b}}));
    if (!boosters.empty() && statistics_.setIsBuyer)
        statistics_.setIsBuyer(true);
    addStats("attempts", dataOf({{"level_id", level}}));
    if (statistics_.sendStatsEvents)
        statistics_.sendStatsEvents();
}

// With one star held the target is the threshold of star 2; with none, or a negative count, it is
// that of star 1. From three stars on it is the opponent's best if strictly higher than the
// player's, otherwise the player's best plus five percent: 1000 gives 1050.
int GameModel::targetScoreFor(int level) const
{
    // The target is fixed at the start, so a star or best score that changes during play does not
    // move it.
    if (started_ && level == level_)
        return targetScore_;
    const int held = user_.getLevelStars(level);
    const int best = user_.getBestScore(level);
    if (held >= 3) {
        if (auto opponent = friends_.getLevelOpponent(level)) {
            const int theirs = friends_.getBestScore(opponent->userId.value_or(""), level);
            if (theirs > best)
                return theirs;
        }
    }
    if (held < 3)
        return levels_.getLevelThreshold(held < 0 ? 1 : held + 1, level);
    return platform::doubleToInt32(best * 1.05);
}

std::string GameModel::goalDescription(int level) const { return levels_.getGoalDescription(level, targetScoreFor(level)); }

void GameModel::pauseGame(bool lockBoard)
{
    if (started_)
        sendGameEvent(GameEvent::PAUSE_GAME, dataOf({{"level", level_}, {"lockBoard", lockBoard ? 1 : 0}}));
}

void GameModel::resumeGame()
{
    // The finale keeps the board locked; a dialog closing during it must not open the board.
    if (started_ && !complete_)
        sendGameEvent(GameEvent::RESUME_GAME, dataOf({{"level", level_}}));
}

// Tries the highest star first and returns the first threshold the score meets. With thresholds
// 100, 200 and 300, a score of 250 fails star 3 and returns 2. An end type other than success
// earns nothing, whatever the score.
int GameModel::getStars(const std::string& endType) const
{
    if (endType != END_SUCCESS)
        return 0;
    for (int star = 3; star >= 1; --star)
        if (score_ >= levels_.getLevelThreshold(star, level_))
            return star;
    return 0;
}

int GameModel::collectablesLeft() const
{
    // An entry that passed below zero has met its goal; it must not cancel another's remainder.
    int left = 0;
    // With one entry at 3 and another at -2 the result is 3, not 1.
    for (const auto& [code, count] : collectables_)
        left += count.left > 0 ? count.left : 0;
    return left;
}

// Outside time mode a win needs the mode's goal and at least one star together. If the goal is met
// without a star, play goes on while moves remain and ends in the out-of-moves alert when they are
// gone.
void GameModel::checkGameEnding()
{
    if (!started_ || !playing_ || movesBombExploded_)
        return;
    const bool star = getStars(END_SUCCESS) > 0;
    // In time mode the clock alone decides when to judge, and a single star is enough to win. The
    // return keeps the move check below from firing, since movesLeft_ starts at 0 in this mode.
    if (mode_ == TIME_MODE) {
        if (timeLeft_ <= 0) {
            if (star)
                completeGame();
            else
                alert(OUT_OF_TIME_ALERT);
        }
        return;
    }
    bool goal = false;
    if (mode_ == WORDS_MODE)
        goal = static_cast<int>(spelledWords_.size()) >= record_->words;
    else if (mode_ == ITEMS_MODE)
        goal = destroyedGems_ >= record_->items;
    else if (mode_ == BOSS_MODE)
        goal = bossLeft_ <= 0;
    else if (mode_ == COLLECT_MODE)
        goal = collectablesLeft() <= 0;
    else if (mode_ == JELLY_MODE)
        goal = jellyLeft_ <= 0;
    else if (mode_ == TASKS_MODE) {
        // Starts true and is cleared by the first unfinished task. Progress may pass the amount,
        // hence the >= comparison.
        goal = true;
        for (const auto& task : tasks_)
            goal = goal && task->achieved >= task->amount;
    } else if (mode_ == SCORE_MODE)
        // A score level is won by holding a star when its moves are spent.
        goal = movesLeft_ <= 0;
    if (goal && star)
        completeGame();
    else if (movesLeft_ <= 0)
        alert(OUT_OF_MOVES_ALERT);
}

// Clearing playing_ stops checkGameEnding from judging the level again, and complete_ keeps
// resumeGame from opening the board. started_ stays true, because endGame still has to close the
// level and refuses one that is not started.
void GameModel::completeGame()
{
    pauseGame(true);
    playing_ = false;
    complete_ = true;
    sendGameEvent(GameEvent::GAME_COMPLETE, Value::null());
}

// Reaching zero pauses the board and judges the level at once. A negative value is stored as 0.
void GameModel::setTimeLeft(int seconds)
{
    if (mode_ != TIME_MODE)
        return;
    timeLeft_ = seconds;
    if (seconds <= 0) {
        timeLeft_ = 0;
        pauseGame(true);
        checkGameEnding();
    }
}

// Stores at least 0 and tells listeners before any pause. Unlike setTimeLeft it does not judge the
// level, so the caller must run checkGameEnding after the last move.
void GameModel::setMovesLeft(int moves)
{
    movesLeft_ = moves < 0 ? 0 : moves;
    sendScoreEvent(ScoreEvent::MOVES_LEFT_CHANGE);
    // Time levels keep movesLeft_ at 0 and each spelled word lands here with -1, so without the
    // mode test every word would pause the board.
    if (mode_ != TIME_MODE && movesLeft_ == 0)
        pauseGame(true);
}

void GameModel::setLocksLeft(int n)
{
    locksLeft_ = n;
    sendScoreEvent(ScoreEvent::LOCKS_LEFT_CHANGE);
}

void GameModel::setBombsLeft(int n)
{
    bombsLeft_ = n;
    sendScoreEvent(ScoreEvent::BOMBS_LEFT_CHANGE);
}

void GameModel::setBossLeft(int n)
{
    bossLeft_ = n;
    sendScoreEvent(ScoreEvent::BOSS_LEFT_CHANGE);
}

// The event carries the points just gained, not the total, which listeners can read from score()
// because it is already updated.
void GameModel::onScore(int points, const Value& pos)
{
    if (!started_)
        return;
    score_ += points;
    TutorialEvent close(TutorialEvent::CLOSE_TUTORIAL);
    dispatcher_.dispatchEvent(close);
    sendScoreEvent(ScoreEvent::SCORE_UPDATE, dataOf({{"score", points}, {"pos", pos}}));
}

void GameModel::onWordSpelled(const std::string& word, int points, const Value& pos)
{
    if (!started_)
        return;
    // Score and word are recorded before the move is taken, because setMovesLeft sends events and
    // may pause the board; their listeners then see this word counted.
    score_ += points;
    spelledWords_.emplace_back(word, dictionary_);
    setMovesLeft(movesLeft_ - 1);
    profile_.setHighestWordScore(points);
    TutorialEvent close(TutorialEvent::CLOSE_TUTORIAL);
    dispatcher_.dispatchEvent(close);
    sendScoreEvent(ScoreEvent::SCORE_UPDATE, dataOf({{"score", points}, {"pos", pos}}));
}

// A letter advances each task that asks for it, and each of them sends its own update.
void GameModel::onUseLetter(const std::string& letter, const Value& pos)
{
    if (mode_ != TASKS_MODE)
        return;
    for (const auto& task : tasks_)
        if (task->taskType == TaskVO::LETTER_TASK && task->target.toString() == letter) {
            ++task->achieved;
            ScoreEvent e(ScoreEvent::TASKS_UPDATE);
            e.pos = pos;
            e.task = task;
            e.char_ = letter;
            dispatcher_.dispatchEvent(e);
        }
}

void GameModel::onBombMade(const std::string& bombType, const Value& pos)
{
    if (mode_ != TASKS_MODE)
        return;
    for (const auto& task : tasks_) {
        if (task->taskType != TaskVO::WORD_TASK)
            continue;
        const double target = task->target.toNumber();
        // Word tasks are advanced by the bomb made, not by the word: a crossBomb counts for target
        // 4 and a wrappedBomb for target 5. Other bomb types change nothing.
        if ((bombType == "crossBomb" && target == 4) || (bombType == "wrappedBomb" && target == 5)) {
            ++task->achieved;
            ScoreEvent e(ScoreEvent::TASKS_UPDATE);
            e.pos = pos;
            e.task = task;
            dispatcher_.dispatchEvent(e);
        }
    }
}

// Codes the level does not ask for are ignored. The count may drop below zero, which
// collectablesLeft reads as met.
void GameModel::onCollectable(int code)
{
    auto it = collectables_.find(code);
    if (it != collectables_.end())
        --it->second.left;
}

void GameModel::addStats(const std::string& name, const Value& data)
{
    if (statistics_.addStatsEvent)
        statistics_.addStatsEvent(name, data);
}

// The request callback replaces the event; the two are never both used for one alert.
void GameModel::alert(const std::string& type)
{
    if (requestAlert_)
        requestAlert_(type);
    else
        dispatcher_.dispatchEventWith(type);
}

void GameModel::sendGameEvent(const std::string& type, const Value& data)
{
    GameEvent e(type, data);
    dispatcher_.dispatchEvent(e);
}

void GameModel::sendScoreEvent(const std::string& type, const Value& data)
{
    ScoreEvent e(type, data);
    dispatcher_.dispatchEvent(e);
}

} // namespace game
