#pragma once

#include "platform/value/Value.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace devserver {

// CONFIG numbers of the game data file the server hands out, so awards match what the game shows.
// The file's CONFIG section is read and inflated once and kept while the file's modification time
// and size stay the same; a file replaced while the server runs is read again.
class GameConfig {
public:
    explicit GameConfig(std::string gameDataFile) : file_(std::move(gameDataFile)) {}

    // The number under key in the file's CONFIG section; fallback when the file, the section or
    // the key is missing or not a number.
    double number(const std::string& key, double fallback) const;
    // The whole numbers of the list under key; fallback when it is missing or not a list.
    std::vector<int> numbers(const std::string& key, std::vector<int> fallback) const;

    // How many times the file was read and decoded.
    int reads() const;

private:
    platform::Value configValue(const std::string& key) const;

    std::string file_;
    mutable std::mutex mutex_;
    mutable bool cached_ = false;
    mutable std::filesystem::file_time_type time_{};
    mutable std::uintmax_t size_ = 0;
    mutable platform::Value config_;
    mutable int reads_ = 0;
};

} // namespace devserver
