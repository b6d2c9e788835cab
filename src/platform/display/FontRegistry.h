#pragma once

#include "platform/display/BitmapFont.h"

#include <memory>
#include <string>

namespace platform {

// Fonts by name for text fields: outline faces and bitmap fonts. A name nobody registered
// falls back to the first outline face; with none at all, text is measured by estimate.
class FontRegistry {
public:
    // Throws when the file cannot be read.
    static void registerTtf(const std::string& name, const std::string& path, const std::string& boldPath = "");
    static void registerBitmapFont(const std::string& name, std::shared_ptr<BitmapFont> font);
    static bool isBitmapFont(const std::string& name);
    static bool has(const std::string& name);
    // Null when nothing can stand in.
    static Font* get(const std::string& name);
    static std::shared_ptr<BitmapFont> getBitmapFont(const std::string& name);
    static void unregister(const std::string& name);
    static void clear();
};

} // namespace platform
