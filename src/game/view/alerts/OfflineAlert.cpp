#include "game/view/alerts/OfflineAlert.h"

#include "core/managers/LayoutManager.h"
#include "game/controller/Context.h"
#include "game/view/components/DialogParts.h"

namespace game {

void OfflineAlert::createChildren()
{
    support = DialogParts::image(*this, "panels/alertBack", "OfflineAlert.support");
    title = Context::getLang("alert_offline_title");
    titleStyle = core::LayoutManager::askStyle("OfflineAlert.titleStyle");
    message = Context::getLang("alert_offline_body", DialogParts::params(initObj));
    messageStyle = core::LayoutManager::askStyle("OfflineAlert.messageStyle");
    boy_ = DialogParts::image(*this, "panels/boyIdle", "ServerErrorAlert.characterBoy");
    girl_ = DialogParts::image(*this, "panels/girlSad2", "ServerErrorAlert.characterGirl");
    okButton_ = DialogParts::button(*this, "panels/okButton", "OfflineAlert.okButton", "button_ok", [this] { close(); });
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
