/*
 * Builds the tables of levels, locks and chests from rows of game data and answers questions about
 * them. Each loader empties its table, checks the section with isSection and takes the rows one by
 * one; a malformed row is logged through skip and left out while the others still load. Fields are
 * checked before fromObject fills a record. Level queries go through getLevel, which gives null
 * for an unknown number, and the lock queries also ask the user model which areas are open.
 */
#include "game/model/LevelsModel.h"
#include "core/service/LogUtil.h"
#include "core/utils/StringUtil.h"

#include "game/model/UserModel.h"
#include "game/model/Serializer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

using platform::Value;

namespace {

// True for an int, or for a double without a fraction that fits 32 bits: 3.0 passes, 3.5 and 3e9
// do not. Reading the value as an int later therefore loses nothing.
bool wholeNumber(const Value& v)
{
    if (v.isInt())
        return true;
    if (!v.isDouble())
        return false;
    double d = v.asDouble();
    return std::isfinite(d) && std::trunc(d) == d && d >= INT32_MIN && d <= INT32_MAX;
}

// "x,y" as two finite numbers.
bool readPoint(const Value& v, platform::Point& out)
{
    if (!v.isString())
        return false;
    const std::string& s = v.asString();
    size_t comma = s.find(',');
    if (comma == std::string::npos)
        return false;
    // Text after a second comma is ignored, so "3,4,5" reads as (3, 4). Without one, npos as the
    // length takes the rest of the text.
    size_t end = s.find(',', comma + 1);
    const std::string_view text(s);
    const double x = platform::stringToNumber(text.substr(0, comma));
    const double y = platform::stringToNumber(text.substr(comma + 1, end == std::string::npos ? end : end - comma - 1));
    constexpr double kMax = std::numeric_limits<float>::max();
    // The negated form also rejects NaN, for which no comparison holds. The limit is tested before
    // the casts because a double beyond the float range has no defined conversion.
    if (!(std::fabs(x) <= kMax) || !(std::fabs(y) <= kMax))
        return false;
    out = platform::Point(static_cast<float>(x), static_cast<float>(y));
    return true;
}

// A field that, when present, must be a number.
bool numberOrAbsent(const Value& v) { return v.isNullish() || v.isNumber(); }

// A null level visits no cell, which is how the counting queries reach 0 for an unknown level.
template <typename F>
void forEachCell(const LevelVO* level, F&& f)
{
    if (level)
        for (const auto& row : level->layout)
            for (const auto& cell : row)
                f(cell);
}

// readLevel goes through this list twice, first to refuse values that are not numbers, then to
// copy them into the record. A new numeric parameter must be listed here to reach it.
const char* const kParamInts[] = {"score", "time", "moves", "items", "collectablesMax", "collectablesRate",
                                  "flyingMax", "blockingBatMax", "bossHits", "vialMoves", "vialRate",
                                  "doubleLettersRate", "doubleLettersMax", "top5Frequency", "bottom5Frequency"};

} // namespace

// Only a reference is kept, so the user model must outlive this one; the lock queries read it at
// each call.
LevelsModel::LevelsModel(const UserModel& user) : user_(user) {}

