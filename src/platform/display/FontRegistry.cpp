#include "platform/display/FontRegistry.h"

#include "platform/display/TtfFont.h"

#include <map>

namespace platform {

namespace {
struct Registry {
    std::map<std::string, std::shared_ptr<Font>> fonts;
    std::string firstTtf;
};
Registry& reg()
{
    // Built on the first call, so registering from another file's static initialiser finds it
    // ready.
    static Registry r;
    return r;
}
} // namespace

void FontRegistry::registerTtf(const std::string& name, const std::string& path, const std::string& boldPath)
{
    // The font is built before the table is touched, so a throw here leaves the registry as it
    // was.
    auto f = std::make_shared<TtfFont>(path, boldPath);
    reg().fonts[name] = f;
    if (reg().firstTtf.empty())
        reg().firstTtf = name;
}

void FontRegistry::registerBitmapFont(const std::string& name, std::shared_ptr<BitmapFont> font) { reg().fonts[name] = std::move(font); }

bool FontRegistry::isBitmapFont(const std::string& name)
{
    auto it = reg().fonts.find(name);
    return it != reg().fonts.end() && it->second->isBitmap();
}

bool FontRegistry::has(const std::string& name) { return reg().fonts.count(name) > 0; }

// The caller gets a borrowed pointer: it is good only while the table or another shared_ptr still
// holds the font, so unregistering or replacing the name can end it.
Font* FontRegistry::get(const std::string& name)
{
    auto it = reg().fonts.find(name);
    if (it != reg().fonts.end())
        return it->second.get();
    if (!reg().firstTtf.empty()) {
        auto f = reg().fonts.find(reg().firstTtf);
        if (f != reg().fonts.end())
            return f->second.get();
    }
    return nullptr;
}

std::shared_ptr<BitmapFont> FontRegistry::getBitmapFont(const std::string& name)
{
    auto it = reg().fonts.find(name);
    if (it == reg().fonts.end() || !it->second->isBitmap())
        return nullptr;
    // This cast makes no check at run time; the isBitmap test above is what justifies it.
    return std::static_pointer_cast<BitmapFont>(it->second);
}

void FontRegistry::unregister(const std::string& name)
{
    reg().fonts.erase(name);
    if (reg().firstTtf == name) {
        reg().firstTtf.clear();
        // The map is sorted by name, so the successor is the first remaining outline face in name
        // order, not the earliest registered.
        for (auto& [n, f] : reg().fonts)
            if (!f->isBitmap()) {
                reg().firstTtf = n;
                break;
            }
    }
}

void FontRegistry::clear()
{
    reg().fonts.clear();
    reg().firstTtf.clear();
}

} // namespace platform
