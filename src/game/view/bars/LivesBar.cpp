/*
 * Shows the player's lives through two panels, one with a count and a countdown and one for
 * unlimited lives, of which one is attached at a time. A change of lives picks the panel and
 * refreshes the count and the time, while a tick refreshes only the time. The handlers write into
 * fields that build() creates, so build() has to run before any of them.
 */
#include "game/view/bars/LivesBar.h"

#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/DisplayUtil.h"
#include "core/utils/StringUtil.h"
#include "game/events/GameEvent.h"
#include "game/events/LifeEvent.h"
#include "game/model/LivesModel.h"
#include "game/model/UserModel.h"
#include "platform/event/EventDispatcher.h"

namespace game {

using core::LayoutManager;

namespace {

// Children are drawn in the order they are added, so the support has to be requested before what
// lies on it.
platform::spImage image(const ViewServices& services, platform::Sprite& parent, const std::string& name,
                       const std::string& entry)
{
    auto img = std::make_shared<platform::Image>(services.texture(name));
    LayoutManager::apply(img.get(), entry);
    parent.addChild(img);
    return img;
}

platform::spTextField text(platform::Sprite& parent, const std::string& style)
{
    auto field = core::DisplayUtil::createTextFieldFromStyle(LayoutManager::askStyle(style));
    parent.addChild(field);
    return field;
}

} // namespace

LivesBar::LivesBar(const ViewServices& services) : services_(services)
{
    build();
    if (auto* d = services_.dispatcher) {
        d->addEventListener(LifeEvent::LIVES_CHANGE, [this](platform::Event&) { onLivesChange(); }, this);
        d->addEventListener(LifeEvent::LIVES_TICK, [this](platform::Event&) { updateTime(); }, this);
        // Built before the shared pictures were in (a new player's background load): built again.
        d->addEventListener(GameEvent::COMMON_ASSETS_LOADED, [this](platform::Event&) {
            // Rebuilds only if the last build lacked its picture and the user's assets are in.
            // build() sets the flag anew, so later events do nothing once the picture is found.
            const UserModel* user = services_.models.user;
            if (picturesMissing_ && user && user->areAssetsLoaded()) {
                removeChildren(0, -1, true);
                build();
            }
        }, this);
    }
}

void LivesBar::build()
{
    core::AssetsManager* assets = services_.assets;
    // One texture stands for the whole set when deciding whether a rebuild is needed.
    picturesMissing_ = !assets || !assets->getTexture("bars/livesBar");
    // Without this, setState() would see the same state after a rebuild, return early and leave
    // the new panel unattached.
    state_.clear();
    normal_ = std::make_shared<platform::Sprite>();
    image(services_, *normal_, "bars/livesBar", "LivesBar.support");
    image(services_, *normal_, "bars/life", "LivesBar.life");
    txtLives_ = text(*normal_, "LivesBar.txtLives");
    txtTime_ = text(*normal_, "LivesBar.txtTime");
    // The label never changes after this, so no member keeps it; the panel owns it.
    text(*normal_, "LivesBar.txtLabel")->setText(services_.text("nextLife_label"));
    infinite_ = std::make_shared<platform::Sprite>();
    image(services_, *infinite_, "bars/livesBar", "LivesBar.support");
    image(services_, *infinite_, "bars/infiniteLives", "LivesBar.infiniteLives");
    txtTimeLeft_ = text(*infinite_, "LivesBar.txtTime");
    text(*infinite_, "LivesBar.txtLabel")->setText(services_.text("unlimitedLives_label"));
    // Attaches the right panel and fills its fields, so the bar is complete when build() returns.
    onLivesChange();
}

LivesBar::~LivesBar()
{
    if (!isDisposed())
        dispose();
}

// Both panels are detached without being disposed, because the hidden one is shown again later.
// Any state other than the unlimited one selects the normal panel.
void LivesBar::setState(const std::string& state)
{
    if (state == state_)
        return;
    state_ = state;
    normal_->removeFromParent(false);
    infinite_->removeFromParent(false);
    addChild(state == INFINITE_LIVES_STATE ? infinite_ : normal_);
}

// A missing model shows the normal panel with 0 lives. During unlimited lives the count is left
// alone and is written when a later change returns to the normal panel.
void LivesBar::onLivesChange()
{
    const LivesModel* lives = services_.models.lives;
    if (lives && lives->hasUnlimitedLives()) {
        setState(INFINITE_LIVES_STATE);
    } else {
        setState(NORMAL_STATE);
        txtLives_->setText(std::to_string(lives ? lives->fullLives() : 0));
    }
    updateTime();
}

// Writes to the panel that matches the model but does not switch panels; that is left to
// onLivesChange().
void LivesBar::updateTime()
{
    const LivesModel* lives = services_.models.lives;
    if (!lives) {
        txtTime_->setText(FULL_TEXT);
        return;
    }
    if (lives->hasUnlimitedLives()) {
        txtTimeLeft_->setText(lives->timeLeftForUnlimitedLives());
        return;
    }
    // Lives beyond the slots (a gift on top of full lives) refill nothing: no countdown either.
    const bool full = lives->hasMaximumLives() || lives->fullLives() >= lives->lifeSlots();
    // With 5 slots, 7 lives show the full text just as 5 do, and 4 show the countdown.
    txtTime_->setText(full ? std::string(FULL_TEXT) : core::StringUtil::mmssFormatTime(lives->timeToNextLife()));
}

// Listeners are removed before the panels are released, since the handlers use them unchecked.
void LivesBar::dispose()
{
    if (isDisposed())
        return;
    if (auto* d = services_.dispatcher)
        d->removeListenersOf(this);
    normal_.reset();
    infinite_.reset();
    Sprite::dispose();
}

} // namespace game
