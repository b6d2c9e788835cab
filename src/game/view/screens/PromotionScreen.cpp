/*
 * Shows the other games as a carousel and decides when that may happen by itself. The display rule
 * works on plain values, and an overload fills them in from the services. On show, the children
 * are built if needed, then the carousel and the model's order are turned together; with no list
 * to show, the build goes straight back to the map instead. The backdrop, the return to the map
 * and the store opening are static because the no-lives screen uses them as well.
 */
#include "game/view/screens/PromotionScreen.h"

#include "game/model/GameSettings.h"
#include "core/service/LogUtil.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/MathUtil.h"
#include "core/utils/Random.h"
#include "game/events/ScreenRequests.h"
#include "game/model/GameModel.h"
#include "game/model/PromotionsModel.h"
#include "game/model/UserModel.h"
#include "game/view/screens/ScreenNames.h"
#include "game/view/components/DialogParts.h"
#include "platform/device/LinkOpener.h"
#include "platform/display/Quad.h"

#include <cmath>

namespace game {

bool PromotionScreen::ENABLE_CROSS_PROMOTION() { return GameSettings::current().crossPromotion; }

using platform::Value;

namespace {

// A number of the record, or none: a missing number makes every comparison with it fail.
std::optional<double> number(const Value& record, const char* key)
{
    const Value v = record.get(key);
    // NaN and infinity count as missing, so the cast to long in shouldDisplay does not meet them.
    if (!v.isNumber() || !std::isfinite(v.toNumber()))
        return std::nullopt;
    return v.toNumber();
}

} // namespace

bool PromotionScreen::shouldDisplay(const DisplayRule& r)
{
    if (!r.enabled || !r.online || !r.hasList || !r.promoLevels.isObject())
        return false;
    const auto first = number(r.promoLevels, "showFirstAfter");
    const auto every = number(r.promoLevels, "showAfterGames");
    const auto chance = number(r.promoLevels, "showChance");
    // All three numbers must be present, and the player must have completed at least level
    // showFirstAfter.
    if (!first || !every || !chance || r.lastCompletedLevel < *first)
        return false;
    // A zero period would divide by zero; it shows never.
    const long period = static_cast<long>(*every);
    // With a period of 3, session counts 0, 3 and 6 pass while 4 does not. Fractions are cut off
    // first, so 2.5 acts as 2 and 0.5 becomes 0, which shows nothing.
    if (period == 0 || static_cast<long>(r.gameSessions) % period != 0)
        return false;
    // Drawn last, so no random number is used up when an earlier test fails. With a chance of
    // 0.25, a draw of 0.2 passes and 0.3 does not; a draw equal to the chance passes.
    return (r.draw ? r.draw() : core::Random::next()) <= *chance;
}

bool PromotionScreen::shouldDisplay(const ViewServices& s)
{
    DisplayRule r;
    r.enabled = s.switches().crossPromotion;
    r.online = s.online();
    r.hasList = s.models.promotions && s.models.promotions->hasCrossPromotion();
    r.promoLevels = s.configValue("PROMO_LEVELS");
    // Without a user or game model the level and the session count stay at 0. The draw is left
    // unset, so the rule falls back to core::Random.
    if (const UserModel* user = s.models.user)
        r.lastCompletedLevel = user->lastCompletedLevel();
    if (const GameModel* game = s.models.game)
        r.gameSessions = game->gameSessionsCounter();
    return shouldDisplay(r);
}

bool PromotionScreen::available(const ViewServices& s)
{
    // Looser than shouldDisplay: the network, the player's level, the session count and chance
    // play no part.
    return s.switches().crossPromotion && s.models.promotions && s.models.promotions->hasCrossPromotion();
}

PromotionScreen::PromotionScreen(ViewServices services) : services_(std::move(services)) {}

platform::spSprite PromotionScreen::makeBackdrop()
{
    auto backdrop = std::make_shared<platform::Sprite>();
    backdrop->setTouchable(false);
    stretchBackdrop(*backdrop);
    return backdrop;
}

void PromotionScreen::stretchBackdrop(platform::Sprite& backdrop)
{
    // The old quads go first, so a resize replaces the bands instead of stacking new ones on top.
    backdrop.removeChildren(0, -1, true);
    const float w = static_cast<float>(core::AlignUtil::STAGE_WIDTH());
    const float h = static_cast<float>(core::AlignUtil::STAGE_HEIGHT());
    constexpr uint32_t black = 0x000000, grey = 0x3A3A44;
    // For a height of 800 the edges are 0, 200, 600 and 800: black fading to grey, plain grey,
    // then grey fading to black.
    const float bands[4] = {0, h / 4, h * 3 / 4, h};
    const uint32_t colours[4] = {black, grey, grey, black};
    for (int i = 0; i < 3; ++i) {
        auto q = std::make_shared<platform::Quad>(w, bands[i + 1] - bands[i]);
        q->setY(bands[i]);
        // Vertices 0 and 1 take the colour of the band's upper edge, 2 and 3 that of its lower
        // edge. Neighbouring bands share the colour at their common edge, so no seam shows.
        q->setVertexColor(0, colours[i]);
        q->setVertexColor(1, colours[i]);
        q->setVertexColor(2, colours[i + 1]);
        q->setVertexColor(3, colours[i + 1]);
        backdrop.addChild(q);
    }
}

void PromotionScreen::closeToMap(const ViewServices& services, const Value& initObj)
{
    core::ScreenEvent e = changeScreen(ScreenNames::MAP, MapScreenRequest::fromInit(initObj));
    services.send(e);
}

bool PromotionScreen::openStorePage(const ViewServices& services, const std::string& url)
{
    platform::LinkOpener* links = services.links;
    // A missing link opener or an empty address fails quietly; only a refusal by the opener is
    // logged, without the address.
    if (!links || url.empty())
        return false;
    if (!links->openStorePage(url)) {
        core::LogUtil::debugLine("PromotionScreen: store page refused or not opened");
        return false;
    }
    return true;
}

void PromotionScreen::show(const Value& init)
{
    Screen::show(init);
    if (!created)
        build();
    // The build leaves `created` false when it found no list and closed instead, so there is
    // nothing to turn.
    if (!created)
        return;
    const Value promo = services_.configValue("PROMO_LEVELS");
    const auto first = number(promo, "showFirstAfter");
    const GameModel* game = services_.models.game;
    const int sessions = game ? game->gameSessionsCounter() : 0;
    // No turn is made without a PROMO_LEVELS record, nor when the session count equals
    // showFirstAfter, as with 10 and 10. Otherwise the model's order is rotated along with the
    // carousel, because a later build takes its games from that model.
    if (promo.isObject() && !(first && static_cast<double>(sessions) == *first) && carousel_ && carousel_->count() > 0) {
        carousel_->rotate();
        if (services_.models.promotions)
            services_.models.promotions->rotateOrder();
    }
}

void PromotionScreen::build()
{
    PromotionsModel* promotions = services_.models.promotions;
    // Returning here keeps `created` false, which show relies on, and a later show tries the build
    // again.
    if (!promotions || !promotions->hasCrossPromotion()) {
        close();
        return;
    }
    backdrop_ = makeBackdrop();
    addChild(backdrop_);
    closeButton_ = DialogParts::button(services_, *this, "panels/closeButton", "PromotionScreen.closeButton", "", [this] { close(); });
    title_ = DialogParts::image(services_, *this, "moreGames", "PromotionScreen.title");
    PromotionCarousel::Settings s;
    s.pictureWidth = DialogParts::number("PromotionScreen.picture.width", s.pictureWidth);
    s.pictureHeight = DialogParts::number("PromotionScreen.picture.height", s.pictureHeight);
    s.gap = DialogParts::number("PromotionScreen.bannersGroup.gap", s.gap);
    s.nameStyle = core::LayoutManager::askStyle("PromotionScreen.txtGame");
    s.belowMiddle = 30;
    s.swipeThreshold = SWIPE_THRESHOLD;
    s.swipeOffset = SWIPE_OFFSET;
    carousel_ = std::make_shared<PromotionCarousel>(services_, promotions->orderedGames(), s,
                                                    [this](const PromotionGame& game) { onTap(game); });
    addChild(carousel_);
    // Runs once all children exist, since it sets only those it finds.
    layout();
    if (auto* d = services_.dispatcher)
        d->addEventListener(core::ScreenEvent::RESIZE, [this](platform::Event&) { layout(); }, this);
    created = true;
}

void PromotionScreen::layout()
{
    const float w = static_cast<float>(core::AlignUtil::STAGE_WIDTH());
    if (backdrop_)
        stretchBackdrop(*backdrop_);
    // Keeps the designed distance from the right edge of a 1024 wide design: x at 960 on a stage
    // of 1280 gives 1280 - 64 = 1216.
    if (closeButton_)
        if (auto at = core::LayoutManager::askPoint("PromotionScreen.closeButton"))
            closeButton_->setPosition(w - (1024 - at->x), at->y);
    // Only x follows the stage; the height given at build stays.
    if (title_)
        title_->setX(std::round((w - title_->width()) / 2));
    if (carousel_)
        carousel_->layout();
}

void PromotionScreen::onTap(const PromotionGame& game)
{
    // Stays empty on an unknown platform, and openStorePage then returns false. The simulator
    // switch picks the iOS address whatever the platform name.
    std::string url;
    const std::string& p = services_.switches().platform;
    if (p == "iOS" || services_.switches().mobileSimulator)
        url = game.iosUrl;
    else if (p == "Android")
        url = game.googleUrl;
    else if (p == "Amazon")
        url = game.awsUrl;
    openStorePage(services_, url);
}

void PromotionScreen::close() { closeToMap(services_, initObj); }

void PromotionScreen::hide()
{
    // If the children are kept, the next show skips the build and turns the existing carousel.
    if (services_.switches().unloadsScreens())
        release();
}

void PromotionScreen::release()
{
    // Listeners go first, so no resize reaches the screen while its parts are being dropped.
    if (auto* d = services_.dispatcher)
        d->removeListenersOf(this);
    removeChildren(0, -1, true);
    backdrop_.reset();
    closeButton_.reset();
    title_.reset();
    carousel_.reset();
    // Lets the next show build everything again.
    created = false;
}

void PromotionScreen::dispose()
{
    if (isDisposed())
        return;
    // Needs no earlier build, as release copes with members that were never set.
    release();
    Screen::dispose();
}

} // namespace game
