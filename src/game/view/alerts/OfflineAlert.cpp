/*
 * Builds a dialog from its own layout section, with a title, a message filled from the init
 * object, two characters and an OK button that closes it. The parts are made before the base class
 * creates its children, and are let go before the base disposes.
 */
#include "game/view/alerts/OfflineAlert.h"

#include "core/managers/LayoutManager.h"
#include "game/view/components/DialogParts.h"

namespace game {

void OfflineAlert::createChildren()
{
    support = DialogParts::image(services_, *this, "panels/alertBack", "OfflineAlert.support");
    title = services_.text("alert_offline_title");
    titleStyle = core::LayoutManager::askStyle("OfflineAlert.titleStyle");
    message = services_.text("alert_offline_body", DialogParts::params(initObj));
    messageStyle = core::LayoutManager::askStyle("OfflineAlert.messageStyle");
    // Both characters take their places from the ServerErrorAlert section, so a layout change
    // there moves them here too.
    boy_ = DialogParts::image(services_, *this, "panels/boyIdle", "ServerErrorAlert.characterBoy");
    girl_ = DialogParts::image(services_, *this, "panels/girlSad2", "ServerErrorAlert.characterGirl");
    okButton_ = DialogParts::button(services_, *this, "panels/okButton", "OfflineAlert.okButton", "button_ok", [this] { close(); });
    Alert::createChildren();
}

void OfflineAlert::dispose()
{
    boy_.reset();
    girl_.reset();
    okButton_.reset();
    Alert::dispose();
}

} // namespace game
