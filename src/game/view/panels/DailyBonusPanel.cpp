/*
 * Runs the daily bonus from the spin to the flight of the winnings to the coin bar. The slots'
 * events drive it: a spin's start locks the buttons and clears the sums, its end shows the spin
 * bonus, and after a delay the return bonus follows. Both branches of that step meet in
 * onBonusesComplete, which unlocks the buttons and adds to earnedCoins_. Sharing or closing then
 * sends off that sum, with collecting_ letting it happen once. The delayed steps belong to the
 * panel, so dispose can cancel them.
 */
#include "game/view/panels/DailyBonusPanel.h"

#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/managers/ScreensManager.h"
#include "core/managers/SoundsManager.h"
#include "core/utils/AlignUtil.h"
#include "game/events/SlotsEvent.h"
#include "game/model/DailyBonusModel.h"
#include "game/model/UserModel.h"
#include "game/view/components/DialogParts.h"
#include "platform/anim/Juggler.h"
#include "platform/display/Scale9Image.h"

#include <cmath>

namespace game {

DailyBonusPanel::DailyBonusPanel(const ViewServices& services) : services_(services) {}

using platform::Point;
using platform::Value;

namespace {

core::spButtonEffect greyWhenDisabled()
{
    auto e = std::make_shared<core::ButtonEffect>();
    e->saturation = -1;
    return e;
}

} // namespace

std::string DailyBonusPanel::root() const
{
    // The result prefixes the layout keys in createChildren, so a change to one orientation's
    // entries usually needs its twin in the other.
    return services_.landscape() ? "DailyBonusPanel" : "DailyBonusPanel_Portrait";
}

void DailyBonusPanel::createChildren()
{
    const std::string r = root();
    DailyBonusModel* model = services_.models.dailyBonus;
    support_ = std::make_shared<platform::Scale9Image>(services_.texture("panels/dailyBonusBack"), platform::Rectangle{60, 60, 120, 110});
    core::LayoutManager::apply(support_.get(), r + ".support");
    addChild(support_);
    txtTitle_ = DialogParts::text(*this, r + ".txtTitle", services_.text("panel_dailyBonus_title"));
    // The mascot idles; it is placed by its centre.
    mascot_ = std::make_shared<GnomeAnimation>(services_.texturesByPrefix(), &services_.jug());
    mascot_->setTouchable(false);
    if (auto at = core::LayoutManager::askRectangle(r + ".mascot"))
        mascot_->setPosition(at->x + at->width / 2, at->y + at->height / 2);
    addChild(mascot_);

    slots_ = std::make_shared<Slots>(services_);
    core::LayoutManager::apply(slots_.get(), r + ".slots");
    addChild(slots_);
    slots_->addEventListener(SlotsEvent::SPIN_STARTED, [this](platform::Event&) { onSpinStarted(); }, this);
    slots_->addEventListener(SlotsEvent::SPIN_ENDED, [this](platform::Event&) { onSpinEnded(); }, this);

    payTable_ = std::make_shared<PayTable>(services_, model);
    core::LayoutManager::apply(payTable_.get(), r + ".payTable");
    addChild(payTable_);

    txtTotalLabel_ = DialogParts::text(*this, r + ".txtTotalLabel", services_.text("panel_dailyBonus_totalBonus"));
    txtTotal_ = DialogParts::text(*this, r + ".txtTotal", "-");
    txtReturnLabel_ = DialogParts::text(*this, r + ".txtReturnLabel", services_.text("panel_dailyBonus_returnBonus"));
    txtReturn_ = DialogParts::text(*this, r + ".txtReturn", "-");
    total_ = std::make_unique<core::TweenedTextField>(txtTotal_, core::TweenedTextField::FIXED_DELAY, 1.0);
    returnBonus_ = std::make_unique<core::TweenedTextField>(txtReturn_, core::TweenedTextField::FIXED_DELAY, 1.0);
    bigCoin_ = DialogParts::image(services_, *this, "bars/coinBig", r + ".bigCoin");

    // Return days count from 1 and cells from 0, so day 1 lights cell 0. Without a model the value
    // is -1, which matches no cell.
    const int active = model ? model->returnDays() - 1 : -1;
    const float dx = DialogParts::number(r + ".days.x", 0);
    const float dy = DialogParts::number(r + ".days.y", 0);
    const float gap = DialogParts::number(r + ".days.gap", 8);
    for (int i = 0; i < 5; ++i) {
        const auto& coins = model ? model->RETURN_DAYS : std::vector<int>{};
        // A day beyond the end of the list shows 0 coins instead of reading past it.
        auto cell = std::make_shared<DayBonusItem>(services_, i, i == active, i < static_cast<int>(coins.size()) ? coins[static_cast<size_t>(i)] : 0);
        // Cells sit side by side from the layout's start: with a width of 90 and a gap of 8, the
        // third begins 196 to the right of the first.
        cell->setPosition(dx + static_cast<float>(i) * (cell->width() + gap), dy);
        addChild(cell);
        dayItems_.push_back(cell);
    }

    shareButton_ = DialogParts::button(services_, *this, "panels/shareBonusButton", r + ".shareButton", "button_shareAndGo",
                                       [this] { onShare(); });
    shareButton_->setDisabledEffect(greyWhenDisabled());
    // There is nothing to share until a spin's bonuses are complete. The close button starts
    // enabled, so the player may leave without spinning.
    shareButton_->setEnabled(false);
    closeButton_ = DialogParts::button(services_, *this, "panels/closeButton", r + ".closeButton", "", [this] { collectAndClose(); });
    closeButton_->setDisabledEffect(greyWhenDisabled());
    Panel::createChildren();
}

void DailyBonusPanel::setButtonsEnabled(bool enabled)
{
    // Either button may still be missing, so both are checked.
    if (closeButton_)
        closeButton_->setEnabled(enabled);
    if (shareButton_)
        shareButton_->setEnabled(enabled);
}

void DailyBonusPanel::onSpinStarted()
{
    // Locked until onBonusesComplete, so the panel's buttons cannot collect a sum that is still
    // being counted.
    setButtonsEnabled(false);
    total_->clear();
    returnBonus_->clear();
}

void DailyBonusPanel::onSpinEnded()
{
    const DailyBonusModel* model = services_.models.dailyBonus;
    // The sound goes on under the whole count; onBonusesComplete stops it and plays the closing
    // one.
    if (auto* s = services_.sounds)
        s->playSound("spinCoins", 1, 0, 0);
    total_->setText(model ? model->spinBonus() : 0);
    services_.jug().delayCall(this, RETURN_BONUS_DELAY, [this] { onReturnBonus(); });
    // Without a winning row no coins fly, yet the return bonus still follows, as its delay is
    // already set.
    if (auto row = payTable_->getWinningSlot()) {
        const auto& coin = row->coinIcon();
        // The icon sits inside the pay table, so its centre goes through global space into the
        // panel's, where the flying coins are children.
        const Point from = globalToLocal(coin->localToGlobal({coin->width() / 2, coin->height() / 2}));
        flyCoins(from, {bigCoin_->x() + bigCoin_->width() / 2, bigCoin_->y() + bigCoin_->height() / 2}, {350, 450},
                 0.7f, 1.0f);
    }
}

void DailyBonusPanel::onReturnBonus()
{
    const DailyBonusModel* model = services_.models.dailyBonus;
    const int bonus = model ? model->returnBonus() : 0;
    returnBonus_->setText(bonus);
    // With no return bonus the second delay is skipped. A missing model also ends here, as its
    // bonus counts as 0, so the code below may use the model unchecked.
    if (bonus <= 0) {
        onBonusesComplete();
        return;
    }
    // The spin bonus is already on show, so the field now gets the sum: 300 from the spin and 50
    // for returning make 350.
    total_->setText((model ? model->spinBonus() : 0) + bonus);
    services_.jug().delayCall(this, RETURN_BONUS_DELAY, [this] { onBonusesComplete(); });
    const int day = model->returnDays() - 1;
    // A day beyond the last cell has no icon to start from; the bonus still counts, only the
    // flight is left out.
    if (day >= 0 && day < static_cast<int>(dayItems_.size())) {
        const auto& coin = dayItems_[static_cast<size_t>(day)]->coinIcon();
        const Point from = globalToLocal(coin->localToGlobal({coin->width() / 2, coin->height() / 2}));
        flyCoins(from, {bigCoin_->x() + bigCoin_->width() / 2, bigCoin_->y() + bigCoin_->height() / 2}, {400, 450},
                 0.5f, 1.0f);
    }
}

void DailyBonusPanel::onBonusesComplete()
{
    setButtonsEnabled(true);
    if (auto* s = services_.sounds) {
        s->stopSound("spinCoins");
        s->playSound("spinCoinsStop");
    }
    // Offered only now, so a new spin cannot clear the sums while the last one is being counted.
    slots_->enableSpinAgain();
    // Added up, not replaced, since the player may spin more than once before collecting: 300 and
    // then 200 leave 500.
    if (const DailyBonusModel* model = services_.models.dailyBonus)
        earnedCoins_ += model->spinBonus() + model->returnBonus() + model->friendsBonus();
}

void DailyBonusPanel::flyCoins(const Point& from, const Point& to, Point control, float startScale, float endScale)
{
    const platform::spTexture tex = services_.texture("bars/coinBig");
    if (!tex)
        return;
    for (int i = 0; i < FLIGHT_COINS; ++i) {
        auto coin = std::make_shared<platform::Image>(tex);
        coin->setTouchable(false);
        // The pivot is the coin's middle, so the start and end points given by callers are
        // centres, not corners.
        coin->setPivot(tex->width() / 2, tex->height() / 2);
        coin->setPosition(from.x, from.y);
        coin->setScale(startScale);
        addChild(coin);
        ++flying_;
        std::weak_ptr<platform::Image> weak = coin;
        // Each coin leaves 0.1 after the one before, so the fourth waits 0.3; together they form a
        // trail bent by the control point.
        core::AlignUtil::flyPath(
            coin, to, endScale,
            [this, weak] {
                --flying_;
                if (auto c = weak.lock())
                    c->removeFromParent(true);
            },
            1.0, 0.1 * i, core::AlignUtil::PathPoints{control});
    }
}

void DailyBonusPanel::onShare()
{
    if (collecting_)
        return;
    // The post goes out before collecting starts, and only if a hook is set.
    if (services_.posts.winBonus)
        services_.posts.winBonus(earnedCoins_);
    collectAndClose();
}

void DailyBonusPanel::collectAndClose()
{
    if (collecting_)
        return;
    // Set before anything else, so further presses during the coins' flight neither credit nor
    // close a second time.
    collecting_ = true;
    // Nothing earned means no flight to wait for.
    if (earnedCoins_ == 0) {
        close();
        return;
    }
    // The coin bar's place on the current screen, in the panel's space.
    Point target{20, 700};
    // The layout's point is in the screen's space and replaces the fallback. With no current
    // screen it is taken as a global point.
    if (auto at = core::LayoutManager::askPoint("GameScreen.currencyBar"))
        target = *at;
    core::ScreensManager* screens = services_.screens;
    if (screens && screens->currentScreen())
        target = globalToLocal(screens->currentScreen()->localToGlobal(target));
    else
        target = globalToLocal(target);
    flyCoins({bigCoin_->x() + bigCoin_->width() / 2, bigCoin_->y() + bigCoin_->height() / 2}, target, {100, 100}, 1.0f,
             1.0f);
    // The amount and the user are copied into the call, so the credit does not read the panel's
    // members.
    const int coins = earnedCoins_;
    services_.jug().delayCall(this, COLLECT_CREDIT_DELAY, [coins, user = services_.models.user] {
        // Shown only: the server books the bonus itself.
        if (user)
            user->alterCoins(coins);
    });
    // The credit above belongs to the panel too, so its delay has to run out before this one: once
    // the panel is disposed, pending calls are dropped.
    services_.jug().delayCall(this, COLLECT_CLOSE_DELAY, [this] { close(); });
}

void DailyBonusPanel::dispose()
{
    if (isDisposed())
        return;
    // Comes first, because the pending calls use the sums, the slots and the pay table that are
    // released below.
    services_.jug().removeByOwner(this);
    if (total_)
        total_->dispose();
    if (returnBonus_)
        returnBonus_->dispose();
    total_.reset();
    returnBonus_.reset();
    if (mascot_)
        mascot_->dispose();
    mascot_.reset();
    slots_.reset();
    payTable_.reset();
    dayItems_.clear();
    Panel::dispose();
}

} // namespace game
