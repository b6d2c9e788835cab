/*
 * Breaks text into lines inside a box, places them, and draws them either as tinted glyph quads or
 * as one cached picture. Setters store values and raise flags where needed: layoutDirty_ when line
 * breaks or positions may change, pictureDirty_ alone when just the pixels do. The work waits
 * until a size query or render() calls layout(), which returns at once while its flag is down and
 * marks the picture stale after a fresh run. render() then remakes a stale picture once it is in
 * view. The lines, the used font size and an auto-sized box are current only after layout().
 */
#include "platform/display/TextField.h"

#include "platform/display/BitmapFont.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/Painter.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// With no face at all, text is sized by rule of thumb so layouts still work headless.
constexpr float estimateAdvance = 0.55f;
// Both factors multiply the font size: at size 20 a character counts as 11 wide and a line as 24
// high.
constexpr float estimateLine = 1.2f;
// Auto-scaling stops here even if the text still overflows, and a text set at or below this size
// is not scaled at all.
constexpr float minAutoScaleSize = 4;
constexpr int maxPictureSide = 4096;
} // namespace

TextField::TextField(float width, float height, std::string text, std::string font, float size, uint32_t color, bool bold)
    : text_(std::move(text)), font_(std::move(font)), size_(size), color_(color & 0xFFFFFF), bold_(bold), boxW_(width),
      boxH_(height)
{
}

// An unchanged text keeps its layout and picture, so setting the same text again costs just a
// comparison.
void TextField::setText(std::string t)
{
    if (t != text_) {
        text_ = std::move(t);
        invalidate();
    }
}
void TextField::setFontName(std::string f)
{
    if (f != font_) {
        font_ = std::move(f);
        invalidate();
    }
}
void TextField::setFontSize(float s)
{
    if (s != size_) {
        size_ = s;
        invalidate();
    }
}
// Colour moves no line, so the layout stays. Without filters the picture stays too, because
// render() tints its white pixels with color_.
void TextField::setColor(uint32_t rgb)
{
    rgb &= 0xFFFFFF;
    if (rgb != color_) {
        color_ = rgb;
        if (!filters_.empty())
            pictureDirty_ = true; // baked in with the effects
    }
}
void TextField::setBold(bool b) { if (b != bold_) { bold_ = b; invalidate(); } }
// measure() takes no account of italic or underline, so they cannot move a line break and the
// layout is kept; bold and kerning do change widths.
void TextField::setItalic(bool b) { if (b != italic_) { italic_ = b; pictureDirty_ = true; } }
void TextField::setUnderline(bool b) { if (b != underline_) { underline_ = b; pictureDirty_ = true; } }
void TextField::setKerning(bool k) { if (k != kerning_) { kerning_ = k; invalidate(); } }
void TextField::setHAlign(HAlign a) { if (a != hAlign_) { hAlign_ = a; invalidate(); } }
void TextField::setVAlign(VAlign a) { if (a != vAlign_) { vAlign_ = a; invalidate(); } }
void TextField::setWordWrap(bool w) { if (w != wrap_) { wrap_ = w; invalidate(); } }
void TextField::setAutoScale(bool a) { if (a != autoScale_) { autoScale_ = a; invalidate(); } }
// A box that layout() has grown keeps its grown size when this goes back to None.
void TextField::setAutoSize(AutoSize a) { if (a != autoSize_) { autoSize_ = a; invalidate(); } }
void TextField::setBorder(bool b) { border_ = b; }
void TextField::setFilters(std::vector<TextFilter> f)
{
    if (f != filters_) {
        filters_ = std::move(f);
        pictureDirty_ = true;
    }
}

void TextField::setHAlign(const std::string& name)
{
    if (name == "left")
        setHAlign(HAlign::Left);
    else if (name == "center")
        setHAlign(HAlign::Center);
    else if (name == "right")
        setHAlign(HAlign::Right);
}

void TextField::setVAlign(const std::string& name)
{
    if (name == "top")
        setVAlign(VAlign::Top);
    else if (name == "center")
        setVAlign(VAlign::Center);
    else if (name == "bottom")
        setVAlign(VAlign::Bottom);
}

// localBounds() reports the box as it stands, so an auto-sized box has to be grown by layout()
// before it is read.
float TextField::width()
{
    layout();
    return DisplayObject::width();
}

float TextField::height()
{
    layout();
    return DisplayObject::height();
}

// A negative width becomes 0, which also turns wrapping off. With horizontal auto-sizing the next
// layout replaces the value set here.
void TextField::setWidth(float w)
{
    if (w != boxW_) {
        boxW_ = std::max(0.0f, w);
        invalidate();
    }
}

