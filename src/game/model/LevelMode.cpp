/*
 * Converts between level modes and their texts through one table, so both directions agree. None
 * has no row there, and a text that matches no row reads back as None.
 */
#include "game/model/LevelMode.h"

#include "core/utils/EnumNames.h"

namespace game {

namespace {

constexpr core::EnumName<LevelMode> kModeNames[] = {
    {LevelMode::Score, "score"}, {LevelMode::Jelly, "jelly"}, {LevelMode::Time, "time"},
    {LevelMode::Collect, "collect"}, {LevelMode::Tasks, "tasks"}, {LevelMode::Items, "items"},
    {LevelMode::Words, "words"}, {LevelMode::Boss, "boss"},
};

} // namespace

const char* levelModeName(LevelMode mode) { return core::enumName(kModeNames, mode); }

LevelMode parseLevelMode(std::string_view text)
{
    return core::parseEnum(kModeNames, text).value_or(LevelMode::None);
}

} // namespace game
