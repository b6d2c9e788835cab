/*
 * Lays out the rating prompt and, when the rate button is pressed, records the rating in the user
 * model, calls the installed post and closes the panel.
 */
#include "game/view/panels/RatePanel.h"

#include "core/managers/LayoutManager.h"
#include "core/ui/Group.h"
#include "game/model/UserModel.h"
#include "game/view/components/DialogParts.h"

namespace game {

void RatePanel::createChildren()
{
    DialogParts::sizedImage(services_, *this, "panels/alertBack", "RatePanel.support");
    DialogParts::sizedImage(services_, *this, "panels/girlHappy", "LikePanel.characterGirl");
    DialogParts::sizedImage(services_, *this, "panels/boyHappy", "LikePanel.characterBoy");
    DialogParts::sizedButton(services_, *this, "panels/closeButton", "RatePanel.closeButton", "", [this] { close(); });
    DialogParts::text(*this, "RatePanel.txtTitle", services_.text("panel_info_rate_title"));
    // The bonus named in the text comes from the configuration, so the promised amount is not
    // fixed here.
    DialogParts::text(*this, "RatePanel.txtBody",
                      services_.text("panel_info_rate_body", {services_.configValue("RATE_PANEL_BONUS").toInt32()}));
    // Decoration: the player picks no number of stars.
    auto stars = std::make_shared<core::Group>(core::Group::HORIZONTAL_LAYOUT,
                                               static_cast<float>(core::LayoutManager::ask("RatePanel.stars.gap").toNumber()));
    for (int i = 0; i < 5; ++i)
        stars->addChild(std::make_shared<platform::Image>(services_.texture("panels/ratingStar")));
    // The stars take no touches, so a tap on them can't be mistaken for a choice.
    stars->setTouchable(false);
    addChild(stars);
    core::LayoutManager::position(stars.get(), platform::Value("RatePanel.stars"));
    DialogParts::sizedButton(services_, *this, "panels/okButton", "RatePanel.rateButton", "button_rate", [this] { onRate(); });
    PromptPanel::createChildren();
}

// The user model and the post are independent and optional: if one is missing the other still
// runs, and the panel closes either way. The close comes last, after both have been told.
void RatePanel::onRate()
{
    if (UserModel* user = services_.models.user)
        user->rateGame();
    if (services_.posts.rateGame)
        services_.posts.rateGame();
    close();
}

} // namespace game
