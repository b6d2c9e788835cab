/*
 * Measures and rasterizes single lines of UTF-8 text with SDL_ttf. Measuring and drawing both get
 * their font from face(), which opens a handle the first time a pixel size and weight are
 * requested and keeps it in faces_ until destruction. The handles are shared between calls, so a
 * style or kerning set on one stays in force: kerning is set before each use, and lineCoverage
 * puts the style back.
 */
#include "platform/display/TtfFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <stdexcept>

namespace platform {

namespace {
void ensureTtf()
{
    if (!TTF_WasInit() && TTF_Init() != 0)
        throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
}
} // namespace

TtfFont::TtfFont(std::string path, std::string boldPath) : path_(std::move(path)), boldPath_(std::move(boldPath))
{
    ensureTtf();
    TTF_Font* f = TTF_OpenFont(path_.c_str(), 12);
    if (!f)
        throw std::runtime_error("cannot open font " + path_ + ": " + TTF_GetError());
    // The handle that proves the file readable also becomes the cached face for 12 pixels, regular
    // weight.
    faces_[{12, false}] = f;
}

TtfFont::~TtfFont()
{
    if (TTF_WasInit())
        for (auto& [k, f] : faces_)
            TTF_CloseFont(f);
}

TTF_Font* TtfFont::face(float size, bool bold)
{
    // 12.4 rounds to 12 and 12.5 to 13, so near sizes share a handle; 0.3 rounds to 0 and is
    // raised to 1.
    int px = std::max(1, static_cast<int>(std::lround(size)));
    bool boldFile = bold && !boldPath_.empty();
    // Keyed by the requested weight, not by the file: a regular file with synthetic bold gets its
    // own handle, and the plain one stays plain.
    auto key = std::make_pair(px, bold);
    auto it = faces_.find(key);
    if (it != faces_.end())
        return it->second;
    TTF_Font* f = TTF_OpenFont((boldFile ? boldPath_ : path_).c_str(), px);
    if (!f)
        f = TTF_OpenFont(path_.c_str(), px);
    if (f && bold && !boldFile)
        TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    // A failed open is stored as null, so later calls do not try the file again.
    faces_[key] = f;
    return f;
}

float TtfFont::lineHeight(float size, bool bold)
{
    TTF_Font* f = face(size, bold);
    return f ? static_cast<float>(TTF_FontLineSkip(f)) : size * 1.2f;
}

float TtfFont::measure(std::string_view utf8, float size, bool bold, bool kerning)
{
    TTF_Font* f = face(size, bold);
    if (!f || utf8.empty())
        return 0;
    TTF_SetFontKerning(f, kerning ? 1 : 0);
    // SDL_ttf needs a terminating zero, which a string_view need not have.
    std::string s(utf8);
    int w = 0, h = 0;
    TTF_SizeUTF8(f, s.c_str(), &w, &h);
    return static_cast<float>(w);
}

LineCoverage TtfFont::lineCoverage(std::string_view utf8, float size, bool bold, bool italic, bool underline,
                                   bool kerning)
{
    LineCoverage out;
    TTF_Font* f = face(size, bold);
    if (!f || utf8.empty())
        return out;
    int style = (bold && boldPath_.empty() ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0) |
                (underline ? TTF_STYLE_UNDERLINE : 0);
    TTF_SetFontStyle(f, style);
    TTF_SetFontKerning(f, kerning ? 1 : 0);
    std::string s(utf8);
    SDL_Surface* raw = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
    // Without this, a later measure() on the same handle would include the italic style.
    TTF_SetFontStyle(f, bold && boldPath_.empty() ? TTF_STYLE_BOLD : 0);
    if (!raw)
        return out;
    SDL_Surface* surf = raw;
    if (raw->format->format != SDL_PIXELFORMAT_ARGB8888) {
        surf = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        if (!surf)
            return out;
    }
    SDL_LockSurface(surf);
    out.width = surf->w;
    out.height = surf->h;
    out.alpha.resize(static_cast<size_t>(surf->w) * surf->h);
    for (int row = 0; row < surf->h; ++row) {
        // Rows are stepped by pitch, in bytes, because a surface may pad them beyond width times
        // four.
        auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surf->pixels) + row * surf->pitch);
        uint8_t* dst = out.alpha.data() + static_cast<size_t>(row) * surf->w;
        for (int col = 0; col < surf->w; ++col)
            dst[col] = static_cast<uint8_t>(src[col] >> 24);
    }
    SDL_UnlockSurface(surf);
    SDL_FreeSurface(surf);
    return out;
}

} // namespace platform
