#include "game/model/LevelMode.h"

namespace game {

namespace {

struct ModeName {
    LevelMode mode;
    const char* name;
};

constexpr ModeName kModeNames[] = {
    {LevelMode::Score, "score"}, {LevelMode::Jelly, "jelly"}, {LevelMode::Time, "time"},
    {LevelMode::Collect, "collect"}, {LevelMode::Tasks, "tasks"}, {LevelMode::Items, "items"},
    {LevelMode::Words, "words"}, {LevelMode::Boss, "boss"},
};

} // namespace

const char* levelModeName(LevelMode mode)
{
    for (const auto& m : kModeNames)
        if (m.mode == mode)
            return m.name;
    return "";
}

LevelMode parseLevelMode(std::string_view text)
{
    for (const auto& m : kModeNames)
        if (text == m.name)
            return m.mode;
    return LevelMode::None;
}

} // namespace game
