#pragma once

#include "core/events/GenericEvent.h"
#include "platform/display/Point.h"

#include <memory>
#include <optional>

namespace game {

class TaskVO;

// What happens on the board while a level is played (sent by the board), and the game model's
// answers for the bars.
class ScoreEvent : public core::GenericEvent {
public:
    // Sent by the board.
    static constexpr const char* SCORE_THREE_GEMS = "threeGems";
    static constexpr const char* USE_LETTER = "useLetter";
    static constexpr const char* DESTROY_GEM = "destroyGem";
    static constexpr const char* REMOVE_JELLY = "removeJelly";
    static constexpr const char* COLLECTABLE_UPDATE = "collectableUpdate";
    static constexpr const char* WORD_STATUS = "wordStatus";
    static constexpr const char* WORD_SPELLED = "wordSpelled";
    static constexpr const char* BOMB_MADE = "bombMade";
    // Sent by the game model.
    static constexpr const char* SCORE_UPDATE = "scoreUpdate";
    static constexpr const char* TASKS_UPDATE = "tasksUpdate";
    static constexpr const char* MOVES_LEFT_CHANGE = "movesLeftChange";
    static constexpr const char* LOCKS_LEFT_CHANGE = "locksLeftChange";
    static constexpr const char* BOMBS_LEFT_CHANGE = "bombsLeftChange";
    static constexpr const char* BOSS_LEFT_CHANGE = "bossLeftChange";
    // Added up like SCORE_THREE_GEMS by the game model; nothing sends them.
    static constexpr const char* ROW_BOMB = "rowBomb";
    static constexpr const char* COLUMN_BOMB = "columnBomb";
    static constexpr const char* WRAPPED_BOMB = "wrappedBomb";
    static constexpr const char* COLOR_BOMB = "colorBomb";
    static constexpr const char* EXPLODED_GEMS = "explodedGems";
    static constexpr const char* CROSS_BOMB = "crossBomb";
    static constexpr const char* CROSS_LINE_BOMB = "crossLineBomb";

    explicit ScoreEvent(std::string type, const platform::Value& data = {}) : GenericEvent(std::move(type))
    {
        fill(data);
    }

    // A stage point as the plain object {x, y} that `pos` carries.
    static platform::Value point(double x, double y);
    // The stage point `pos` carries; none when it is not {x, y} of numbers.
    std::optional<platform::Point> stagePoint() const;

    platform::Value pos;          // {x, y} in stage coordinates, or null
    int32_t gemsNo = 0;           // ink layers removed at once
    int32_t score = 0;
    int32_t bonus = 0;            // the length bonus a traced word will earn on top of its letters
    int32_t collectable = 0;      // cell code of the collected thing: 20 ink, 22 quill
    core::OptString key;          // "row:column"
    core::OptString word;
    core::OptString char_;        // one letter; the key is "char"
    core::OptString bombType;
    platform::Value explodedBonuses; // list of tile types
    // A record cannot travel in a plain object, so the task is set directly.
    std::shared_ptr<TaskVO> task;

    const core::FieldTable& fieldTable() const override { return fields(); }
    static const core::FieldTable& fields();
};

} // namespace game
