/*
 * Runs a dialog from its initObj, which is parsed afresh both for the body text and for sharing,
 * so either place copes with a missing zone id. createChildren fills the members and ties one
 * button to onShare and the other straight to close. dispose drops the references before the base
 * class does its own part.
 */
#include "game/view/panels/UnlockZonePanel.h"

#include "game/events/DialogRequests.h"
#include "game/view/components/DialogParts.h"

namespace game {

void UnlockZonePanel::createChildren()
{
    support_ = DialogParts::image(services_, *this, "panels/alertBack", "UnlockZonePanel.support");
    // The two characters use LikePanel keys, unlike the other parts, so those keys have to stay
    // valid when LikePanel's are changed.
    girl_ = DialogParts::image(services_, *this, "panels/girlHappy", "LikePanel.characterGirl");
    boy_ = DialogParts::image(services_, *this, "panels/boyHappy", "LikePanel.characterBoy");
    txtTitle_ = DialogParts::text(*this, "UnlockZonePanel.txtTitle", services_.text("panel_unlock_zone_title"));
    const std::optional<int> zone = UnlockZoneRequest::fromInit(initObj).zoneId;
    txtBody_ = DialogParts::text(*this, "UnlockZonePanel.txtBody",
                                 services_.text("panel_unlock_zone_body", {zone ? platform::Value(*zone) : platform::Value("")}));
    shareButton_ = DialogParts::button(services_, *this, "panels/okButton", "UnlockZonePanel.shareButton", "button_share",
                                       [this] { onShare(); });
    closeButton_ = DialogParts::button(services_, *this, "panels/closeButton", "UnlockZonePanel.closeButton", "", [this] { close(); });
    ReturnToMapPanel::createChildren();
}

void UnlockZonePanel::onShare()
{
    // With no zone id or no handler set, nothing is posted and the panel still closes.
    if (const std::optional<int> zone = UnlockZoneRequest::fromInit(initObj).zoneId)
        if (services_.posts.unlockZone)
            services_.posts.unlockZone(*zone);
    close();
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
    ReturnToMapPanel::dispose();
}

} // namespace game
