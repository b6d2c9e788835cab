/*
 * Declares a dialog that keeps its own copy of the view services and shared pointers to the parts
 * built in createChildren. The getters return references to those pointers, which are null before
 * createChildren and after dispose.
 */
#pragma once

#include "game/view/ViewServices.h"
#include "core/ui/Button.h"
#include "core/ui/Panel.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

namespace game {

// Invites a registered guest to log in through the social network for a coin bonus.
class WelcomePanel : public core::Panel {
public:
    explicit WelcomePanel(const ViewServices& services);
    void dispose() override;
    void onFacebook();

    const core::spButton& facebookButton() const { return facebookButton_; }
    const core::spButton& closeButton() const { return closeButton_; }
    // This one, coinSymbol() and bonusText() give null pointers unless the user was a registered
    // guest when the panel was built.
    const platform::spImage& bonusSupport() const { return bonusSupport_; }
    const platform::spImage& coinSymbol() const { return coinSymbol_; }
    const platform::spTextField& bonusText() const { return txtBonus_; }
    const platform::spTextField& body() const { return txtBody_; }

protected:
    void createChildren() override;

private:
    ViewServices services_;
    platform::spImage support_, girl_, boy_, bonusSupport_, coinSymbol_;
    platform::spTextField txtTitle_, txtBody_, txtBonus_;
    core::spButton facebookButton_, closeButton_;
};

} // namespace game
