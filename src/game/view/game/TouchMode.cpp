/*
 * Turns touch modes into their texts and back through one table, so both directions agree; a new
 * mode needs its row there.
 */
#include "game/view/game/TouchMode.h"

#include "core/utils/EnumNames.h"

namespace game {

namespace {

constexpr core::EnumName<TouchMode> kModeNames[] = {
    {TouchMode::Normal, "normal"},
    {TouchMode::Smash, "smash"},
    {TouchMode::Switch, "switch"},
};

} // namespace

const char* touchModeName(TouchMode mode) { return core::enumName(kModeNames, mode); }

std::optional<TouchMode> parseTouchMode(std::string_view text) { return core::parseEnum(kModeNames, text); }

} // namespace game
