// The end of a level: stars, rewards, the player record, the profile totals and the statistics.
#include "game/events/GameEvent.h"
#include "game/model/GameModel.h"
#include "game/model/LevelsModel.h"
#include "game/model/ProfileModel.h"
#include "game/model/UserModel.h"
#include "core/service/LogUtil.h"


namespace game {

using platform::Value;

namespace {
Value fields(std::initializer_list<std::pair<const char*, Value>> list)
{
    Value o = Value::object();
    for (const auto& [k, v] : list)
        o.set(k, v);
    return o;
}
} // namespace

// Adds the table entries for the newly won stars only. With coins 10, 20, 30 and one star held,
// reaching three pays entries 1 and 2, so 20 + 30 = 50. Winning no more stars than held pays
// nothing, and a negative held count starts at the first entry.
int GameModel::starPrize(const Value& starCoins, int held, int stars)
{
    if (stars <= held || !starCoins.isArray())
        return 0;
    // A short table pays nothing for the stars it has no entry for.
    int prize = 0;
    for (int i = held < 0 ? 0 : held; i < stars && i < 3; ++i)
        if (static_cast<size_t>(i) < starCoins.length())
            prize += starCoins.get(static_cast<size_t>(i)).toInt32();
    return prize;
}

void GameModel::endGame(const std::string& endType)
{
    if (!started_)
        return;
    // A reached goal is a win: a dialog still open when it was reached cannot make it a loss.
    if (complete_ && endType != END_SUCCESS) {
        core::LogUtil::debugLine("GameModel: \"" + endType + "\" ignored, level " + std::to_string(level_) + " is already won");
        return;
    }
    const int levelNo = user_.currentLevel();
    // The old best score and the held stars must be read before saveUserScore records this play,
    // or the prize and betterScore would be measured against the new result.
    const int bestBefore = user_.getBestScore(levelNo);
    const int stars = getStars(endType);
    const int held = user_.getLevelStars(levelNo);
    const Value config = ending_.config ? ending_.config() : Value();
    const int prize = starPrize(config.isObject() ? config.get("STAR_COINS") : Value(), held, stars);

    user_.saveUserScore(score_, stars, prize);
    // The flags drop before END_GAME goes out, so a listener that calls endGame again returns at
    // once and one that starts a level is not refused.
    started_ = false;
    playing_ = false;
    complete_ = false;
    sendGameEvent(GameEvent::END_GAME, fields({{"endType", endType}, {"score", score_}, {"stars", stars}}));

    LevelResult result;
    result.levelNo = levelNo;
    result.score = score_;
    result.betterScore = score_ > bestBefore;
    result.stars = stars;
    result.prize = prize;
    result.ending = endType;
    // Measured on the score alone, so a lost level can have this set while its stars are 0.
    result.scoreDone = score_ >= levels_.getLevelThreshold(1, levelNo);
    lastResult_ = result;

    if (destroyedGems_ > 0)
        profile_.setTotalTilesCleared(profile_.totalTilesCleared() + destroyedGems_);
    if (!spelledWords_.empty())
        profile_.setTotalWordsSpelled(profile_.totalWordsSpelled() + static_cast<int>(spelledWords_.size()));

    if (endType == END_SUCCESS) {
        if (ending_.addLife)
            ending_.addLife();
        const std::string starsText = statistics_.starsAchieved ? statistics_.starsAchieved(stars) : std::string();
        addStats("stars_num", fields({{"level_id", levelNo}, {"stars_ach", starsText}}));
        addStats("score", fields({{"level_id", levelNo}, {"score", score_}}));
        addStats("bubble_delta",
                 fields({{"level_id", levelNo},
                         {"num_bubbles", statistics_.movesLeftAtEnding ? statistics_.movesLeftAtEnding() : 0},
                         {"is_buyer", statistics_.isBuyer ? statistics_.isBuyer() : false}}));
    } else {
        addStats("level_fail", fields({{"level_id", levelNo}, {"fail_id", endType}}));
        // Still works after the flags are cleared, because checkFuuu reads the counters and the
        // record, which stay until the next start.
        if (checkFuuu())
            addStats("fuuu_factor", fields({{"level_id", levelNo}, {"mode", levelModeName(mode_)}}));
    }
    if (statistics_.sendStatsEvents)
        statistics_.sendStatsEvents();
    if (ending_.stopSound)
        ending_.stopSound("gameMusic");
    // Comes last, when the record, totals and statistics are already done.
    if (ending_.openLevelEndPanel)
        ending_.openLevelEndPanel(result);
}

// Each mode has its own measure of a close loss, and modes without one return false. With 20 items
// asked for, 18 destroyed are enough; with a first-star threshold of 1000, a score of 950 is; with
// 30 jellies, 3 or fewer left.
bool GameModel::checkFuuu() const
{
    if (!record_)
        return false;
    if (mode_ == ITEMS_MODE)
        return destroyedGems_ >= record_->items * 0.9;
    if (mode_ == TIME_MODE)
        return score_ >= levels_.getLevelThreshold(1, level_) * 0.95;
    if (mode_ == COLLECT_MODE)
        return collectablesLeft() == 1;
    if (mode_ == TASKS_MODE) {
        // Counts tasks that are at least half done but unfinished: for an amount of 4 that means 2
        // or 3. Exactly one such task makes a near miss, however far the others are.
        int near = 0;
        for (const auto& task : tasks_)
            if (task->achieved >= task->amount * 0.5 && task->achieved < task->amount)
                ++near;
        return near == 1;
    }
    if (mode_ == JELLY_MODE)
        return jellyLeft_ <= levels_.getJellyNo(level_) * 0.1;
    // One boss must remain and damage must have been recorded through setBadlyHurtBosses.
    if (mode_ == BOSS_MODE)
        return bossLeft_ == 1 && badlyHurtBosses_ != 0;
    return false;
}

} // namespace game
