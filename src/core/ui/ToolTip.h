#pragma once

#include "core/ui/Scale9Texture.h"
#include "core/utils/TextStyle.h"
#include "platform/anim/Easing.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Scale9Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/value/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace core {

// A tip's text: fixed, or asked for again at every redraw.
struct ToolTipText {
    ToolTipText() = default;
    ToolTipText(std::string t) : text(std::move(t)) {}
    ToolTipText(const char* t) : text(t) {}
    ToolTipText(std::function<std::string()> f) : source(std::move(f)) {}
    std::string text;
    std::function<std::string()> source;

    bool empty() const { return !source && text.empty(); }
    std::string value() const { return source ? source() : text; }
};

// A small bubble: one text on a stretchable back, sized to the text plus a padding.
class ToolTip : public platform::Sprite {
public:
    // The installed settings' back, delay and padding (UiSettings).
    static const std::optional<Scale9Texture>& DEFAULT_SCALE9_TEXTURE();
    // Where hover tooltips show: the installed settings' layer (UiSettings); null without one.
    static platform::DisplayObjectContainer* DEFAULT_PARENT();
    static constexpr int DEFAULT_WIDTH = 100;
    static constexpr int DEFAULT_HEIGHT = 30;
    static constexpr double TOOLTIP_FADE_TIME = 0.2;
    static constexpr platform::Easing TOOLTIP_FADE_EASING = platform::ease::linear;
    static double TOOLTIP_DELAY();
    // The installed settings' text style (UiSettings), else the built-in one.
    static const platform::Value& DEFAULT_STYLE();
    static int DEFAULT_PADDING();
    static constexpr const char* DEFAULT_ALIGN = "alignRight-alignBottom";
    static constexpr platform::Point DEFAULT_OFFSET{10, 10};

    // style: a plain object over DEFAULT_STYLE (TextStyle::toObject() gives a full one).
    explicit ToolTip(ToolTipText text = {}, const platform::Value& style = {}, int fixedWidth = 0, int padding = 0,
                     std::optional<Scale9Texture> texture = std::nullopt);

    void setParameters(ToolTipText text, const platform::Value& style, int fixedWidth, int padding,
                       std::optional<Scale9Texture> texture);
    void update();

    const ToolTipText& text() const { return text_; }
    void setText(ToolTipText text);
    const TextStyle& textStyle() const { return style_; }
    void setTextStyle(const platform::Value& style);
    int fixedWidth() const { return fixedWidth_; }
    void setFixedWidth(int width);
    int padding() const { return padding_; }
    void setPadding(int padding);
    const std::optional<Scale9Texture>& scale9Texture() const { return texture_; }
    // Stored; the back keeps the texture it was built with.
    void setScale9Texture(std::optional<Scale9Texture> texture);

    void dispose() override;

    platform::spScale9Image support;
    platform::spTextField txtTip;

private:
    ToolTipText text_;
    TextStyle style_;
    int fixedWidth_ = 0;
    int padding_ = 0;
    std::optional<Scale9Texture> texture_;
};

using spToolTip = std::shared_ptr<ToolTip>;

} // namespace core
