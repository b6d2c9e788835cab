#pragma once

#include "platform/value/Value.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace devserver {

// CONFIG numbers and level numbers of the game data file the server hands out, so awards match
// what the game shows and pay only for levels it has. The file is read and inflated once and kept
// while its modification time and size stay the same; a file replaced while the server runs is
// read again.
class GameConfig {
public:
    explicit GameConfig(std::string gameDataFile) : file_(std::move(gameDataFile)) {}

    // The number under key in the file's CONFIG section; fallback when the file, the section or
    // the key is missing or not a number.
    double number(const std::string& key, double fallback) const;
    // The whole numbers of the list under key; fallback when it is missing or not a list.
    std::vector<int> numbers(const std::string& key, std::vector<int> fallback) const;

    // Whether the file's LEVELS section has a level of that number; nothing when the file or its
    // LEVELS section cannot be read.
    std::optional<bool> hasLevel(int number) const;

    // How many times the file was read and decoded.
    int reads() const;

private:
    // Reads the file again when it changed; call with mutex_ held.
    void refresh() const;
    platform::Value configValue(const std::string& key) const;

    std::string file_;
    mutable std::mutex mutex_;
    mutable bool cached_ = false;
    mutable std::filesystem::file_time_type time_{};
    mutable std::uintmax_t size_ = 0;
    mutable platform::Value config_;
    mutable std::optional<std::set<int>> levels_;
    mutable int reads_ = 0;
};

} // namespace devserver