// Turns one row into a level, or logs the first fault and gives null. The columns are number,
// mode, star percentages, parameters, layout and, at index 6, map position; index 5 is not read.
// The record stays local until returned, so a refused row leaves nothing in the table.
std::shared_ptr<LevelVO> LevelsModel::readLevel(const Value& row, size_t index) const
{
    const char* section = "LEVELS";
    if (!row.isArray() || row.length() < 7) {
        skip(section, index, "not a list of at least 7 columns");
        return nullptr;
    }
    const Value number = row.get(size_t(0)), mode = row.get(1), stars = row.get(2), params = row.get(3),
                layoutText = row.get(4), pos = row.get(6);
    if (!wholeNumber(number) || number.toNumber() < 1) {
        skip(section, index, "the level number is not a whole number from 1");
        return nullptr;
    }
    if (!mode.isString()) {
        skip(section, index, "the mode is not a text");
        return nullptr;
    }
    if (!stars.isArray() || stars.length() < 2) {
        skip(section, index, "the star percentages are not a list of two or three");
        return nullptr;
    }
    for (size_t i = 0; i < stars.length(); ++i)
        if (!stars.get(i).isNumber() || !std::isfinite(stars.get(i).toNumber())) {
            skip(section, index, "a star percentage is not a number");
            return nullptr;
        }
    if (!params.isObject()) {
        skip(section, index, "the parameters are not an object");
        return nullptr;
    }
    for (const char* key : kParamInts)
        if (!numberOrAbsent(params.get(key))) {
            skip(section, index, std::string("parameter ") + key + " is not a number");
            return nullptr;
        }
    if (!layoutText.isNullish() && !layoutText.isString()) {
        skip(section, index, "the layout is not a text");
        return nullptr;
    }

    auto level = std::make_shared<LevelVO>();
    if (!readPoint(pos, level->pos)) {
        skip(section, index, "the map position is not two numbers");
        return nullptr;
    }
    Serializer::Layout layout = Serializer::deserializeLayout(layoutText);
    if (layout.layout.size() > MAX_LAYOUT_SIZE) {
        skip(section, index, "the layout has more than 9 rows");
        return nullptr;
    }
    for (const auto& cells : layout.layout)
        if (cells.size() > MAX_LAYOUT_SIZE) {
            skip(section, index, "a layout row has more than 9 cells");
            return nullptr;
        }
    // Tasks and collect goals are optional: a value that is not a list is passed over, but one bad
    // entry inside a list drops the whole level.
    const Value tasks = params.get("tasks");
    if (tasks.isArray())
        for (size_t i = 0; i < tasks.length(); ++i) {
            if (!tasks.get(i).isObject()) {
                skip(section, index, "a task is not an object");
                return nullptr;
            }
            level->tasks.push_back(std::make_shared<TaskVO>(tasks.get(i)));
        }
    const Value collect = params.get("collect");
    if (collect.isArray())
        for (size_t i = 0; i < collect.length(); ++i) {
            const Value goal = collect.get(i);
            if (!goal.isObject() || !goal.get("id").isString() || !numberOrAbsent(goal.get("qnt"))) {
                skip(section, index, "a collect goal is not {id, qnt}");
                return nullptr;
            }
            level->collect.push_back({goal.get("id").asString(), goal.get("qnt").toInt32()});
        }
    // Every field gathered, so a key the row lacks gives 0.
    Value fields = Value::object();
    fields.set("number", number);
    fields.set("mode", mode);
    for (const char* key : kParamInts)
        fields.set(key, params.get(key));
    fields.set("currLetters", layout.currLetters);
    // Words mode spells as many words as it has moves.
    fields.set("words", parseLevelMode(mode.asString()) == LevelMode::Words ? params.get("moves") : Value(0));
    level->fromObject(fields);
    for (size_t i = 0; i < stars.length(); ++i)
        level->stars.push_back(stars.get(i).toNumber());
    // The closing 100 serves as the third star when the row gives two: 40 and 70 become 40, 70,
    // 100, so star 3 needs the full score. After three given percentages it comes fourth, which
    // getLevelThreshold never reads.
    level->stars.push_back(100);
    level->layout = std::move(layout.layout);
    return level;
}

void LevelsModel::log(const std::string& line) const
{
    if (logger_)
        logger_("LevelsModel: " + line);
    else
        core::LogUtil::debugLine("LevelsModel: " + line);
}

void LevelsModel::skip(const char* section, size_t index, const std::string& why) const
{
    log(std::string(section) + " row " + std::to_string(index) + " skipped: " + why);
}

bool LevelsModel::isSection(const char* section, const Value& rows) const
{
    if (rows.isArray())
        return true;
    if (!rows.isNullish())
        log(std::string(section) + " skipped: a " + rows.typeName() + ", not a list of rows");
    return false;
}

void LevelsModel::loadLevels(const Value& rows)
{
    levels_.clear();
    if (!isSection("LEVELS", rows))
        return;
    // The map is keyed by the level's own number, so of two rows with the same number the later
    // one stays.
    for (size_t i = 0; i < rows.length(); ++i)
        if (auto level = readLevel(rows.get(i), i))
            levels_[level->number] = std::move(level);
}

