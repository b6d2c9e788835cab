// Draws a bitmap font page with SDL2_ttf and writes it as PNG plus a BMFont XML description.
// Usage: font_maker <ttf> <page png> <description xml> <face name> <page texture name>
#include <SDL.h>
#include <SDL_ttf.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 32;
constexpr int kPage = 128;
// Besides going into the description, this sets the row step on the page: 39 + 2 puts rows at y =
// 0, 41 and 82.
constexpr int kLineHeight = 39;
constexpr int kBase = 33;
constexpr int kOutline = 2;
// Each character gets one entry, in this order, both on the page and in the XML. The space is
// listed for its advance alone.
const char kGlyphs[] = " +-0123456789";

// The page rectangle and offsets stay zero for the space, which has no pixels; xadvance is set for
// every glyph.
struct Glyph {
    char ch;
    int x = 0, y = 0, w = 0, h = 0, xoffset = 0, yoffset = 0, xadvance = 0;
};

// Copies src over dst at (x, y), blending by alpha.
void blit(std::vector<uint8_t>& page, SDL_Surface* src, int x, int y)
{
    // On a little-endian machine this format lays bytes out as R, G, B, A, matching the page and
    // the PNG writer. The converted copy belongs to this function and is freed at its end.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ABGR8888, 0);
    for (int row = 0; row < s->h; ++row) {
        // Rows are stepped by pitch because a surface row may be longer than its visible pixels.
        const uint8_t* in = static_cast<const uint8_t*>(s->pixels) + row * s->pitch;
        for (int col = 0; col < s->w; ++col) {
            int px = x + col, py = y + row;
            if (px < 0 || py < 0 || px >= kPage || py >= kPage) continue;
            uint8_t* o = &page[(static_cast<size_t>(py) * kPage + px) * 4];
            const uint8_t* i = in + col * 4;
            float a = i[3] / 255.0f, oa = o[3] / 255.0f;
            // This is "over" blending with colours not premultiplied, hence the division by ra.
            // White with alpha 128 over an opaque red value of 70 gives about 128 + 34.9, stored
            // as 162. Where both alphas are 0 the colour is set to 0 to avoid dividing by zero.
            float ra = a + oa * (1 - a);
            for (int c = 0; c < 3; ++c)
                o[c] = ra > 0 ? static_cast<uint8_t>((i[c] * a + o[c] * oa * (1 - a)) / ra) : 0;
            o[3] = static_cast<uint8_t>(ra * 255);
        }
    }
    SDL_FreeSurface(s);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::cerr << "usage: font_maker <ttf> <page png> <description xml> <face name> <page texture name>\n";
        return 2;
    }
    if (TTF_Init() != 0) {
        std::cerr << "error: " << TTF_GetError() << "\n";
        return 1;
    }
    TTF_Font* fill = TTF_OpenFont(argv[1], kSize);
    // The outline is a setting of the whole font object, so a second handle keeps the fill font
    // and its metrics free of it.
    TTF_Font* outline = TTF_OpenFont(argv[1], kSize);
    if (!fill || !outline) {
        std::cerr << "error: " << argv[1] << ": " << TTF_GetError() << "\n";
        return 1;
    }
    TTF_SetFontOutline(outline, kOutline);
    std::vector<uint8_t> page(static_cast<size_t>(kPage) * kPage * 4, 0);
    std::vector<Glyph> glyphs;
    int x = 0, y = 0;
    // White glyphs take the text colour as a tint; the dark rim stays dark under any tint.
    const SDL_Color fillColour{255, 255, 255, 255}, rimColour{70, 36, 12, 255};
    for (const char* p = kGlyphs; *p; ++p) {
        Glyph g{*p};
        int minx, maxx, miny, maxy, advance;
        // Only the advance is used. It comes from the fill font, so the rim does not widen the
        // spacing of the text.
        TTF_GlyphMetrics(fill, static_cast<Uint16>(*p), &minx, &maxx, &miny, &maxy, &advance);
        g.xadvance = advance;
        if (*p != ' ') {
            char s[2] = {*p, 0};
            SDL_Surface* back = TTF_RenderText_Blended(outline, s, rimColour);
            SDL_Surface* front = TTF_RenderText_Blended(fill, s, fillColour);
            if (!back || !front) {
                std::cerr << "error: cannot draw '" << *p << "'\n";
                return 1;
            }
            // A glyph that would cross the right edge starts a new row instead; this must come
            // before the height check, which tests the new y.
            if (x + back->w > kPage) {
                x = 0;
                y += kLineHeight + 2;
            }
            if (y + back->h > kPage) {
                std::cerr << "error: glyphs do not fit a " << kPage << " page\n";
                return 1;
            }
            blit(page, back, x, y);
            // The rim goes down first and the fill on top. The outlined picture is 2 pixels larger
            // on each side, so the fill is shifted by that much to sit in its middle.
            blit(page, front, x + kOutline, y + kOutline);
            g.x = x;
            g.y = y;
            g.w = back->w;
            g.h = std::min(back->h, kPage - y);
            // Moving the picture 2 pixels left puts the fill, not the rim, at the pen position.
            g.xoffset = -kOutline;
            g.yoffset = 0;
            x += back->w + 1;
            SDL_FreeSurface(back);
            SDL_FreeSurface(front);
        }
        glyphs.push_back(g);
    }
    if (!stbi_write_png(argv[2], kPage, kPage, 4, page.data(), kPage * 4)) {
        std::cerr << "error: cannot write " << argv[2] << "\n";
        return 1;
    }
    std::ofstream out(argv[3]);
    out << "<?xml version=\"1.0\"?>\n<font>\n"
        << "  <info face=\"" << argv[4] << "\" size=\"" << kSize << "\" bold=\"1\" italic=\"0\" unicode=\"1\" outline=\"" << kOutline << "\"/>\n"
        << "  <common lineHeight=\"" << kLineHeight << "\" base=\"" << kBase << "\" scaleW=\"" << kPage << "\" scaleH=\"" << kPage
        << "\" pages=\"1\" packed=\"0\"/>\n"
        << "  <pages>\n    <page id=\"0\" file=\"" << argv[5] << "\"/>\n  </pages>\n"
        << "  <chars count=\"" << glyphs.size() << "\">\n";
    // The id is the character code, so the space is 32 and '0' is 48.
    for (auto& g : glyphs)
        out << "    <char id=\"" << static_cast<int>(g.ch) << "\" x=\"" << g.x << "\" y=\"" << g.y << "\" width=\"" << g.w
            << "\" height=\"" << g.h << "\" xoffset=\"" << g.xoffset << "\" yoffset=\"" << g.yoffset << "\" xadvance=\""
            << g.xadvance << "\" page=\"0\" chnl=\"15\"/>\n";
    out << "  </chars>\n</font>\n";
    // Fonts have to be closed while SDL2_ttf is still initialised, so TTF_Quit comes last.
    TTF_CloseFont(fill);
    TTF_CloseFont(outline);
    TTF_Quit();
    return out ? 0 : 1;
}
