/*
 * Builds a row of toggle buttons from the helpers model and keeps the chosen ids in tap order. A
 * touch takes one of two paths, split by how long it was held: a short one toggles the booster and
 * changes the user's coins, a longer one shows a shared tooltip. Button, price text and coin
 * symbol are tied together by the helper's id, which is also stored in the button's data. Prices
 * are read from the model when needed, and a change of the helpers' data rewrites the price texts.
 */
#include "game/view/components/BoostersSelector.h"

#include "core/managers/LayoutManager.h"
#include "core/managers/SoundsManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/DisplayUtil.h"
#include "game/events/HelperEvent.h"
#include "game/events/TutorialEvent.h"
#include "game/model/HelpersModel.h"
#include "game/model/TutorialsModel.h"
#include "game/model/UserModel.h"
#include "game/view/components/DialogParts.h"
#include "platform/anim/Juggler.h"
#include "platform/display/Touch.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <cmath>

namespace game {

using core::LayoutManager;
using platform::Value;

namespace {

// A button without a string in its data gives an empty id.
std::string idOf(const core::Button& b) { return b.data.isString() ? b.data.asString() : std::string(); }

platform::Point point(const std::string& key)
{
    return LayoutManager::askPoint(key).value_or(platform::Point{0, 0});
}

} // namespace

BoostersSelector::BoostersSelector(const ViewServices& services, int levelNo)
    : levelNo_(levelNo), services_(services)
{
    createChildren();
    if (auto* d = services_.dispatcher) {
        d->on<HelperEvent>(HelperEvent::HELPERS_DATA_CHANGE, this, [this](HelperEvent&) { refreshPrices(); });
        listening_ = true;
    }
}

BoostersSelector::~BoostersSelector()
{
    if (!isDisposed())
        dispose();
}

void BoostersSelector::createChildren()
{
    // Without a helpers model the selector stays empty, and the lookups by id return null.
    if (!services_.models.helpers)
        return;
    const auto list = services_.models.helpers->filterByMode(services_.models.helpers->preLevelHelpers(), levelNo_);
    const int completed = services_.models.user ? services_.models.user->lastCompletedLevel() : 0;
    // The layout holds one price and one coin position, meant for the first booster; the others
    // are shifted from there.
    const platform::Point first = point("BoostersSelector.booster1");
    const platform::Point costAt = point("BoostersSelector.txtCost");
    const platform::Point coinAt = point("BoostersSelector.coinSymbol");
    auto grey = std::make_shared<core::ButtonEffect>();
    grey->saturation = -1;
    // Helpers beyond the fourth are dropped: a list of 6 gives 4 buttons.
    const size_t n = std::min<size_t>(MAX_BOOSTERS, list.size());
    for (size_t i = 0; i < n; ++i) {
        const auto& h = list[i];
        const std::string id = h->id();
        auto b = core::Button::createButton(services_.texture("panels/booster"));
        b->setDisabledEffect(grey);
        b->data = Value(id);
        b->setName(id);
        b->rawTouch = [this](platform::TouchEvent& e, core::Button& button) { onButtonTouch(e, button); };
        if (auto texture = services_.texture("helpers/" + id + "2x")) {
            auto icon = std::make_shared<platform::Image>(texture);
            icon->setTouchable(false);
            b->container()->addChild(icon);
            if (auto rect = LayoutManager::askRectangle("BoosterItem.icon")) {
                core::AlignUtil::fit(*rect, icon, false);
                core::AlignUtil::centerMiddle(*rect, icon);
            }
        }
        LayoutManager::position(b.get(), Value("BoostersSelector.booster" + std::to_string(i + 1)));
        addChild(b);
        // With booster1 at x 40 and booster2 at x 130 the shift is 90, so a price laid out at x 55
        // lands at 145. The first booster's own shift is 0.
        const platform::Point offset{b->x() - first.x, b->y() - first.y};

        auto cost = DialogParts::text(*this, "BoostersSelector.txtCost", std::to_string(std::max(0, h->cost)));
        cost->setTouchable(false);
        cost->setPosition(costAt.x + offset.x, costAt.y + offset.y);
        auto coin = DialogParts::image(services_, *this, "bars/coinBig", "BoostersSelector.coinSymbol");
        coin->setTouchable(false);
        LayoutManager::scale(coin.get(), Value("BoostersSelector.coinSymbol"));
        coin->setPosition(coinAt.x + offset.x, coinAt.y + offset.y);

        // A booster not yet unlocked is greyed and shows no price; with minLevel 5 it opens once
        // level 5 is completed.
        if (completed < h->minLevel) {
            b->setEnabled(false);
            cost->setVisible(false);
            coin->setVisible(false);
        }
        buttons_.push_back(b);
        byId_[id] = b;
        costs_[id] = cost;
        coins_[id] = coin;
    }
}

void BoostersSelector::dispose()
{
    if (isDisposed())
        return;
    if (listening_)
        if (auto* d = services_.dispatcher)
            d->removeListenersOf(this);
    listening_ = false;
    // The pending tooltip call captures this, so it has to be stopped before the children go.
    if (tooltipTimer_)
        tooltipTimer_->cancel();
    tooltipTimer_.reset();
    services_.jug().removeByOwner(this);
    buttons_.clear();
    byId_.clear();
    costs_.clear();
    coins_.clear();
    tooltip_.reset();
    platform::Sprite::dispose();
}

core::spButton BoostersSelector::button(const std::string& id) const
{
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

platform::spTextField BoostersSelector::costText(const std::string& id) const
{
    auto it = costs_.find(id);
    return it == costs_.end() ? nullptr : it->second;
}

platform::spImage BoostersSelector::coinSymbol(const std::string& id) const
{
    auto it = coins_.find(id);
    return it == coins_.end() ? nullptr : it->second;
}

int BoostersSelector::price(const std::string& id) const
{
    const auto h = services_.models.helpers ? services_.models.helpers->getHelper(id) : nullptr;
    // An unknown id costs nothing and a negative cost counts as 0, so choosing a booster can't add
    // coins.
    return h ? std::max(0, h->cost) : 0;
}

int BoostersSelector::boostersCost() const
{
    int sum = 0;
    for (const auto& id : selectedBoosters())
        sum += price(id);
    return sum;
}

void BoostersSelector::refreshPrices()
{
    for (auto& [id, field] : costs_)
        field->setText(std::to_string(price(id)));
}

bool BoostersSelector::tutorialPlaying() const
{
    return services_.models.tutorials && services_.models.tutorials->isPlaying();
}

// The juggler counts in seconds; the touch times here are in milliseconds.
double BoostersSelector::now() const { return services_.jug().elapsedTime() * 1000; }

void BoostersSelector::onButtonTouch(platform::TouchEvent& e, core::Button& b)
{
    const platform::Touch* touch = e.getTouch(&b);
    // No touch on this button any more, so the bubble goes.
    if (!touch) {
        hideTooltip();
        return;
    }
    if (touch->phase == platform::TouchPhase::Began) {
        touchStart_ = now();
        // During a tutorial no tooltip is scheduled, but taps are still timed and handled.
        if (!tutorialPlaying()) {
            if (tooltipTimer_)
                tooltipTimer_->cancel();
            // The timer holds the button weakly, so a waiting call neither keeps it alive nor
            // touches one already freed.
            std::weak_ptr<core::Button> weak = std::static_pointer_cast<core::Button>(b.shared_from_this());
            tooltipTimer_ = services_.jug().delayCall(this, BoosterToolTip::TOOLTIP_DELAY_TIME, [this, weak] {
                if (auto button = weak.lock())
                    showTooltip(*button);
            });
        }
    } else if (touch->phase == platform::TouchPhase::Ended) {
        if (tooltipTimer_)
            tooltipTimer_->cancel();
        hideTooltip();
        // The same 0.4 s decides both ways: a press of 250 ms is a tap, while one of 500 ms has
        // only shown the tooltip and leaves the choice alone.
        if (now() - touchStart_ < BoosterToolTip::TOOLTIP_DELAY_TIME * 1000)
            onTap(b);
    }
}

void BoostersSelector::onTap(core::Button& b)
{
    // The touch handler doesn't look at the enabled state, so locked boosters and the tutorial's
    // fixed choice are turned away here.
    if (!b.isEnabled())
        return;
    const std::string id = idOf(b);
    const int cost = price(id);
    auto& list = selected_;
    auto it = std::find(list.begin(), list.end(), id);
    // An id not yet in the list means this tap chooses it; otherwise the tap takes it back and
    // returns the coins.
    const bool select = it == list.end();
    if (select) {
        if (auto* sounds = services_.sounds)
            sounds->playSound("boosterSelect");
        if (services_.models.user)
            services_.models.user->alterCoins(-cost);
        list.push_back(id);
    } else {
        if (services_.models.user)
            services_.models.user->alterCoins(cost);
        list.erase(it);
    }
    showState(b, select);
    if (select && cost == 0 && tutorialPlaying()) {
        // The tutorial's free booster stays chosen.
        b.setDisabledSkin(services_.texture("panels/boosterActive"));
        // The grey effect would otherwise drain the colour from the active skin once the button is
        // disabled.
        b.setDisabledEffect(nullptr);
        b.setEnabled(false);
    }
    // Sent on choosing and on taking back alike. It comes after the tutorialPlaying() test above,
    // since a listener may end the tutorial.
    if (auto* d = services_.dispatcher) {
        TutorialEvent close(TutorialEvent::CLOSE_TUTORIAL);
        d->dispatchEvent(close);
    }
}

// The price and its coin are hidden while the booster is chosen and return when it is let go.
void BoostersSelector::showState(core::Button& b, bool selected)
{
    const std::string id = idOf(b);
    b.setUpSkin(services_.texture(selected ? "panels/boosterActive" : "panels/booster"));
    if (auto c = costText(id))
        c->setVisible(!selected);
    if (auto c = coinSymbol(id))
        c->setVisible(!selected);
}

void BoostersSelector::showTooltip(core::Button& b)
{
    // Made on the first hold and then reused; hideTooltip() only takes it off the display list.
    if (!tooltip_) {
        tooltip_ = std::make_shared<BoosterToolTip>(
            services_,
            [helpers = services_.models.helpers](const std::string& id) {
                const auto h = helpers ? helpers->getHelper(id) : nullptr;
                return h ? h->minLevel : 0;
            },
            [user = services_.models.user] { return user ? user->lastCompletedLevel() : 0; });
    }
    // Bounds are taken in the selector's own space, as the bubble becomes its child. It is
    // anchored at the button's middle, 3 px below its top edge.
    const platform::Rectangle r = b.getBounds(this);
    tooltip_->update(idOf(b), {std::trunc(r.x + r.width / 2), r.y + 3});
    addChild(tooltip_);
}

void BoostersSelector::hideTooltip()
{
    if (tooltip_ && tooltip_->parent())
        tooltip_->removeFromParent();
}

} // namespace game
