#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/TextFilter.h"
#include "platform/display/Texture.h"

#include <string>
#include <vector>

namespace platform {

class Font;

// Text in a box: a registered outline face (drawn once into a cached picture, with its glow
// and shadow) or a bitmap font (glyph quads, tinted). Width and height set the box.
class TextField : public DisplayObject {
public:
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Center, Bottom };
    enum class AutoSize { None, Horizontal, Vertical, Both };

    TextField(float width, float height, std::string text = "", std::string font = "", float size = 12,
              uint32_t color = 0, bool bold = false);

    const std::string& text() const { return text_; }
    void setText(std::string t);
    const std::string& fontName() const { return font_; }
    void setFontName(std::string f);
    float fontSize() const { return size_; }
    void setFontSize(float s);
    uint32_t color() const { return color_; }
    void setColor(uint32_t rgb);
    bool bold() const { return bold_; }
    void setBold(bool b);
    bool italic() const { return italic_; }
    void setItalic(bool b);
    bool underline() const { return underline_; }
    void setUnderline(bool b);
    bool kerning() const { return kerning_; }
    void setKerning(bool k);
    HAlign hAlign() const { return hAlign_; }
    void setHAlign(HAlign a);
    VAlign vAlign() const { return vAlign_; }
    void setVAlign(VAlign a);
    // By name: "left", "center", "right" / "top", "center", "bottom"; other names change nothing.
    void setHAlign(const std::string& name);
    void setVAlign(const std::string& name);
    bool wordWrap() const { return wrap_; }
    void setWordWrap(bool w);
    // Shrinks the font until the text fits the box.
    bool autoScale() const { return autoScale_; }
    // A word of the text was cut between characters because it is wider than the box.
    bool brokeWord() { layout(); return brokeWord_; }
    void setAutoScale(bool a);
    // Grows the box to the text.
    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize a);
    bool border() const { return border_; }
    void setBorder(bool b);
    const std::vector<TextFilter>& filters() const { return filters_; }
    // Ignored by bitmap fonts.
    void setFilters(std::vector<TextFilter> f);

    // The box of the laid-out text in local coordinates.
    Rectangle textBounds();
    // The font size in effect after auto-scaling.
    float effectiveFontSize();
    int numLines();

    float width() override;
    float height() override;
    void setWidth(float w) override;
    void setHeight(float h) override;
    void render(Painter& painter) override;
    // Whether the text's picture is made and up to date (a field out of sight waits to make it).
    bool hasPicture() const { return picture_ && !pictureDirty_ && !layoutDirty_; }

protected:
    Rectangle localBounds() override { return {0, 0, boxW_, boxH_}; }
    void releaseResources() override { picture_.reset(); }

private:
    struct Line {
        std::string text;
        float x, y, width;
    };
    std::string text_, font_;
    float size_;
    uint32_t color_;
    bool bold_, italic_ = false, underline_ = false, kerning_ = true, wrap_ = true, autoScale_ = false, border_ = false;
    HAlign hAlign_ = HAlign::Center;
    VAlign vAlign_ = VAlign::Center;
    AutoSize autoSize_ = AutoSize::None;
    std::vector<TextFilter> filters_;
    float boxW_, boxH_;

    bool layoutDirty_ = true, pictureDirty_ = true;
    std::vector<Line> lines_;
    float usedSize_ = 0, lineHeight_ = 0;
    Rectangle textBounds_;
    spTexture picture_;
    int pad_ = 0;
    int pictureX_ = 0, pictureY_ = 0; // where the picture's top-left sits in the box

    void invalidate() { layoutDirty_ = pictureDirty_ = true; }
    void layout();
    std::vector<Line> breakLines(Font* font, float size, float maxWidth, float& widest);
    // The last layout had to cut a word that is wider than the box.
    bool brokeWord_ = false;
    float measure(Font* font, std::string_view s, float size);
    void drawPicture(Font* font);
    // How far the filters reach beyond the text, and where the picture can lie: the box and that.
    int filtersReach() const;
    Rectangle pictureReach() const;
};

using spTextField = std::shared_ptr<TextField>;

} // namespace platform
