#pragma once

#include "game/model/vos/ChestVO.h"
#include "game/model/vos/LevelVO.h"
#include "game/model/vos/LockVO.h"
#include "platform/value/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

class UserModel;

// The level table: every level record, the zone locks and the chests of the map, read once from
// the game data. Rows of the wrong shape are skipped with a log line.
class LevelsModel {
public:
    // The biggest board a layout may describe.
    static constexpr size_t MAX_LAYOUT_SIZE = 9;

    // Turns a text key and its arguments into the current language's text.
    using TextLookup = std::function<std::string(const std::string& key, const std::vector<std::string>& args)>;

    using Logger = std::function<void(const std::string& line)>;

    explicit LevelsModel(const UserModel& user);

    // Where the map put the player's marker, kept for the run across the map's rebuilds: the
    // player's next level at the last refresh that changed it, and the level carrying the marker.
    struct MapMarks {
        int maxLevelNo = 0;
        int currentLevelNo = 0;
    };
    MapMarks& mapMarks() { return mapMarks_; }

    void setTextLookup(TextLookup lookup) { lookup_ = std::move(lookup); }
    // Where the lines about skipped rows go (LogUtil::debugLine by default).
    void setLogger(Logger logger) { logger_ = std::move(logger); }

    // Each fills its table from the rows of its section, replacing what an earlier call read.
    void loadLevels(const platform::Value& rows);
    void loadLocks(const platform::Value& rows);
    void loadChests(const platform::Value& rows);

    // None when the table has no such level.
    std::shared_ptr<LevelVO> getLevel(int level) const;
    const std::map<int, std::shared_ptr<LevelVO>>& levels() const { return levels_; }
    const std::vector<std::shared_ptr<LockVO>>& locks() const { return locks_; }
    const std::vector<std::shared_ptr<ChestVO>>& chests() const { return chests_; }

    // The queries below answer an empty text or 0 for a level the table lacks.
    LevelMode getMode(int level) const;
    std::string getModeTexture(int level) const;
    // The score that star 1, 2 or 3 needs on the level.
    int getLevelThreshold(int star, int level, int unusedScore = 0) const;
    // The goal text of the level's mode; a score or time level names `scoreGoal` (the pass mark,
    // its one-star score, when none is given).
    std::string getGoalDescription(int level, std::optional<int> scoreGoal = std::nullopt) const;
    int getJellyNo(int level) const;
    int getBossLettersNo(int level) const;
    // Indexed by cell code: how many layout cells have each code asked for.
    std::vector<int> getDefaultItemsNo(int level, const std::vector<int>& codes) const;

    bool isAllowedLevel(int level) const;
    std::shared_ptr<LockVO> getNextLock() const;
    std::shared_ptr<ChestVO> getChest(int chestNo) const;

private:
    MapMarks mapMarks_;
    const UserModel& user_;
    TextLookup lookup_;
    Logger logger_;
    std::map<int, std::shared_ptr<LevelVO>> levels_;
    std::vector<std::shared_ptr<LockVO>> locks_;
    std::vector<std::shared_ptr<ChestVO>> chests_;

    std::shared_ptr<LevelVO> readLevel(const platform::Value& row, size_t index) const;
    std::string text(const std::string& key, const std::vector<std::string>& args) const;
    std::string tasksDescription(const LevelVO& l) const;
    void log(const std::string& line) const;
    void skip(const char* section, size_t index, const std::string& why) const;
    bool isSection(const char* section, const platform::Value& rows) const;
};

} // namespace game
