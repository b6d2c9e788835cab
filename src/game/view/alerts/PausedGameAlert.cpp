/*
 * Builds a titled dialog whose single button closes it and passes the resume function on to the
 * closing. The actions are derived from the view's models once, in the constructor.
 */
#include "game/view/alerts/PausedGameAlert.h"

#include "core/managers/LayoutManager.h"
#include "game/view/components/DialogParts.h"

namespace game {

PausedGameAlert::PausedGameAlert(const ViewServices& services)
    : services_(services), actions_(ContinueServices::from(services.models))
{
}

void PausedGameAlert::createChildren()
{
    support = DialogParts::image(services_, *this, "panels/alertBack", "PausedGameAlert.support");
    title = services_.text("alert_paused_title");
    titleStyle = core::LayoutManager::askStyle("PausedGameAlert.titleStyle");
    Alert::createChildren();
    resumeButton_ = DialogParts::button(services_, *this, "panels/okButton", "PausedGameAlert.resumeButton", "button_resume", [this] {
        // Copied into the closing callback, which therefore needs nothing from this alert when it
        // runs. An empty function just closes the alert.
        auto resume = actions_.resumeGame;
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
