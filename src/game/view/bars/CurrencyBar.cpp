/*
 * Shows the coin balance, the countdown to the next free coins and a meter, and refreshes them
 * from the user model when events arrive. The constructor builds the children before it listens,
 * because the handlers write to them without null checks. If the textures were not loaded at that
 * time, the whole content is rebuilt once they are. The drop animation is made on first use and
 * goes back to the animations manager on a rebuild or disposal.
 */
#include "game/view/bars/CurrencyBar.h"

#include "core/managers/AnimationsManager.h"
#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/DisplayUtil.h"
#include "core/utils/StringUtil.h"
#include "game/events/CoinsEvent.h"
#include "game/events/GameEvent.h"
#include "game/events/UserEvent.h"
#include "game/model/UserModel.h"
#include "game/view/components/DialogParts.h"
#include "platform/event/EventDispatcher.h"

namespace game {

using core::LayoutManager;

CurrencyBar::CurrencyBar(const ViewServices& services) : services_(services)
{
    build();
    if (auto* d = services_.dispatcher) {
        // Listeners are registered with this as owner, so dispose() can remove them all in one
        // call.
        d->addEventListener(UserEvent::USER_DATA_CHANGE, [this](platform::Event&) { updateCoins(); }, this);
        d->addEventListener(CoinsEvent::COINS_TICK, [this](platform::Event&) { updateCountdown(); }, this);
        d->addEventListener(CoinsEvent::COINS_DROP, [this](platform::Event&) { onCoinsDrop(); }, this);
        // Built before the shared pictures were in (a new player's background load): built again.
        d->addEventListener(GameEvent::COMMON_ASSETS_LOADED, [this](platform::Event&) {
            const UserModel* user = services_.models.user;
            // Rebuilds only a bar that lacked its background; a bar with its pictures ignores the
            // event.
            if (picturesMissing_ && user && user->areAssetsLoaded()) {
                // The drop's display may be among the children, so the armature is handed back
                // before they are removed and disposed.
                releaseDrop();
                removeChildren(0, -1, true);
                build();
            }
        }, this);
    }
}

void CurrencyBar::build()
{
    const platform::spTexture back = services_.texture("bars/coinsBar");
    // The background texture stands for the whole set: if it is absent, the pictures are taken as
    // not loaded.
    picturesMissing_ = !back;
    support_ = std::make_shared<platform::Image>(back);
    LayoutManager::apply(support_.get(), "CurrencyBar.support");
    addChild(support_);
    coin_ = std::make_shared<platform::Image>(services_.texture("bars/coinBig"));
    LayoutManager::apply(coin_.get(), "CurrencyBar.coin");
    addChild(coin_);
    meter_ = std::make_shared<core::LinearProgress>(services_.texture("bars/freeCoinMeterBg"), services_.texture("bars/freeCoinMeter"),
                                                    platform::Point{0, 0}, true);
    // The meter works on a fraction from 0 to 1, which updateCountdown computes.
    meter_->setLimits(0, 1, 0);
    LayoutManager::position(meter_.get(), platform::Value("CurrencyBar.meter"));
    addChild(meter_);
    const core::TextStyle timeStyle = LayoutManager::askStyle("CurrencyBar.txtTime");
    // Kept so that updateCountdown can restore the layout's colour after a pause.
    timeColor_ = timeStyle.color;
    txtTime_ = core::DisplayUtil::createTextFieldFromStyle(timeStyle);
    addChild(txtTime_);
    txtCoins_ = core::DisplayUtil::createTextFieldFromStyle(LayoutManager::askStyle("CurrencyBar.txtCoins"));
    addChild(txtCoins_);
    updateCoins();
}

CurrencyBar::~CurrencyBar()
{
    // Covers a bar destroyed without being disposed, whose listeners would otherwise still hold a
    // pointer to it.
    if (!isDisposed())
        dispose();
}

void CurrencyBar::updateCoins()
{
    const UserModel* user = services_.models.user;
    txtCoins_->setText(core::StringUtil::addDigitSeparators(platform::Value(user ? user->coins() : 0)));
    // A balance change refreshes the countdown as well, so one call brings the whole bar up to
    // date.
    updateCountdown();
}

void CurrencyBar::updateCountdown()
{
    const UserModel* user = services_.models.user;
    const int left = user ? user->timeToNextCoins() : 0;
    txtTime_->setText(core::StringUtil::mmssFormatTime(left));
    // Paused means time is left but the timer is not running. At zero the normal colour stays,
    // even with the timer stopped.
    const bool paused = user && !user->coinsTimerRunning() && left > 0;
    txtTime_->setColor(paused ? PAUSED_COLOR : timeColor_);
    const platform::Value period = services_.configValue("FREE_COINS_TIME");
    // The meter fills as time passes: with a period of 300 and 75 left it shows (300 - 75) / 300 =
    // 0.75.
    const double total = period.isNumber() ? period.toNumber() : 0;
    // Without a positive period the meter stays empty rather than dividing by zero.
    meter_->setValue(total > 0 ? (total - left) / total : 0.0);
}

void CurrencyBar::onCoinsDrop()
{
    // The armature is reused by later drops. If the atlases or the armature are not there yet,
    // this drop is skipped and the next event tries again.
    if (!drop_) {
        core::AnimationsManager* anims = services_.animations;
        core::AssetsManager* assets = services_.assets;
        const ViewServices::Atlases common = services_.atlases("common");
        if (anims && assets && !common.empty() && assets->hasAtlases(common) && anims->hasArmature(DROP_ARMATURE))
            drop_ = anims->createArmature(DROP_ARMATURE, "common");
    }
    if (!drop_)
        return;
    const auto& d = drop_->display();
    d->setTouchable(false);
    // Centred under the countdown: text at x 100 with width 40 puts the drop at x 120.
    d->setPosition(txtTime_->x() + txtTime_->width() / 2, txtTime_->y() + txtTime_->height());
    addChild(d);
    drop_->play("start", 1);
}

void CurrencyBar::dispose()
{
    if (isDisposed())
        return;
    if (auto* d = services_.dispatcher)
        d->removeListenersOf(this);
    releaseDrop();
    Sprite::dispose();
}

void CurrencyBar::releaseDrop()
{
    // The manager must dispose what it created; without a manager only the reference is dropped.
    if (auto* anims = services_.animations; drop_ && anims) {
        drop_->stop();
        anims->disposeArmature(drop_);
    }
    drop_.reset();
}

} // namespace game
