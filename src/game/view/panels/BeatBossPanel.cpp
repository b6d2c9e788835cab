/*
 * Builds the boss victory dialog from layout entries and hands the beaten level to the share hook
 * when the player asks for it. The level is read from initObj both for the body text and for the
 * post, so initObj has to be set before the children are created and stay until the panel closes.
 */
#include "game/view/panels/BeatBossPanel.h"

#include "game/events/DialogRequests.h"
#include "game/view/components/DialogParts.h"

namespace game {

void BeatBossPanel::createChildren()
{
    support_ = DialogParts::image(services_, *this, "panels/alertBack", "BeatBossPanel.support");
    header_ = DialogParts::image(services_, *this, "panels/panelHeader", "BeatBossPanel.header");
    txtTitle_ = DialogParts::text(*this, "BeatBossPanel.txtTitle", services_.text("panel_beat_boss_title"));
    picture_ = DialogParts::image(services_, *this, "defeatBully", "BeatBossPanel.picture");
    // The text names the level beaten.
    txtBody_ = DialogParts::text(*this, "BeatBossPanel.txtBody",
                                 services_.text("panel_beat_boss_body", {BeatBossRequest::fromInit(initObj).level}));
    shareButton_ = DialogParts::button(services_, *this, "panels/shareBonusButton", "BeatBossPanel.shareButton", "button_share",
                                       [this] { onShare(); });
    closeButton_ = DialogParts::button(services_, *this, "panels/closeButton", "BeatBossPanel.closeButton", "", [this] { close(); });
    ReturnToMapPanel::createChildren();
}

void BeatBossPanel::onShare()
{
    // The hook is optional; the panel closes with or without it.
    if (services_.posts.beatBoss)
        services_.posts.beatBoss(BeatBossRequest::fromInit(initObj).level);
    close();
}

void BeatBossPanel::dispose()
{
    // Only this panel's own references are dropped here; the base class does the rest of the
    // teardown.
    support_.reset();
    header_.reset();
    picture_.reset();
    txtTitle_.reset();
    txtBody_.reset();
    shareButton_.reset();
    closeButton_.reset();
    ReturnToMapPanel::dispose();
}

} // namespace game
