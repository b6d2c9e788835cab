/*
 * Shows a text over a stretchable back and keeps the back sized to that text. The constructor
 * stores the parameters and builds the two children once; after that, each single-value setter
 * stores its value and calls update(), which styles, fills and measures the text field before it
 * sizes the back. Padding and texture left out by the caller come from the installed UiSettings,
 * and the given style is laid over a default one.
 */
#include "core/ui/ToolTip.h"

#include "core/ui/UiSettings.h"

namespace core {

using platform::Value;

namespace {

Value defaultStyle()
{
    Value o = Value::object();
    o.set("font", "Times New Roman");
    o.set("size", 14);
    o.set("color", 0);
    o.set("autoScale", false);
    return o;
}

} // namespace

const Value& ToolTip::DEFAULT_STYLE()
{
    // Static because the function returns a reference, which has to outlive the call.
    static const Value builtIn = defaultStyle();
    const Value& installed = UiSettings::current().toolTipStyle;
    return installed.isObject() ? installed : builtIn;
}

platform::DisplayObjectContainer* ToolTip::DEFAULT_PARENT() { return UiSettings::current().toolTipParent; }
const std::optional<Scale9Texture>& ToolTip::DEFAULT_SCALE9_TEXTURE() { return UiSettings::current().toolTipBack; }
double ToolTip::TOOLTIP_DELAY() { return UiSettings::current().toolTipDelay; }
int ToolTip::DEFAULT_PADDING() { return UiSettings::current().toolTipPadding; }

ToolTip::ToolTip(ToolTipText text, const Value& style, int fixedWidth, int padding,
                 std::optional<Scale9Texture> texture)
{
    setParameters(std::move(text), style, fixedWidth, padding, std::move(texture));
    setTouchable(false);
    // Without a texture neither child is built, and update() then stops at the null txtTip.
    if (!texture_ || !texture_->texture)
        return; // stays empty for good
    support = std::make_shared<platform::Scale9Image>(texture_->texture, texture_->grid);
    addChild(support);
    txtTip = std::make_shared<platform::TextField>(DEFAULT_WIDTH, DEFAULT_HEIGHT);
    txtTip->setAutoScale(false);
    txtTip->setTouchable(false);
    addChild(txtTip);
    update();
}

void ToolTip::setParameters(ToolTipText text, const Value& style, int fixedWidth, int padding,
                            std::optional<Scale9Texture> texture)
{
    text_ = std::move(text);
    // Works on a clone, so forcing autoScale off leaves the shared default style unchanged.
    Value defaults = DEFAULT_STYLE().clone();
    defaults.set("autoScale", false);
    style_ = TextStyle(style, defaults);
    fixedWidth_ = fixedWidth;
    // Zero asks for the installed padding here, while setPadding(0) stores a real zero.
    padding_ = padding != 0 ? padding : DEFAULT_PADDING();
    texture_ = texture ? std::move(texture) : DEFAULT_SCALE9_TEXTURE();
}

void ToolTip::update()
{
    if (text_.empty() || !txtTip)
        return;
    TextStyle::applyStyle(*txtTip, style_);
    if (fixedWidth_ > 0) {
        txtTip->setWidth(static_cast<float>(fixedWidth_));
        txtTip->setWordWrap(true);
        txtTip->setAutoSize(platform::TextField::AutoSize::Vertical);
    } else {
        txtTip->setAutoScale(false);
        txtTip->setAutoSize(platform::TextField::AutoSize::Both);
    }
    txtTip->setText(text_.value());
    // Measured only after the text is set, since auto-sizing changes the field. A text of 80 by 20
    // with padding 6 gets a back of 92 by 32 and sits at 6, 6.
    const float w = txtTip->width();
    const float h = txtTip->height();
    support->setWidth(w + 2.0f * padding_);
    support->setHeight(h + 2.0f * padding_);
    txtTip->setPosition(static_cast<float>(padding_), static_cast<float>(padding_));
}

void ToolTip::setText(ToolTipText text)
{
    text_ = std::move(text);
    update();
}

void ToolTip::setTextStyle(const Value& style)
{
    Value defaults = DEFAULT_STYLE().clone();
    defaults.set("autoScale", false);
    style_ = TextStyle(style, defaults);
    update();
}

void ToolTip::setFixedWidth(int width)
{
    fixedWidth_ = width;
    update();
}

void ToolTip::setPadding(int padding)
{
    padding_ = padding;
    update();
}

void ToolTip::setScale9Texture(std::optional<Scale9Texture> texture)
{
    texture_ = std::move(texture);
    update();
}

void ToolTip::dispose()
{
    if (isDisposed())
        return;
    Sprite::dispose();
    removeChildren();
    support.reset();
    // With the field gone, a later setter still stores its value but update() draws nothing.
    txtTip.reset();
    text_ = {};
    texture_.reset();
}

} // namespace core
