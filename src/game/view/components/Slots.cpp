/*
 * Carries a spin from the button press to the last reel's stop. onSpin checks that the spin is
 * free or affordable, starts the sounds and asks the model for a prize. The reply goes to
 * onResult, which hands each reel its symbol, or to onFault, which raises an alert. The last
 * reel's completion leads to onLastReel, which announces the end. Success, fault and dispose share
 * stopLoop, so the looping sound ends on each of these paths.
 */
#include "game/view/components/Slots.h"

#include "core/managers/AssetsManager.h"
#include "core/managers/SoundsManager.h"
#include "core/utils/DisplayUtil.h"
#include "core/managers/LayoutManager.h"
#include "game/view/components/DialogParts.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/SlotsEvent.h"
#include "game/model/DailyBonusModel.h"
#include "game/model/UserModel.h"
#include "game/view/panels/DailyBonusPanel.h"
#include "platform/anim/Juggler.h"

#include <cmath>

namespace game {

using platform::Value;


Slots::Slots(const ViewServices& services) : services_(services)
{
    machine_ = std::make_shared<platform::Image>(services_.texture("slots/machine"));
    addChild(machine_);
    const float x0 = DialogParts::number("Slots.reel.x", 24);
    const float y0 = DialogParts::number("Slots.reel.y", 22);
    const float gap = DialogParts::number("Slots.reel.gap", 28);
    for (int i = 0; i < REELS_NO; ++i) {
        auto r = std::make_shared<SlotsReel>(services_, i);
        // With a start of 24 and a gap of 28 the reels stand at x = 24, 152 and 280, each step
        // being the window's 100 plus the gap.
        r->setPosition(x0 + static_cast<float>(i) * (SlotsReel::WINDOW_WIDTH + gap), y0);
        addChild(r);
        reels_.push_back(r);
    }
    const DailyBonusModel* model = services_.models.dailyBonus;
    // Without a free spin at this moment spinButton_ stays null for the life of the machine, so
    // the other methods test it before use.
    if (model && model->freeSpin()) {
        spinButton_ = core::Button::createButton(services_.texture("panels/spinButton"), [this](const auto&) { onSpin(); },
                                                 services_.text("button_freeSpin"),
                                                 core::LayoutManager::ask("Slots.spinButton.label"));
        addChild(spinButton_);
        // Centred on the machine; it grows and shrinks about its middle.
        spinButton_->setPivot(spinButton_->width() / 2, spinButton_->height() / 2);
        spinButton_->setPosition(std::round(machine_->width() / 2), std::round(machine_->height() / 2));
    }
}

void Slots::dispose()
{
    if (isDisposed())
        return;
    *alive_ = false;
    // Also cancels a loop sound still waiting to start, whose callback uses this.
    stopLoop();
    Sprite::dispose();
}

void Slots::onSpin()
{
    DailyBonusModel* model = services_.models.dailyBonus;
    const UserModel* user = services_.models.user;
    if (!model)
        return;
    // A free spin passes at once; otherwise a user must be present with at least SPIN_COST coins.
    // The refusal comes before any sound or request.
    if (!model->freeSpin() && !(user && user->coins() >= model->SPIN_COST)) {
        OpenAlertEvent e = OpenAlertEvent::noCurrency(UserModel::COINS_CURRENCY);
        if (auto* d = services_.dispatcher)
            d->dispatchEvent(e);
        return;
    }
    if (auto* s = services_.sounds)
        s->playSound("spinStart");
    // Keeping the handle lets stopLoop cancel a loop that has not begun. The callback drops it on
    // firing, so loopPending then turns false.
    loopStart_ = services_.jug().delayCall(this, SPIN_LOOP_DELAY, [this] {
        loopStart_.reset();
        if (auto* s = services_.sounds)
            s->playSound("spinLoop", 1, 0, 0);
    });
    if (spinButton_) {
        spinButton_->setEnabled(false);
        core::DisplayUtil::shrink(spinButton_, 0.3, false);
    }
    // The callbacks hold the flag weakly: after destruction the lock fails, after dispose the
    // value is false, and in both cases this is left alone.
    std::weak_ptr<bool> alive = alive_;
    model->spinSlots(
        [this, alive](const Value& reply) {
            if (auto a = alive.lock(); a && *a)
                onResult(reply);
        },
        [this, alive](const Value&) {
            if (auto a = alive.lock(); a && *a)
                onFault();
        });
    SlotsEvent e(SlotsEvent::SPIN_STARTED);
    dispatchEvent(e);
}

void Slots::onResult(const Value& reply)
{
    const DailyBonusModel* model = services_.models.dailyBonus;
    const PayTableRow* row = model ? model->rowOfPrize(DailyBonusModel::parsePrize(reply)) : nullptr;
    // A prize without a row, or a row with fewer than three symbols, counts as a fault, which
    // keeps the indexing below in range.
    if (!row || row->combination.size() < static_cast<size_t>(REELS_NO)) {
        onFault();
        return;
    }
    // Only the last reel reports back: it starts after 1.1 s and makes 51 passes, against 0.5 s
    // and 31 for the first, so its landing ends the spin.
    for (int i = 0; i < REELS_NO; ++i)
        reels_[static_cast<size_t>(i)]->spin(row->combination[static_cast<size_t>(i)],
                                             i == REELS_NO - 1 ? std::function<void()>([this] { onLastReel(); })
                                                               : std::function<void()>());
}

void Slots::onLastReel()
{
    stopLoop();
    if (auto* s = services_.sounds)
        s->playSound("spinResult");
    SlotsEvent e(SlotsEvent::SPIN_ENDED);
    dispatchEvent(e);
}

void Slots::stopLoop()
{
    if (loopStart_) {
        loopStart_->cancel();
        loopStart_.reset();
    }
    if (auto* s = services_.sounds)
        s->stopSound("spinLoop");
}

void Slots::onFault()
{
    stopLoop();
    OpenAlertEvent e = OpenAlertEvent::serverError({});
    if (auto* d = services_.dispatcher)
        d->dispatchEvent(e);
    // The parent is closed only if it is a DailyBonusPanel; under another parent the alert is the
    // sole reaction.
    if (auto* panel = dynamic_cast<DailyBonusPanel*>(parent()))
        panel->close();
}

void Slots::enableSpinAgain()
{
    const DailyBonusModel* model = services_.models.dailyBonus;
    if (!spinButton_ || !model || !model->freeSpin())
        return;
    // Running tweens go first, since one that animates the scale would overwrite the reset below.
    services_.jug().removeTweens(spinButton_.get());
    spinButton_->setVisible(true);
    spinButton_->setScale(1);
    spinButton_->setEnabled(true);
    spinButton_->setLabel(services_.text("button_freeSpin"));
}

} // namespace game