void TextField::setHeight(float h)
{
    if (h != boxH_) {
        boxH_ = std::max(0.0f, h);
        invalidate();
    }
}

Rectangle TextField::textBounds()
{
    layout();
    return textBounds_;
}

float TextField::effectiveFontSize()
{
    layout();
    return usedSize_;
}

int TextField::numLines()
{
    layout();
    return static_cast<int>(lines_.size());
}

// Without a face the estimate counts code points, not bytes, so an accented letter counts once: 10
// characters at size 20 give 10 * 20 * 0.55 = 110.
float TextField::measure(Font* font, std::string_view s, float size)
{
    if (!font) {
        size_t cps = 0;
        for (size_t i = 0; i < s.size();) {
            nextCodePoint(s, i);
            ++cps;
        }
        return cps * size * estimateAdvance;
    }
    return font->measure(s, size, bold_, kerning_);
}

// Gives at least one line, even for empty text, and a text ending in a line break gets an empty
// last line. The lines come back with x and y at 0 for layout() to place. widest and brokeWord_
// start afresh, so they describe this attempt at this size only.
std::vector<TextField::Line> TextField::breakLines(Font* font, float size, float maxWidth, float& widest)
{
    std::vector<Line> out;
    widest = 0;
    brokeWord_ = false;
    size_t start = 0;
    const std::string& t = text_;
    while (start <= t.size()) {
        size_t nl = t.find_first_of("\n\r", start);
        std::string_view para(t.data() + start, (nl == std::string::npos ? t.size() : nl) - start);
        // layout() passes a maxWidth of 0 when the box grows sideways, so then only the text's own
        // line breaks count.
        if (!wrap_ || maxWidth <= 0) {
            float w = measure(font, para, size);
            out.push_back({std::string(para), 0, 0, w});
            widest = std::max(widest, w);
        } else {
            // Greedy word wrap; a word longer than the line is broken between characters.
            std::string line;
            // Spaces that open a paragraph vanish, since an empty word leaves an empty line empty.
            // Further along a line, each empty word still adds its joining space, so double spaces
            // survive.
            size_t i = 0;
            while (i <= para.size()) {
                size_t sp = para.find(' ', i);
                std::string_view word = para.substr(i, (sp == std::string_view::npos ? para.size() : sp) - i);
                std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
                if (measure(font, candidate, size) <= maxWidth || line.empty()) {
                    if (line.empty() && measure(font, candidate, size) > maxWidth && word.size() > 1) {
                        // Once cut, the pieces can all be within maxWidth, so widest alone would
                        // not tell layout() that a word was broken.
                        brokeWord_ = true;
                        std::string part;
                        for (size_t k = 0; k < word.size();) {
                            size_t from = k;
                            nextCodePoint(word, k);
                            std::string next = part + std::string(word.substr(from, k - from));
                            // A piece keeps its first character even if that alone is too wide, so
                            // no empty line is put out before it.
                            if (!part.empty() && measure(font, next, size) > maxWidth) {
                                float w = measure(font, part, size);
                                out.push_back({part, 0, 0, w});
                                widest = std::max(widest, w);
                                part = std::string(word.substr(from, k - from));
                            } else {
                                part = next;
                            }
                        }
                        // The last piece stays open for the words after it: with room for four
                        // characters, "abcdef g" becomes "abcd" and "ef g".
                        line = part;
                    } else {
                        line = candidate;
                    }
                } else {
                    float w = measure(font, line, size);
                    out.push_back({line, 0, 0, w});
                    widest = std::max(widest, w);
                    line = std::string(word);
                }
                if (sp == std::string_view::npos)
                    break;
                i = sp + 1;
            }
            float w = measure(font, line, size);
            out.push_back({line, 0, 0, w});
            widest = std::max(widest, w);
        }
        if (nl == std::string::npos)
            break;
        start = nl + 1;
        // A "\r\n" pair is one break, so "a\r\nb" makes two lines, not three.
        if (t[nl] == '\r' && start < t.size() && t[start] == '\n')
            ++start;
    }
    return out;
}

