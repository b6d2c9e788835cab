/*
 * Turns a packed data file into a value tree: inflate, decode as AMF3, then check that the
 * expected sections have the right kind. Size is limited at each stage, and a failure at any of
 * them gives an empty result instead of an exception.
 */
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
        platform::Value v = platform::decodeAmf3(raw.data(), raw.size(), kMaxValues);
        if (!hasShape(v))
            return std::nullopt;
        return GameData{v};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool GameData::hasShape(const platform::Value& sections)
{
    // True asks for an object, false for an array: LAYOUT must be an object and LEVELS an array.
    // One section of the wrong kind rejects the whole file.
    static constexpr std::pair<const char*, bool> kSections[] = {
        {"LOCALES", false}, {"ANIMATIONS", false}, {"LAYOUT", true},  {"CONFIG", true},
        {"LEVELS", false},  {"LOCKS", false},      {"CHESTS", false}, {"HELPERS", false},
        {"TUTORIALS", false}, {"DAILY_BONUS", true}, {"SOUNDS", true}, {"ALPHABETS", true},
        {"SELECTED_LETTERS", true},
    };
    if (!sections.isObject())
        return false;
    for (const auto& [name, isObject] : kSections) {
        const platform::Value s = sections.get(name);
        if (isObject ? !s.isObject() : !s.isArray())
            return false;
    }
    return true;
}

platform::Value GameData::copyOf(const platform::Value& data) { return data.clone(); }

} // namespace game
