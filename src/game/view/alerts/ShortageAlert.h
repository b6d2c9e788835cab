#pragma once

#include "core/ui/Alert.h"
#include "game/view/ViewServices.h"
#include "platform/display/Image.h"

#include <string>

namespace game {

// What the no-coins and no-lives alerts share: the alert back, a title and a message, a
// character, an icon and a close button, all placed by the alert's own layout section.
class ShortageAlert : public core::Alert {
public:
    void dispose() override;
    const core::spButton& closeButtonView() const { return close_; }
    const std::string& titleText() const { return title; }
    const std::string& messageText() const { return message; }
    const platform::spImage& iconView() const { return iconView_; }

protected:
    explicit ShortageAlert(const ViewServices& services) : services_(services) {}
    ViewServices services_;

    struct Parts {
        std::string section;
        std::string titleKey;
        std::string messageKey;
        std::string character;
        std::string icon;
    };
    void build(const Parts& parts);
    // The close button's action; closes the alert.
    virtual void onClose() { close(); }

private:
    platform::spImage character_;
    platform::spImage iconView_;
    core::spButton close_;
};

} // namespace game