void TextField::layout()
{
    if (!layoutDirty_)
        return;
    layoutDirty_ = false;
    Font* font = FontRegistry::get(font_);
    bool growW = autoSize_ == AutoSize::Horizontal || autoSize_ == AutoSize::Both;
    bool growH = autoSize_ == AutoSize::Vertical || autoSize_ == AutoSize::Both;
    float size = size_;
    float widest = 0;
    // Each pass breaks the text again, because widths and line height both depend on the size. Two
    // unwrapped lines without a face in a box 40 high go from size 20 (2 * 24 = 48) down to 16 (2
    // * 19.2 = 38.4), if their width fits too.
    for (;;) {
        lineHeight_ = font ? font->lineHeight(size, bold_) : size * estimateLine;
        lines_ = breakLines(font, size, growW ? 0 : boxW_, widest);
        float totalH = lineHeight_ * lines_.size();
        // A shrinking text gets smaller before it breaks a word in two.
        bool fits = (growW || widest <= boxW_) && (growH || totalH <= boxH_) && !brokeWord_;
        if (!autoScale_ || fits || size <= minAutoScaleSize || text_.empty())
            break;
        size = std::max(minAutoScaleSize, size - 1);
    }
    usedSize_ = size;
    float totalH = lineHeight_ * lines_.size();
    // The box takes its new size before the alignment below, which measures from its edges.
    // Rounding up keeps the text from being clipped by a fraction of a pixel.
    if (growW)
        boxW_ = std::ceil(widest);
    if (growH)
        boxH_ = std::ceil(totalH);
    // Text taller than the box gives a negative start unless it is aligned to the top: 30 high in
    // a box of 20, centred, starts at -5 and overflows equally at both ends.
    float y0 = vAlign_ == VAlign::Top ? 0 : vAlign_ == VAlign::Bottom ? boxH_ - totalH : (boxH_ - totalH) / 2;
    // The span starts inside out, so only lines with some width set it. If there are none, the
    // bounds below have zero width at the middle of the box but keep the lines' height.
    float left = boxW_, right = 0;
    for (size_t i = 0; i < lines_.size(); ++i) {
        Line& l = lines_[i];
        l.x = hAlign_ == HAlign::Left ? 0 : hAlign_ == HAlign::Right ? boxW_ - l.width : (boxW_ - l.width) / 2;
        l.y = y0 + lineHeight_ * i;
        if (l.width > 0) {
            left = std::min(left, l.x);
            right = std::max(right, l.x + l.width);
        }
    }
    textBounds_ = right > left ? Rectangle(left, y0, right - left, totalH) : Rectangle(boxW_ / 2, y0, 0, totalH);
    pictureDirty_ = true;
}

// The picture covers the lines' own pixels (and what the filters add around them), within the
// box: a short word in a wide box makes a small picture.
void TextField::drawPicture(Font* font)
{
    // Lowered before the early returns, so a text that yields no picture is not tried again every
    // frame; render() then finds picture_ empty and draws none.
    pictureDirty_ = false;
    picture_.reset();
    if (!font || font->isBitmap() || text_.empty() || boxW_ <= 0 || boxH_ <= 0)
        return;
    pad_ = filtersReach();
    // Boxes come from layout data: the picture never grows past a texture's usual limit.
    const int boxW = static_cast<int>(std::min(std::ceil(boxW_), static_cast<float>(maxPictureSide - 2 * pad_)));
    // With a reach of 5 the box part is capped at 4086, which the padding on both sides brings to
    // 4096.
    const int boxH = static_cast<int>(std::min(std::ceil(boxH_), static_cast<float>(maxPictureSide - 2 * pad_)));
    struct Placed {
        LineCoverage cover;
        int x, y;
    };
    // All coverage is gathered first, because the buffer's size is known only when the lines'
    // union has been found, clipped to the box.
    std::vector<Placed> placed;
    int x0 = boxW, y0 = boxH, x1 = 0, y1 = 0;
    for (auto& l : lines_) {
        Placed p{font->lineCoverage(l.text, usedSize_, bold_, italic_, underline_, kerning_),
                 static_cast<int>(std::lround(l.x)), static_cast<int>(std::lround(l.y))};
        if (p.cover.width <= 0 || p.cover.height <= 0)
            continue;
        x0 = std::min(x0, std::max(0, p.x));
        y0 = std::min(y0, std::max(0, p.y));
        x1 = std::max(x1, std::min(boxW, p.x + p.cover.width));
        y1 = std::max(y1, std::min(boxH, p.y + p.cover.height));
        placed.push_back(std::move(p));
    }
    if (x1 <= x0 || y1 <= y0)
        return;
    // The padding can put the origin outside the box: text starting at 0 with a reach of 4 gives
    // -4.
    pictureX_ = x0 - pad_;
    pictureY_ = y0 - pad_;
    const int w = x1 - x0 + 2 * pad_, h = y1 - y0 + 2 * pad_;
    std::vector<uint8_t> cov(static_cast<size_t>(w) * h, 0);
    for (const Placed& p : placed)
        for (int row = std::max(0, -p.y); row < p.cover.height && p.y + row < y1; ++row) {
            const uint8_t* src = p.cover.alpha.data() + static_cast<size_t>(row) * p.cover.width;
            // Shifted so that dst is indexed by box column: with pictureX_ at 6, box column 10
            // lands in buffer column 4.
            uint8_t* dst = cov.data() + static_cast<size_t>(p.y + row - pictureY_) * w - pictureX_;
            for (int col = std::max(0, -p.x); col < p.cover.width && p.x + col < x1; ++col) {
                // Neighbouring lines may overlap, so their coverage adds up and stops at 255; 200
                // + 100 would otherwise wrap to 44.
                const int sum = dst[p.x + col] + src[col];
                dst[p.x + col] = static_cast<uint8_t>(sum > 255 ? 255 : sum);
            }
        }
    // Without effects the picture is white and the colour is a tint, so recolouring is free.
    uint32_t ink = filters_.empty() ? 0xFFFFFF : color_;
    picture_ = Texture::fromPixels(w, h, TextFilter::compose(cov, w, h, ink, filters_));
}

