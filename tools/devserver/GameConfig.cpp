/*
 * Answers lookups in the game data file from a decoded copy kept in memory. configValue() and
 * hasLevel() take mutex_ and call refresh(), which compares the file's time and size with those of
 * the last read and decodes again when either differs. number() and numbers() must not lock
 * themselves: they go through configValue(), and the mutex is not recursive.
 */
#include "devserver/GameConfig.h"

#include "platform/value/Amf3.h"
#include "platform/value/Zlib.h"

#include <fstream>
#include <iterator>

namespace devserver {

namespace {

constexpr size_t kMaxFileBytes = 64u << 20;
constexpr size_t kMaxInflatedBytes = 256u << 20;

// The whole decoded file, or undefined when it cannot be read.
platform::Value readGameData(const std::string& gameDataFile)
{
    std::ifstream in(gameDataFile, std::ios::binary);
    if (!in)
        return {};
    const platform::Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.empty() || bytes.size() > kMaxFileBytes)
        return {};
    try {
        // The inflated size has a limit of its own, since a small file can expand to far more than
        // its packed size.
        const platform::Bytes raw = platform::zlibInflate(bytes.data(), bytes.size(), kMaxInflatedBytes);
        return platform::decodeAmf3(raw.data(), raw.size());
    } catch (const std::exception&) {
        return {};
    }
}

// The level numbers of the LEVELS rows (each row starts with its number); nothing without a list.
std::optional<std::set<int>> levelNumbers(const platform::Value& rows)
{
    if (!rows.isArray())
        return std::nullopt;
    std::set<int> numbers;
    for (size_t i = 0; i < rows.length(); ++i) {
        const platform::Value n = rows.get(i).isArray() ? rows.get(i).get(size_t(0)) : platform::Value();
        // The range is tested before the cast, which is undefined for a double that int cannot
        // hold. 12 passes; 0, 12.5 and NaN do not.
        if (n.isNumber() && n.toNumber() >= 1 && n.toNumber() <= 1e6 && n.toNumber() == static_cast<int>(n.toNumber()))
            numbers.insert(static_cast<int>(n.toNumber()));
    }
    return numbers;
}

} // namespace

void GameConfig::refresh() const
{
    std::error_code timeError, sizeError;
    const auto time = std::filesystem::last_write_time(file_, timeError);
    const auto size = std::filesystem::file_size(file_, sizeError);
    if (file_.empty() || timeError || sizeError) {
        // Gone: nothing kept, so the file is read again once it is back.
        cached_ = false;
        config_ = {};
        levels_.reset();
        return;
    }
    // The outcome is kept even when decoding failed, so a broken file is not decoded again until
    // its time or size changes.
    if (!cached_ || time != time_ || size != size_) {
        const platform::Value data = readGameData(file_);
        config_ = data.get("CONFIG");
        levels_ = levelNumbers(data.get("LEVELS"));
        ++reads_;
        cached_ = true;
        time_ = time;
        size_ = size;
    }
}

platform::Value GameConfig::configValue(const std::string& key) const
{
    if (file_.empty())
        return {};
    std::lock_guard<std::mutex> lock(mutex_);
    refresh();
    return config_.get(key);
}

std::optional<bool> GameConfig::hasLevel(int number) const
{
    if (file_.empty())
        return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    refresh();
    // An unknown list is told apart from a list without the number, so the caller can ask another
    // source.
    if (!levels_)
        return std::nullopt;
    return levels_->count(number) > 0;
}

int GameConfig::reads() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return reads_;
}

double GameConfig::number(const std::string& key, double fallback) const
{
    const platform::Value v = configValue(key);
    return v.isNumber() ? v.toNumber() : fallback;
}

std::vector<int> GameConfig::numbers(const std::string& key, std::vector<int> fallback) const
{
    const platform::Value v = configValue(key);
    if (!v.isArray())
        return fallback;
    std::vector<int> out;
    // Takes at most 16 entries. One that is no number becomes 0, so the others keep their places:
    // 10, "x", 25 gives 10, 0, 25.
    for (size_t i = 0; i < v.length() && i < 16; ++i)
        out.push_back(v.get(i).isNumber() ? v.get(i).toInt32() : 0);
    return out;
}

} // namespace devserver
