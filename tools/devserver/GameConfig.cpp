#include "devserver/GameConfig.h"

#include "platform/value/Amf3.h"
#include "platform/value/Zlib.h"

#include <fstream>
#include <iterator>

namespace devserver {

namespace {

constexpr size_t kMaxFileBytes = 64u << 20;
constexpr size_t kMaxInflatedBytes = 256u << 20;

} // namespace

namespace {

// The CONFIG value under key, or undefined when the file cannot be read.
platform::Value configValue(const std::string& gameDataFile, const std::string& key)
{
    if (gameDataFile.empty())
        return {};
    std::ifstream in(gameDataFile, std::ios::binary);
    if (!in)
        return {};
    const platform::Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.empty() || bytes.size() > kMaxFileBytes)
        return {};
    try {
        const platform::Bytes raw = platform::zlibInflate(bytes.data(), bytes.size(), kMaxInflatedBytes);
        return platform::decodeAmf3(raw.data(), raw.size()).get("CONFIG").get(key);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

double GameConfig::number(const std::string& gameDataFile, const std::string& key, double fallback)
{
    const platform::Value v = configValue(gameDataFile, key);
    return v.isNumber() ? v.toNumber() : fallback;
}

std::vector<int> GameConfig::numbers(const std::string& gameDataFile, const std::string& key, std::vector<int> fallback)
{
    const platform::Value v = configValue(gameDataFile, key);
    if (!v.isArray())
        return fallback;
    std::vector<int> out;
    for (size_t i = 0; i < v.length() && i < 16; ++i)
        out.push_back(v.get(i).isNumber() ? v.get(i).toInt32() : 0);
    return out;
}

} // namespace devserver
