#pragma once

#include <string>
#include <vector>

namespace devserver {

// CONFIG numbers of the game data file the server hands out, so awards match what the game shows.
class GameConfig {
public:
    // The number under key in the file's CONFIG section; fallback when the file, the section or
    // the key is missing or not a number.
    static double number(const std::string& gameDataFile, const std::string& key, double fallback);
    // The whole numbers of the list under key; fallback when it is missing or not a list.
    static std::vector<int> numbers(const std::string& gameDataFile, const std::string& key, std::vector<int> fallback);
};

} // namespace devserver