void LevelsModel::loadLocks(const Value& rows)
{
    locks_.clear();
    if (!isSection("LOCKS", rows))
        return;
    // The order of accepted rows matters: isAllowedLevel and getNextLock pair the lock at index i
    // with area i + 1 and do not look at lockNo.
    for (size_t i = 0; i < rows.length(); ++i) {
        const Value row = rows.get(i);
        if (!row.isArray() || row.length() < 4) {
            skip("LOCKS", i, "fewer than 4 entries");
            continue;
        }
        auto lock = std::make_shared<LockVO>();
        // The map at index 4 may be missing, which is why four entries are enough.
        if (!wholeNumber(row.get(size_t(0))) || !wholeNumber(row.get(1)) || !row.get(2).isNumber() ||
            !numberOrAbsent(row.get(4)) || !readPoint(row.get(3), lock->pos)) {
            skip("LOCKS", i, "not [lockNo, levelNo, value, \"x,y\", map]");
            continue;
        }
        Value fields = Value::object();
        fields.set("lockNo", row.get(size_t(0)));
        fields.set("levelNo", row.get(1));
        fields.set("value", row.get(2));
        fields.set("map", row.get(4));
        lock->fromObject(fields);
        locks_.push_back(std::move(lock));
    }
}

void LevelsModel::loadChests(const Value& rows)
{
    chests_.clear();
    if (!isSection("CHESTS", rows))
        return;
    for (size_t i = 0; i < rows.length(); ++i) {
        const Value row = rows.get(i);
        if (!row.isArray() || row.length() < 4) {
            skip("CHESTS", i, "fewer than 4 entries");
            continue;
        }
        auto chest = std::make_shared<ChestVO>();
        const Value prize = row.get(2);
        // Coins and cash may each be missing, but the prize itself has to be an object.
        if (!wholeNumber(row.get(size_t(0))) || !row.get(1).isNumber() || !prize.isObject() ||
            !numberOrAbsent(prize.get("coins")) || !numberOrAbsent(prize.get("cash")) ||
            !numberOrAbsent(row.get(4)) || !readPoint(row.get(3), chest->pos)) {
            skip("CHESTS", i, "not [chestNo, stars, {coins, cash}, \"x,y\", map]");
            continue;
        }
        Value fields = Value::object();
        fields.set("chestNo", row.get(size_t(0)));
        fields.set("stars", row.get(1));
        fields.set("coins", prize.get("coins"));
        fields.set("cash", prize.get("cash"));
        fields.set("map", row.get(4));
        chest->fromObject(fields);
        chests_.push_back(std::move(chest));
    }
}

// The record is shared, not copied: a caller gets the table's own object and keeps it alive even
// after a later loadLevels clears the table.
std::shared_ptr<LevelVO> LevelsModel::getLevel(int level) const
{
    auto it = levels_.find(level);
    return it == levels_.end() ? nullptr : it->second;
}

LevelMode LevelsModel::getMode(int level) const
{
    auto l = getLevel(level);
    return l ? l->levelMode() : LevelMode::None;
}

std::string LevelsModel::getModeTexture(int level) const { return std::string(levelModeName(getMode(level))) + "Mode"; }

int LevelsModel::getLevelThreshold(int star, int level, int) const
{
    auto l = getLevel(level);
    if (!l || star < 1 || star > 3 || static_cast<size_t>(star) > l->stars.size())
        return 0;
    // Stars count from 1 and the percentages from index 0. With 40 percent for star 1 and a level
    // score of 5000, the threshold is 40 * 5000 / 100 = 2000.
    return platform::doubleToInt32(l->stars[static_cast<size_t>(star - 1)] * l->score / 100);
}

std::string LevelsModel::text(const std::string& key, const std::vector<std::string>& args) const
{
    return lookup_ ? lookup_(key, args) : key;
}

std::string LevelsModel::getGoalDescription(int level, std::optional<int> scoreGoal) const
{
    auto l = getLevel(level);
    if (!l)
        return {};
    // A score or time level names the score it asks for, so the player reads the target.
    const std::string passMark =
        core::StringUtil::addDigitSeparators(Value(scoreGoal ? *scoreGoal : getLevelThreshold(1, level)));
    switch (l->levelMode()) {
    case LevelMode::Score: return text("goals_modeGoal_moves", {std::to_string(l->moves), passMark});
    case LevelMode::Jelly: return text("goals_modeGoal_jelly", {});
    case LevelMode::Time: return text("goals_modeGoal_time", {std::to_string(l->time), passMark});
    case LevelMode::Collect: {
        int quills = 0;
        for (const auto& c : l->collect)
            quills += c.qnt;
        return text("goals_modeGoal_collect", {std::to_string(quills)});
    }
    case LevelMode::Tasks: return tasksDescription(*l);
    case LevelMode::Words: return text("goals_modeGoal_words", {std::to_string(l->words)});
    case LevelMode::Items: return text("goals_modeGoal_items", {std::to_string(l->items)});
    case LevelMode::Boss: return text("goals_modeGoal_boss", {});
    case LevelMode::None: break;
    }
    return {};
}

