#pragma once

#include "game/view/ViewServices.h"
#include "core/ui/Button.h"
#include "core/ui/Panel.h"
#include "game/model/vos/HelperVO.h"
#include "game/events/DialogCallback.h"
#include "platform/anim/Tween.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

#include <memory>
#include <string>

namespace game {

// Asks to buy one in-game booster during a level. Purchase flies a coin onto its button and then
// runs the request's callback (the bar's use of the booster); the level runs on behind it, and
// the panel closes without a purchase when the level ends.
class ConfirmBuyPanel : public core::Panel, public DialogCallback {
public:
    explicit ConfirmBuyPanel(const ViewServices& services);
    void dispose() override;

    const core::spButton& purchaseButton() const { return purchase_; }
    const core::spButton& closeButtonView() const { return close_; }
    const platform::spTextField& priceText() const { return txtCost_; }
    const platform::spTextField& titleText() const { return txtTitle_; }
    bool paying() const { return paying_; }

    // Pays when the player holds the price in the booster's currency; otherwise nothing.
    void onPurchase();

protected:
    void createChildren() override;

private:
    ViewServices services_;
    std::string helperId_;
    std::shared_ptr<HelperVO> helper_;
    platform::spImage support_, frame_, icon_, cashSymbol_, coin_;
    platform::spTextField txtTitle_, txtBody_, txtCost_;
    core::spButton purchase_, close_;
    platform::TweenPtr flight_;
    bool paying_ = false;
    bool listening_ = false;

    void onCoinLanded();
    void onEndGame();
    void stopListening();
};

} // namespace game
