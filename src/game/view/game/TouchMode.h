#pragma once

#include <optional>
#include <string_view>

namespace game {

// What a touch on the board does: trace a word, smash the tile touched (the hammer), or swap two
// tiles. The boosters that set the other two are named by the same texts ("smash", "switch").
enum class TouchMode { Normal, Smash, Switch };

const char* touchModeName(TouchMode mode);
// The mode of that text, none for a text that names no mode.
std::optional<TouchMode> parseTouchMode(std::string_view text);

} // namespace game
