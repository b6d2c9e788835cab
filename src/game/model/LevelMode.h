#pragma once

#include <string>
#include <string_view>

namespace game {

// What a level asks of the player. The game data and the server spell it as text ("score",
// "jelly", ...); inside the game it is this type. A text of no known mode reads as None.
enum class LevelMode { None, Score, Jelly, Time, Collect, Tasks, Items, Words, Boss };

// The text form, "" for None.
const char* levelModeName(LevelMode mode);
LevelMode parseLevelMode(std::string_view text);

} // namespace game
