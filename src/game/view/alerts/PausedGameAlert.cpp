#include "game/view/alerts/PausedGameAlert.h"

#include "core/managers/LayoutManager.h"
#include "game/controller/Context.h"
#include "game/view/components/DialogParts.h"

namespace game {

PausedGameAlert::PausedGameAlert(ContinueServices services) : services_(std::move(services)) {}

void PausedGameAlert::createChildren()
{
    support = DialogParts::image(*this, "panels/alertBack", "PausedGameAlert.support");
    title = Context::getLang("alert_paused_title");
    titleStyle = core::LayoutManager::askStyle("PausedGameAlert.titleStyle");
    Alert::createChildren();
    resumeButton_ = DialogParts::button(*this, "panels/okButton", "PausedGameAlert.resumeButton", "button_resume", [this] {
        auto resume = services_.resumeGame;
        close([resume] {
            if (resume)
                resume();
        });
    });
}

void PausedGameAlert::dispose()
{
    resumeButton_.reset();
    Alert::dispose();
}

} // namespace game
