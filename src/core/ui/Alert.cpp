/*
 * Builds a message box from whichever fields are set, adding support, icon, texts, close button
 * and button row in that order, so later parts draw above earlier ones. The support is the
 * reference for placing: without it the close button and the row are added but not aligned, and
 * the icon moves only if it has a position of its own.
 */
#include "core/ui/Alert.h"

#include "core/utils/AlignUtil.h"
#include "core/utils/DisplayUtil.h"

#include <algorithm>

namespace core {

namespace {

platform::spTextField textFrom(const std::string& text, const TextStyle& style)
{
    auto field = DisplayUtil::createTextFieldFromStyle(style);
    field->setText(text);
    return field;
}

} // namespace

void Alert::createChildren()
{
    // A part a subclass has already made is kept but not added here, so the subclass must add it
    // itself. The icon and texts follow the same rule.
    if (!support && supportTexture) {
        support = std::make_shared<platform::Image>(supportTexture);
        addChild(support);
    }
    if (!iconImage && icon) {
        iconImage = std::make_shared<platform::Image>(icon);
        addChild(iconImage);
        if (iconPosition)
            AlignUtil::position(iconImage.get(), iconPosition->x, iconPosition->y);
        else if (support)
            AlignUtil::leftTop(support, iconImage);
    }
    if (!txtTitle && !title.empty() && titleStyle) {
        txtTitle = textFrom(title, *titleStyle);
        addChild(txtTitle);
    }
    if (!txtBody && !message.empty() && messageStyle) {
        txtBody = textFrom(message, *messageStyle);
        addChild(txtBody);
    }
    if (closeButton) {
        addChild(closeButton);
        if (support)
            AlignUtil::rightTop(support, closeButton, closeButtonOffset);
    }
    if (!buttons.empty())
        setButtons(buttons, buttonsGap, buttonsOffset, buttonsLayout, buttonsAlign);
    Panel::createChildren();
}

void Alert::setButtons(const std::vector<spButton>& list, int gap, std::optional<platform::Point> offset,
                       std::optional<std::string> layout, std::optional<std::string> align)
{
    if (list.empty())
        return;
    buttonsContainer = std::make_shared<Group>(layout.value_or(Group::HORIZONTAL_LAYOUT), static_cast<float>(gap),
                                               align.value_or(AlignUtil::ALIGN_NONE));
    addChild(buttonsContainer);
    for (const auto& b : list)
        buttonsContainer->addChild(b);
    // Aligned after the buttons are in, because centring depends on the group's full width.
    alignButtons(offset);
}

void Alert::alignButtons(std::optional<platform::Point> offset)
{
    if (buttonsContainer && support)
        AlignUtil::centerBottom(support, buttonsContainer, offset);
}

platform::Rectangle Alert::contentRect()
{
    platform::Rectangle r;
    bool any = false;
    for (const auto& c : children()) {
        if (c == support)
            continue;
        const platform::Rectangle b = c->getBounds(this);
        // The first child seeds the union; starting from an empty rectangle at 0,0 would stretch
        // the result to the origin.
        if (!any) {
            r = b;
        } else {
            // The union is taken by edges: children spanning x 10 to 50 and 30 to 90 give left 10
            // and width 80.
            const float l = std::min(r.left(), b.left()), t = std::min(r.top(), b.top());
            r = platform::Rectangle(l, t, std::max(r.right(), b.right()) - l, std::max(r.bottom(), b.bottom()) - t);
        }
        any = true;
    }
    return any ? r : platform::Rectangle();
}

void Alert::dispose()
{
    if (isDisposed())
        return;
    // The base disposes first, then the references go, so a disposed box keeps no textures or
    // buttons alive.
    Panel::dispose();
    support.reset();
    supportTexture.reset();
    titleStyle.reset();
    messageStyle.reset();
    icon.reset();
    iconPosition.reset();
    closeButton.reset();
    closeButtonOffset.reset();
    buttons.clear();
    buttonsOffset.reset();
    txtTitle.reset();
    txtBody.reset();
    iconImage.reset();
    buttonsContainer.reset();
}

} // namespace core
