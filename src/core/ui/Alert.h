#pragma once

#include "core/ui/Button.h"
#include "core/ui/Group.h"
#include "core/ui/Panel.h"
#include "core/utils/TextStyle.h"
#include "platform/display/Image.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/display/TextField.h"

#include <optional>
#include <string>
#include <vector>

namespace core {

// The standard message box: a support, an optional icon, title and body texts, a close button
// in the support's top-right corner and a row of buttons along its bottom edge. Subclasses set
// the fields they want, then run this class's createChildren.
class Alert : public Panel {
public:
    void dispose() override;
    virtual void setButtons(const std::vector<spButton>& buttons, int gap = 0,
                            std::optional<platform::Point> offset = std::nullopt,
                            std::optional<std::string> layout = std::nullopt,
                            std::optional<std::string> align = std::nullopt);

protected:
    void createChildren() override;
    virtual void alignButtons(std::optional<platform::Point> offset = std::nullopt);
    // Bounds of every child but the support, in the alert's space.
    virtual platform::Rectangle contentRect();

    platform::spDisplayObject support;
    platform::spTexture supportTexture;
    std::string title;
    std::optional<TextStyle> titleStyle;
    std::string message;
    std::optional<TextStyle> messageStyle;
    platform::spTexture icon;
    std::optional<platform::Point> iconPosition;
    spButton closeButton;
    std::optional<platform::Point> closeButtonOffset;
    std::vector<spButton> buttons;
    int buttonsGap = 0;
    std::optional<platform::Point> buttonsOffset;
    std::optional<std::string> buttonsLayout;
    std::optional<std::string> buttonsAlign;

    platform::spTextField txtTitle;
    platform::spTextField txtBody;
    platform::spImage iconImage;
    spGroup buttonsContainer;
};

} // namespace core