// The largest reach is enough, not the sum, because compose() blurs the text's own coverage for
// each filter, not another filter's result.
int TextField::filtersReach() const
{
    int pad = 0;
    for (auto& f : filters_)
        pad = std::max(pad, f.reach());
    return pad;
}

// Based on the box rather than the picture, as render() asks before the picture exists. A box of
// 100 x 20 with a reach of 5 gives 110 x 30 from (-5, -5).
Rectangle TextField::pictureReach() const
{
    const int pad = filtersReach();
    return {static_cast<float>(-pad), static_cast<float>(-pad), boxW_ + 2.0f * pad, boxH_ + 2.0f * pad};
}

void TextField::render(Painter& painter)
{
    layout();
    Font* font = FontRegistry::get(font_);
    if (font && font->isBitmap()) {
        auto* bf = static_cast<BitmapFont*>(font);
        float k = bf->scaleFor(usedSize_);
        uint32_t col = 0xFF000000u | color_;
        Corner c[4];
        for (auto& l : lines_) {
            float x = l.x;
            uint32_t prev = 0;
            for (size_t i = 0; i < l.text.size();) {
                uint32_t cp = nextCodePoint(l.text, i);
                const BitmapFont::Glyph* g = bf->glyph(cp);
                if (!g)
                    g = bf->glyph('?');
                // With no glyph for the character and none for '?', it is skipped and takes up no
                // width.
                if (!g)
                    continue;
                if (kerning_ && prev)
                    x += bf->kerning(prev, cp) * k;
                // A glyph without a texture draws nothing but still advances the pen below.
                if (g->texture) {
                    Rectangle dst(x + g->xOffset * k, l.y + g->yOffset * k, g->width * k, g->height * k);
                    g->texture->mapRect(Rectangle(0, 0, g->width, g->height), dst, c);
                    for (auto& cc : c)
                        cc.color = col;
                    painter.quad(g->texture->native(), true, c);
                }
                x += g->xAdvance * k;
                prev = cp;
            }
        }
    } else if (painter.shows(pictureReach())) {
        // Out of sight (a panel still below the screen as it slides in) the picture waits, so
        // a panel's labels are made over the frames they come into view in.
        if (pictureDirty_)
            drawPicture(font);
        if (picture_) {
            Corner c[4];
            float w = picture_->width(), h = picture_->height();
            picture_->mapRect(Rectangle(0, 0, w, h),
                              Rectangle(static_cast<float>(pictureX_), static_cast<float>(pictureY_), w, h), c);
            // With filters the colours are already in the pixels, so the tint is white to leave
            // them unchanged.
            uint32_t col = filters_.empty() ? 0xFF000000u | color_ : 0xFFFFFFFFu;
            for (auto& cc : c)
                cc.color = col;
            painter.quad(picture_->native(), true, c);
        }
    }
    if (border_) {
        // The four strips lie inside the box: in one 20 high the bottom strip covers 19 to 20.
        const float t = 1;
        const Rectangle sides[4] = {{0, 0, boxW_, t}, {0, boxH_ - t, boxW_, t}, {0, 0, t, boxH_}, {boxW_ - t, 0, t, boxH_}};
        for (auto& r : sides) {
            uint32_t col = 0xFF000000u | color_;
            Corner c[4] = {{r.x, r.y, 0, 0, col}, {r.right(), r.y, 0, 0, col}, {r.x, r.bottom(), 0, 0, col}, {r.right(), r.bottom(), 0, 0, col}};
            painter.quad(nullptr, false, c);
        }
    }
}

} // namespace platform
