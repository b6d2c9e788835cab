#include "devserver/GameConfig.h"

#include "platform/value/Amf3.h"
#include "platform/value/Zlib.h"

#include <fstream>
#include <iterator>

namespace devserver {

namespace {

constexpr size_t kMaxFileBytes = 64u << 20;
constexpr size_t kMaxInflatedBytes = 256u << 20;

// The file's CONFIG section, or undefined when the file cannot be read.
platform::Value readConfig(const std::string& gameDataFile)
{
    std::ifstream in(gameDataFile, std::ios::binary);
    if (!in)
        return {};
    const platform::Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.empty() || bytes.size() > kMaxFileBytes)
        return {};
    try {
        const platform::Bytes raw = platform::zlibInflate(bytes.data(), bytes.size(), kMaxInflatedBytes);
        return platform::decodeAmf3(raw.data(), raw.size()).get("CONFIG");
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

platform::Value GameConfig::configValue(const std::string& key) const
{
    if (file_.empty())
        return {};
    std::error_code timeError, sizeError;
    const auto time = std::filesystem::last_write_time(file_, timeError);
    const auto size = std::filesystem::file_size(file_, sizeError);
    std::lock_guard<std::mutex> lock(mutex_);
    if (timeError || sizeError) {
        // Gone: nothing kept, so the file is read again once it is back.
        cached_ = false;
        config_ = {};
        return {};
    }
    if (!cached_ || time != time_ || size != size_) {
        config_ = readConfig(file_);
        ++reads_;
        cached_ = true;
        time_ = time;
        size_ = size;
    }
    return config_.get(key);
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
    for (size_t i = 0; i < v.length() && i < 16; ++i)
        out.push_back(v.get(i).isNumber() ? v.get(i).toInt32() : 0);
    return out;
}

} // namespace devserver
