#pragma once

#include "core/ui/Alert.h"
#include "core/ui/Button.h"
#include "game/model/vos/HelperVO.h"
#include "game/view/ViewServices.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "platform/value/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

// What the level dialogs do to the boosters and the level; from() does it through the models.
struct ContinueServices {
    // The catalogue price of a booster; 0 when it is not in the catalogue.
    std::function<int(const std::string& boosterId)> price;
    // The catalogue params of a booster; none when it is not in the catalogue.
    std::function<HelperParams(const std::string& boosterId)> params;
    // Takes the booster from stock or has it paid for; false when it could not be paid.
    std::function<bool(const std::string& boosterId)> useHelper;
    std::function<void()> resumeGame;
    std::function<void(const std::string& endType)> endGame;
    // Ends a tutorial step that is showing, without the step that would follow.
    std::function<void()> breakTutorial;

    static ContinueServices from(const ViewModels& models);
};

// A dialog that sells one continue booster for coins and resumes the level, or ends the level as
// lost with its own end type. The three continue dialogs differ only in their description.
class ContinueAlert : public core::Alert {
public:
    struct Picture {
        std::string texture;
        std::string key;
    };
    struct Description {
        std::string className;
        std::string titleKey, messageKey;
        std::vector<Picture> pictures;
        std::string buyLabel;
        std::string boosterId;
        bool digitSeparators = true;
        std::string iconTexture;
        std::string endType;
        // The booster parameter the message and the buy label name (the moves or seconds bought).
        int HelperParams::*amount = nullptr;
    };

    static constexpr double COIN_FLIGHT = 1.0;
    static constexpr float PRICE_COIN_GAP = 8;

    ContinueAlert(Description description, const ViewServices& services, ContinueServices actions);
    ~ContinueAlert() override;

    void dispose() override;

    // The states: waiting (both buttons work), paying (the coin flies), closing.
    bool isPaying() const { return paying_; }
    const core::spButton& buyButton() const { return buyButton_; }
    const core::spButton& closeButtonOf() const { return closeButton; }
    const platform::spTextField& priceText() const { return txtCost_; }
    // The coin beside the price.
    const platform::spImage& priceCoin() const { return priceCoin_; }
    const platform::spImage& coin() const { return coin_; }
    const Description& description() const { return description_; }

    void buy();
    void end();

protected:
    void createChildren() override;
    // Runs when the coin lands, before the dialog closes.
    virtual void onPaid() {}
    ViewServices services_;
    ContinueServices actions_;

private:
    Description description_;
    core::spButton buyButton_;
    platform::spTextField txtCost_;
    platform::spImage priceCoin_;
    platform::spImage iconSupport_;
    platform::spImage icon_;
    platform::spImage coin_;
    std::vector<platform::spImage> pictures_;
    bool paying_ = false;
    bool ended_ = false;

    void onCoinLanded();
    // The level ended or was won while the dialog was open: it goes without ending anything.
    void listenForLevelEnd();
    void placePriceCoin();
};

} // namespace game
