#include "game/view/panels/UnlockZonePanel.h"

#include "game/controller/CallsMap.h"
#include "game/controller/Context.h"
#include "game/events/TutorialEvent.h"
#include "game/model/UserModel.h"
#include "game/view/components/DialogParts.h"
#include "platform/event/EventDispatcher.h"

namespace game {

void UnlockZonePanel::createChildren()
{
    support_ = DialogParts::image(*this, "panels/alertBack", "UnlockZonePanel.support");
    girl_ = DialogParts::image(*this, "panels/girlHappy", "LikePanel.characterGirl");
    boy_ = DialogParts::image(*this, "panels/boyHappy", "LikePanel.characterBoy");
    txtTitle_ = DialogParts::text(*this, "UnlockZonePanel.txtTitle", Context::getLang("panel_unlock_zone_title"));
    const platform::Value zone = initObj.isObject() ? initObj.get("zoneId") : platform::Value();
    txtBody_ = DialogParts::text(*this, "UnlockZonePanel.txtBody",
                                 Context::getLang("panel_unlock_zone_body", {zone.isNumber() ? zone : platform::Value("")}));
    shareButton_ = DialogParts::button(*this, "panels/okButton", "UnlockZonePanel.shareButton", "button_share",
                                       [this] { onShare(); });
    closeButton_ = DialogParts::button(*this, "panels/closeButton", "UnlockZonePanel.closeButton", "", [this] { close(); });
    Panel::createChildren();
}

void UnlockZonePanel::onShare()
{
    if (initObj.isObject() && initObj.get("zoneId").isNumber())
        if (CallsMap* calls = Context::callsMap())
            calls->shareUnlockZone(initObj.get("zoneId").toInt32());
    close();
}

void UnlockZonePanel::close(std::function<void()> onClose)
{
    if (closing_ || isDisposed())
        return;
    closing_ = true;
    Panel::close(std::move(onClose));
    if (auto* d = Context::dispatcher()) {
        const UserModel* user = Context::userModel();
        platform::Value data = platform::Value::object();
        data.set("trigger", RETURN_TO_MAP_TRIGGER);
        data.set("triggerValue", user ? user->nextLevel() : 0);
        TutorialEvent e(TutorialEvent::TRIGGER_TUTORIAL, data);
        d->dispatchEvent(e);
    }
}

void UnlockZonePanel::dispose()
{
    support_.reset();
    girl_.reset();
    boy_.reset();
    txtTitle_.reset();
    txtBody_.reset();
    shareButton_.reset();
    closeButton_.reset();
    Panel::dispose();
}

} // namespace game
