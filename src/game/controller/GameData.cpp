#include "game/controller/GameData.h"

#include "platform/value/Amf3.h"
#include "platform/value/Zlib.h"

namespace game {

std::optional<GameData> GameData::decode(const platform::Bytes& bytes)
{
    if (bytes.empty() || bytes.size() > kMaxFileBytes)
        return std::nullopt;
    try {
        const platform::Bytes raw = platform::zlibInflate(bytes.data(), bytes.size(), kMaxInflatedBytes);
        platform::Value v = platform::decodeAmf3(raw.data(), raw.size());
        if (!v.isObject())
            return std::nullopt;
        return GameData{v};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

platform::Value GameData::copyOf(const platform::Value& data)
{
    try {
        const platform::Bytes b = platform::encodeAmf3(data);
        return platform::decodeAmf3(b.data(), b.size());
    } catch (const std::exception&) {
        return data.clone();
    }
}

} // namespace game
