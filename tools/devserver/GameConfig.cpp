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

double GameConfig::number(const std::string& gameDataFile, const std::string& key, double fallback)
{
    if (gameDataFile.empty())
        return fallback;
    std::ifstream in(gameDataFile, std::ios::binary);
    if (!in)
        return fallback;
    const platform::Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.empty() || bytes.size() > kMaxFileBytes)
        return fallback;
    try {
        const platform::Bytes raw = platform::zlibInflate(bytes.data(), bytes.size(), kMaxInflatedBytes);
        const platform::Value v = platform::decodeAmf3(raw.data(), raw.size()).get("CONFIG").get(key);
        return v.isNumber() ? v.toNumber() : fallback;
    } catch (const std::exception&) {
        return fallback;
    }
}

} // namespace devserver
