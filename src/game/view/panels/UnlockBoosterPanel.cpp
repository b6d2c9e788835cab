/*
 * Builds the booster announcement and runs its colouring as a small state machine: a delayed call
 * starts a per-frame listener, which raises the icon's saturation until it is full. Closing and
 * disposing both go through the same stop routine, which copes with a pending, running or finished
 * fade. The booster is identified by the helper id in initObj, read once to build the panel and
 * again when sharing.
 */
#include "game/view/panels/UnlockBoosterPanel.h"

#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "game/events/DialogRequests.h"
#include "game/view/components/DialogParts.h"
#include "platform/anim/Juggler.h"
#include "platform/display/DisplayEvents.h"

#include <algorithm>

namespace game {

void UnlockBoosterPanel::createChildren()
{
    const std::string helper = UnlockBoosterRequest::fromInit(initObj).helperId;
    const std::string name = services_.text("helper_" + helper);
    support_ = DialogParts::image(services_, *this, "panels/alertBack", "UnlockBoosterPanel.support");
    txtTitle_ = DialogParts::text(*this, "UnlockBoosterPanel.txtTitle", services_.text("panel_unlock_booster_title"));
    picture_ = DialogParts::image(services_, *this, "panels/boyAndGirl", "UnlockBoosterPanel.picture");
    core::LayoutManager::apply(picture_.get(), platform::Value("UnlockBoosterPanel.picture"));
    frame_ = DialogParts::image(services_, *this, "panels/giftItem", "UnlockBoosterPanel.boosterFrame");
    txtName_ = DialogParts::text(*this, "UnlockBoosterPanel.txtName", name);
    // Without a texture there is no icon and no fade is scheduled; the rest of the panel is built
    // as usual.
    if (auto texture = services_.texture("helpers/" + helper + "2x")) {
        icon_ = std::make_shared<platform::Image>(texture);
        addChild(icon_);
        if (auto rect = core::LayoutManager::askRectangle("UnlockBoosterPanel.boosterIcon"))
            core::AlignUtil::fit(*rect, icon_.get(), false);
        platform::ColorEffect grey;
        // Matches the starting value of saturation_, so the first step continues from what is
        // shown.
        grey.saturation = -1;
        icon_->setColorEffect(grey);
        fadeCall_ = services_.jug().delayCall(this, FADE_DELAY, [this] { startFading(); });
    }
    txtBody_ = DialogParts::text(*this, "UnlockBoosterPanel.txtBody",
                                 services_.text("panel_unlock_booster_body", {platform::Value(name)}));
    shareButton_ = DialogParts::button(services_, *this, "panels/okButton", "UnlockBoosterPanel.shareButton", "button_share",
                                       [this] { onShare(); });
    closeButton_ = DialogParts::button(services_, *this, "panels/closeButton", "UnlockBoosterPanel.closeButton", "",
                                       [this] { close(); });
    ReturnToMapPanel::createChildren();
}

void UnlockBoosterPanel::startFading()
{
    // The call has just fired, so its handle is dropped and stopFading() will not cancel it later.
    fadeCall_.reset();
    // The panel may have begun closing during the delay; no frame listener is added then.
    if (!icon_ || isDisposed() || isClosing())
        return;
    fading_ = true;
    on<platform::EnterFrameEvent>(platform::DisplayEvents::ENTER_FRAME, this,
                                  [this](platform::EnterFrameEvent&) { stepSaturation(); });
}

void UnlockBoosterPanel::stepSaturation()
{
    // Off the stage the fade pauses instead of advancing unseen.
    if (!fading_ || !icon_ || !stage())
        return;
    saturation_ += SATURATION_STEP;
    platform::ColorEffect e;
    // From -1 in steps of 0.07, the 14th gives about -0.02 and the 15th about 0.05. The clamp
    // shows that as 0, and the fade ends there.
    e.saturation = static_cast<float>(std::min(saturation_, 0.0));
    icon_->setColorEffect(e);
    if (saturation_ >= 0)
        stopFading();
}

// Works in any state: it cancels a waiting call, removes a running listener or does nothing, so
// close() and dispose() can both call it.
void UnlockBoosterPanel::stopFading()
{
    if (fadeCall_)
        fadeCall_->cancel();
    fadeCall_.reset();
    if (fading_)
        removeEventListener(platform::DisplayEvents::ENTER_FRAME, this);
    fading_ = false;
}

void UnlockBoosterPanel::close(std::function<void()> onClose)
{
    // The icon keeps the saturation it has reached while the panel closes.
    stopFading();
    ReturnToMapPanel::close(std::move(onClose));
}

void UnlockBoosterPanel::onShare()
{
    // Posting is optional, but the panel closes either way.
    if (services_.posts.unlockBooster)
        services_.posts.unlockBooster(UnlockBoosterRequest::fromInit(initObj).helperId);
    close();
}

void UnlockBoosterPanel::dispose()
{
    // The fade stops while the icon still exists, and calls owned by the panel are removed before
    // its parts are released.
    stopFading();
    services_.jug().removeByOwner(this);
    support_.reset();
    frame_.reset();
    icon_.reset();
    picture_.reset();
    txtTitle_.reset();
    txtBody_.reset();
    txtName_.reset();
    shareButton_.reset();
    closeButton_.reset();
    ReturnToMapPanel::dispose();
}

} // namespace game
