#pragma once

#include "platform/value/Value.h"

#include <cstddef>
#include <optional>

namespace game {

// The game data file: one AMF3 object, zlib-compressed, with its sections at the top level.
struct GameData {
    // Inflated size above which a file is refused rather than decoded.
    static constexpr size_t kMaxInflatedBytes = size_t(64) << 20;
    // Compressed size above which a download is refused.
    static constexpr size_t kMaxFileBytes = size_t(32) << 20;
    // Values the file may decode into (a container counts four); the packaged file makes ~11k.
    static constexpr size_t kMaxValues = 1'000'000;

    platform::Value sections;

    // Nothing when the bytes are oversized, corrupt, or not an object of the sections below.
    static std::optional<GameData> decode(const platform::Bytes& bytes);
    // Every section the game reads is present with its kind (object or list): a file that decodes
    // but lacks them would start a game without texts, layout or levels.
    static bool hasShape(const platform::Value& sections);
    // A deep copy, so no reader can alter the stored object (made in the start-up's busiest
    // frame: copied directly, not through the wire format).
    static platform::Value copyOf(const platform::Value& data);
    platform::Value get(const char* section) const { return sections.get(section); }
};

} // namespace game