// One line per task under the headline, so the player knows what each icon of the task bar asks.
std::string LevelsModel::tasksDescription(const LevelVO& l) const
{
    std::string out = text("goals_modeGoal_tasks", {});
    for (const auto& task : l.tasks) {
        if (!task)
            continue;
        const std::string type = task->taskType.value_or(std::string());
        const std::string amount = std::to_string(task->amount);
        std::string line;
        // A type other than these two leaves the line empty and adds nothing to the text. For a
        // word task, target 5 picks the wrapped bomb text and other targets the cross bomb.
        if (type == TaskVO::LETTER_TASK)
            line = text("goals_task_useLetter", {amount, task->target.toString()});
        else if (type == TaskVO::WORD_TASK)
            line = text(task->target.toNumber() == 5 ? "goals_task_wrappedBomb" : "goals_task_crossBomb", {amount});
        if (!line.empty())
            out += "\n" + line;
    }
    return out;
}

// Double ink weighs two: three cells of single ink and two of double ink give 3 + 2 * 2 = 7.
int LevelsModel::getJellyNo(int level) const
{
    int n = 0;
    forEachCell(getLevel(level).get(), [&](const Serializer::LayoutCell& cell) {
        if (cell.jelly == Serializer::SINGLE_INK)
            n += 1;
        else if (cell.jelly == Serializer::DOUBLE_INK)
            n += 2;
    });
    return n;
}

int LevelsModel::getBossLettersNo(int level) const
{
    int n = 0;
    forEachCell(getLevel(level).get(), [&](const Serializer::LayoutCell& cell) {
        if (cell.type == Serializer::BOSS)
            ++n;
    });
    return n;
}

// The result is only as long as the highest accepted code needs, so check its size before
// indexing. Codes 2 and 5 give six entries; those at 0, 1, 3 and 4 are 0 because they were not
// asked for, whatever the layout holds.
std::vector<int> LevelsModel::getDefaultItemsNo(int level, const std::vector<int>& codes) const
{
    std::vector<int> counts;
    const auto l = getLevel(level);
    for (int code : codes) {
        // Cell codes are small; anything else names no cell.
        if (code < 0 || code > Serializer::DOUBLE_ICE)
            continue;
        if (counts.size() <= static_cast<size_t>(code))
            counts.resize(static_cast<size_t>(code) + 1, 0);
        // The reference is taken after the resize, which can move the storage. Starting from 0
        // makes a code listed twice be counted afresh instead of doubled.
        int& n = counts[static_cast<size_t>(code)];
        n = 0;
        forEachCell(l.get(), [&](const Serializer::LayoutCell& cell) {
            if (cell.type == code)
                ++n;
        });
    }
    return counts;
}

// Each lock whose levelNo is at or below the level must be open, which for index i means a last
// unlocked area above i + 1. With the first lock at level 16, level 15 ignores it, while level 16
// needs area 2 or higher.
bool LevelsModel::isAllowedLevel(int level) const
{
    if (!getLevel(level))
        return false;
    for (size_t i = 0; i < locks_.size(); ++i)
        if (level >= locks_[i]->levelNo && user_.lastUnlockedArea() <= static_cast<int>(i) + 1)
            return false;
    return true;
}

// Follows the locks while the user's areas hold 1, 2, 3 and so on without a gap, and returns the
// last one reached. With three or more locks, areas 1, 2 and 4 stop at the missing 3 and give the
// lock at index 1; without area 1 the result is null.
std::shared_ptr<LockVO> LevelsModel::getNextLock() const
{
    const auto& areas = user_.areas();
    std::shared_ptr<LockVO> passed;
    for (size_t i = 0; i < locks_.size(); ++i) {
        if (std::find(areas.begin(), areas.end(), static_cast<int>(i) + 1) == areas.end())
            break;
        passed = locks_[i];
    }
    return passed;
}

// The first match wins, since loadChests keeps chests with a repeated number.
std::shared_ptr<ChestVO> LevelsModel::getChest(int chestNo) const
{
    for (const auto& c : chests_)
        if (c->chestNo == chestNo)
            return c;
    return nullptr;
}

} // namespace game
