#include "game/view/panels/RatePanel.h"

#include "core/managers/LayoutManager.h"
#include "core/ui/Group.h"
#include "game/controller/CallsMap.h"
#include "game/controller/Context.h"
#include "game/model/UserModel.h"
#include "game/view/components/DialogParts.h"

namespace game {

void RatePanel::createChildren()
{
    DialogParts::sizedImage(*this, "panels/alertBack", "RatePanel.support");
    DialogParts::sizedImage(*this, "panels/girlHappy", "LikePanel.characterGirl");
    DialogParts::sizedImage(*this, "panels/boyHappy", "LikePanel.characterBoy");
    DialogParts::sizedButton(*this, "panels/closeButton", "RatePanel.closeButton", "", [this] { close(); });
    DialogParts::text(*this, "RatePanel.txtTitle", Context::getLang("panel_info_rate_title"));
    DialogParts::text(*this, "RatePanel.txtBody",
                      Context::getLang("panel_info_rate_body", {Context::config().get("RATE_PANEL_BONUS").toInt32()}));
    // Decoration: the player picks no number of stars.
    auto stars = std::make_shared<core::Group>(core::Group::HORIZONTAL_LAYOUT,
                                               static_cast<float>(core::LayoutManager::ask("RatePanel.stars.gap").toNumber()));
    for (int i = 0; i < 5; ++i)
        stars->addChild(std::make_shared<platform::Image>(DialogParts::texture("panels/ratingStar")));
    stars->setTouchable(false);
    addChild(stars);
    core::LayoutManager::position(stars.get(), platform::Value("RatePanel.stars"));
    DialogParts::sizedButton(*this, "panels/okButton", "RatePanel.rateButton", "button_rate", [this] { onRate(); });
    PromptPanel::createChildren();
}

void RatePanel::onRate()
{
    if (UserModel* user = Context::userModel())
        user->rateGame();
    if (CallsMap* calls = Context::callsMap())
        calls->rateGame();
    close();
}

} // namespace game
