/*
 * Offers other games to a player who has run out of lives, and holds the rule that says when to do
 * so. Showing the screen builds its children once and keeps them until release, with `created`
 * telling the two states apart; a changed title forces a rebuild. All placing is done in layout,
 * which runs at the end of the build and again on each resize. Taps and closing go through the
 * static helpers of PromotionScreen, which also draws the backdrop.
 */
#include "game/view/screens/NoLivesPromotionScreen.h"

#include "game/model/GameSettings.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/LangManager.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/DisplayUtil.h"
#include "game/model/LivesModel.h"
#include "game/model/PromotionsModel.h"
#include "game/view/components/DialogParts.h"
#include "game/view/screens/PromotionScreen.h"
#include "platform/anim/Juggler.h"

#include <algorithm>
#include <cmath>

namespace game {

bool NoLivesPromotionScreen::ENABLE_NO_LIVES_PROMOTION() { return GameSettings::current().noLivesPromotion; }

using platform::Value;

bool NoLivesPromotionScreen::shouldDisplay(const DisplayRule& r)
{
    // Each pointer is tested before the call that uses it, so a rule without models answers false.
    // Only a count of exactly zero full lives passes.
    return r.enabled && r.online && r.promotions && r.promotions->hasNoLivesPromotion() && r.lives &&
           r.lives->fullLives() == 0;
}

bool NoLivesPromotionScreen::shouldDisplay(const ViewServices& s)
{
    return shouldDisplay(DisplayRule{s.switches().noLivesPromotion, s.online(), s.models.promotions, s.models.lives});
}

NoLivesPromotionScreen::NoLivesPromotionScreen(ViewServices services) : services_(std::move(services)) {}

NoLivesPromotion NoLivesPromotionScreen::record() const
{
    const PromotionsModel* promotions = services_.models.promotions;
    // A copy is returned, with an empty record standing in when there is no model or no record, so
    // callers can read the title and front game without a null test.
    return promotions && promotions->noLivesPromotion() ? *promotions->noLivesPromotion() : NoLivesPromotion{};
}

int NoLivesPromotionScreen::frontPosition(const std::vector<PromotionGame>& games, const std::string& gameId)
{
    int front = 0;
    if (gameId.empty())
        return front;
    // The loop runs on after a match: for the ids a, b, a and the wanted id a, the result is 2.
    for (size_t i = 0; i < games.size(); ++i)
        if (games[i].gameId == gameId)
            front = static_cast<int>(i);
    return front;
}

std::string NoLivesPromotionScreen::currentTitle() const
{
    const core::LangManager* lang = services_.lang;
    return record().title(lang ? lang->locale() : std::nullopt);
}

std::string NoLivesPromotionScreen::root() const
{
    return services_.landscape() ? "NoLivesPromotionScreen" : "NoLivesPromotionScreen_Portrait";
}

void NoLivesPromotionScreen::show(const Value& init)
{
    Screen::show(init);
    // Built in another language (or before another record): made again in the player's.
    if (created && (title_ ? title_->text() : std::string()) != currentTitle())
        release();
    // A release just above clears `created`, so this builds afresh. If the title still matches,
    // the old children stay; a missing title field counts as empty text, so a record without a
    // title causes no rebuild.
    if (!created)
        build();
}

void NoLivesPromotionScreen::build()
{
    const std::string r = root();
    // Added first so that it lies beneath everything else.
    backdrop_ = PromotionScreen::makeBackdrop();
    addChild(backdrop_);
    closeButton_ = DialogParts::button(services_, *this, "panels/closeButton", r + ".closeButton", "", [this] { close(); });
    // No field is made for an empty title, so title_ may stay null and its users must test it.
    if (const std::string text = currentTitle(); !text.empty())
        title_ = DialogParts::text(*this, r + ".txtTitle", text);
    icon_ = DialogParts::image(services_, *this, "heart", r + ".icon");
    int front = 0;
    // Without a game list the carousel is left out, and the title, heart and close button still
    // appear.
    if (const PromotionsModel* promotions = services_.models.promotions; promotions && promotions->hasCrossPromotion()) {
        const std::vector<PromotionGame> games = promotions->orderedGames();
        PromotionCarousel::Settings s;
        s.pictureWidth = DialogParts::number(r + ".picture.width", s.pictureWidth);
        s.pictureHeight = DialogParts::number(r + ".picture.height", s.pictureHeight);
        s.gap = DialogParts::number(r + ".bannersGroup.gap", s.gap);
        s.nameStyle = core::LayoutManager::askStyle(r + ".txtGame");
        s.belowMiddle = 50;
        s.roundX = true;
        s.swipeThreshold = SWIPE_THRESHOLD;
        s.swipeOffset = SWIPE_OFFSET;
        carousel_ = std::make_shared<PromotionCarousel>(services_, games, s,
                                                        [this](const PromotionGame& game) { onTap(game); });
        addChild(carousel_);
        front = frontPosition(games, record().frontGame);
    }
    layout();
    // Registered under `this`, which lets release drop the listener with one call.
    if (auto* d = services_.dispatcher)
        d->addEventListener(core::ScreenEvent::RESIZE, [this](platform::Event&) { layout(); }, this);
    // Position 0 needs no turn. The delayed call is kept in preselect_ so that release can cancel
    // it while it is pending.
    if (front != 0 && carousel_)
        preselect_ = services_.jug().delayCall(this, PRESELECT_DELAY, [this, front] {
            // The handle is cleared first, as the call has already fired and release has nothing
            // left to cancel. The carousel takes the position negated: front 2 becomes index -2.
            preselect_.reset();
            if (carousel_)
                carousel_->setCurrentIndex(-front);
        });
    created = true;
}

void NoLivesPromotionScreen::layout()
{
    const std::string r = root();
    const bool landscape = services_.landscape();
    const float w = static_cast<float>(core::AlignUtil::STAGE_WIDTH());
    const float designWidth = landscape ? 1024.0f : 768.0f;
    if (backdrop_)
        PromotionScreen::stretchBackdrop(*backdrop_);
    // The button keeps its designed distance from the right edge. With a design width of 1024, x
    // at 960 and a stage of 1200, it lands at 1200 - 64 = 1136.
    if (closeButton_)
        if (auto at = core::LayoutManager::askPoint(r + ".closeButton"))
            closeButton_->setPosition(w - (designWidth - at->x), at->y);
    const auto titleAt = core::LayoutManager::askPoint(r + ".txtTitle");
    if (title_) {
        title_->setX(std::round((w - title_->width()) / 2));
        if (titleAt)
            title_->setY(titleAt->y);
    }
    // The title must be placed before this, because in landscape the heart keeps its designed
    // offset from the title's actual x. With designed x values of 400 and 340 it stands 60 to the
    // left of the title. In portrait it is centred by itself.
    if (icon_) {
        const auto iconAt = core::LayoutManager::askPoint(r + ".icon");
        if (iconAt)
            icon_->setY(iconAt->y);
        if (!landscape)
            icon_->setX(std::round((w - icon_->width()) / 2));
        else if (title_ && titleAt && iconAt)
            // A stage narrower than the design would push it past the left edge.
            icon_->setX(std::max(0.0f, title_->x() - (titleAt->x - iconAt->x)));
        else if (iconAt)
            icon_->setX(iconAt->x);
    }
    if (carousel_)
        carousel_->layout();
}

void NoLivesPromotionScreen::onTap(const PromotionGame& game)
{
    const std::string os = core::DisplayUtil::getPlatform(services_.mobile());
    std::string url;
    // The simulator switch takes the iOS address whatever the platform name. An unknown platform
    // returns before the tap is reported.
    if (os == "iOS" || services_.switches().mobileSimulator)
        url = game.iosUrl;
    else if (os == "Android" || os == "Amazon")
        url = game.googleUrl;
    else
        return;
    // Reported before the store page is tried, so a tap counts even if the page does not open.
    if (services_.promotionStat)
        services_.promotionStat(game.gameId);
    PromotionScreen::openStorePage(services_, url);
}

void NoLivesPromotionScreen::close() { PromotionScreen::closeToMap(services_, initObj); }

void NoLivesPromotionScreen::hide()
{
    // When screens are not unloaded, the children, the resize listener and a pending preselect all
    // outlive the hide.
    if (services_.switches().unloadsScreens())
        release();
}

void NoLivesPromotionScreen::release()
{
    // Cancelled before the children go, so the delayed turn cannot run after a release.
    if (preselect_) {
        preselect_->cancel();
        preselect_.reset();
    }
    if (auto* d = services_.dispatcher)
        d->removeListenersOf(this);
    removeChildren(0, -1, true);
    backdrop_.reset();
    closeButton_.reset();
    title_.reset();
    icon_.reset();
    carousel_.reset();
    created = false;
}

void NoLivesPromotionScreen::dispose()
{
    if (isDisposed())
        return;
    // Works on a screen that was never built too, since release tests or resets each member
    // without needing it set.
    release();
    Screen::dispose();
}

} // namespace game
