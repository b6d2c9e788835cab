#include "game/view/screens/PromotionScreen.h"

#include "game/model/GameSettings.h"
#include "core/service/LogUtil.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/MathUtil.h"
#include "core/utils/Random.h"
#include "game/controller/Context.h"
#include "game/controller/LoadController.h"
#include "game/controller/SetupMap.h"
#include "game/model/GameModel.h"
#include "game/model/UserModel.h"
#include "game/view/GameApp.h"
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
    if (!v.isNumber() || !std::isfinite(v.toNumber()))
        return std::nullopt;
    return v.toNumber();
}

} // namespace

void PromotionScreen::registerData(const Value& list)
{
    if (!list.isObject()) {
        promotionsData_ = Value(nullptr);
        return;
    }
    Value data = list.clone();
    const Value games = data.get("gamesList");
    Value order = Value::array();
    const Value given = data.get("gamesOrder");
    for (size_t i = 0; given.isArray() && i < given.length(); ++i) {
        const Value key = given.get(i);
        if (key.isString() && games.isObject() && games.get(key.toString()).isObject())
            order.push(key);
        else
            core::LogUtil::debugLine("PromotionScreen: order entry " + std::to_string(i) + " names no game; skipped");
    }
    data.set("gamesOrder", order);
    promotionsData_ = data;
}

std::vector<Value> PromotionScreen::orderedGames()
{
    std::vector<Value> out;
    if (!hasData())
        return out;
    const Value order = promotionsData_.get("gamesOrder");
    const Value games = promotionsData_.get("gamesList");
    for (size_t i = 0; order.isArray() && i < order.length(); ++i)
        out.push_back(games.get(order.get(i).toString()));
    return out;
}

bool PromotionScreen::shouldDisplay(const DisplayRule& r)
{
    if (!r.enabled || !r.online || !r.hasList || !r.promoLevels.isObject())
        return false;
    const auto first = number(r.promoLevels, "showFirstAfter");
    const auto every = number(r.promoLevels, "showAfterGames");
    const auto chance = number(r.promoLevels, "showChance");
    if (!first || !every || !chance || r.lastCompletedLevel < *first)
        return false;
    // A zero period would divide by zero; it shows never.
    const long period = static_cast<long>(*every);
    if (period == 0 || static_cast<long>(r.gameSessions) % period != 0)
        return false;
    return (r.draw ? r.draw() : core::Random::next()) <= *chance;
}

bool PromotionScreen::shouldDisplay()
{
    DisplayRule r;
    r.enabled = ENABLE_CROSS_PROMOTION();
    r.online = Context::isOnline();
    r.hasList = hasData();
    r.promoLevels = Context::config().get("PROMO_LEVELS");
    if (const UserModel* user = Context::userModel())
        r.lastCompletedLevel = user->lastCompletedLevel();
    if (const GameModel* game = Context::gameModel())
        r.gameSessions = game->gameSessionsCounter();
    return shouldDisplay(r);
}

platform::spSprite PromotionScreen::makeBackdrop()
{
    auto backdrop = std::make_shared<platform::Sprite>();
    backdrop->setTouchable(false);
    stretchBackdrop(*backdrop);
    return backdrop;
}

void PromotionScreen::stretchBackdrop(platform::Sprite& backdrop)
{
    backdrop.removeChildren(0, -1, true);
    const float w = static_cast<float>(core::AlignUtil::STAGE_WIDTH);
    const float h = static_cast<float>(core::AlignUtil::STAGE_HEIGHT);
    constexpr uint32_t black = 0x000000, grey = 0x3A3A44;
    const float bands[4] = {0, h / 4, h * 3 / 4, h};
    const uint32_t colours[4] = {black, grey, grey, black};
    for (int i = 0; i < 3; ++i) {
        auto q = std::make_shared<platform::Quad>(w, bands[i + 1] - bands[i]);
        q->setY(bands[i]);
        q->setVertexColor(0, colours[i]);
        q->setVertexColor(1, colours[i]);
        q->setVertexColor(2, colours[i + 1]);
        q->setVertexColor(3, colours[i + 1]);
        backdrop.addChild(q);
    }
}

void PromotionScreen::closeToMap(const Value& initObj)
{
    Value init = Value::object();
    const Value pending = initObj.get("pendingEvents");
    if (!pending.isUndefined() && !pending.isNull())
        init.set("pendingEvents", pending);
    Value data = Value::object();
    data.set("screenName", GameApp::MAP_SCREEN);
    data.set("initObj", init);
    core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, data);
    if (auto* d = Context::dispatcher())
        d->dispatchEvent(e);
}

bool PromotionScreen::openStorePage(const std::string& url)
{
    platform::LinkOpener* links = Context::hasInstance() ? Context::machine().links : nullptr;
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
    if (!created)
        return;
    const Value promo = Context::config().get("PROMO_LEVELS");
    const auto first = number(promo, "showFirstAfter");
    const GameModel* game = Context::gameModel();
    const int sessions = game ? game->gameSessionsCounter() : 0;
    if (promo.isObject() && !(first && static_cast<double>(sessions) == *first) && carousel_ && carousel_->count() > 0) {
        carousel_->rotate();
        Value order = promotionsData_.get("gamesOrder");
        if (order.isArray() && order.length() > 0) {
            Value head = order.get(size_t(0));
            Value rotated = Value::array();
            for (size_t i = 1; i < order.length(); ++i)
                rotated.push(order.get(i));
            rotated.push(head);
            promotionsData_.set("gamesOrder", rotated);
        }
    }
}

void PromotionScreen::build()
{
    if (!hasData()) {
        close();
        return;
    }
    backdrop_ = makeBackdrop();
    addChild(backdrop_);
    closeButton_ = DialogParts::button(*this, "panels/closeButton", "PromotionScreen.closeButton", "", [this] { close(); });
    title_ = DialogParts::image(*this, "moreGames", "PromotionScreen.title");
    PromotionCarousel::Settings s;
    s.pictureWidth = DialogParts::number("PromotionScreen.picture.width", s.pictureWidth);
    s.pictureHeight = DialogParts::number("PromotionScreen.picture.height", s.pictureHeight);
    s.gap = DialogParts::number("PromotionScreen.bannersGroup.gap", s.gap);
    s.nameStyle = core::LayoutManager::askStyle("PromotionScreen.txtGame");
    s.belowMiddle = 30;
    s.swipeThreshold = SWIPE_THRESHOLD;
    s.swipeOffset = SWIPE_OFFSET;
    carousel_ = std::make_shared<PromotionCarousel>(orderedGames(), s, Context::juggler(),
                                                    [this](const Value& record) { onTap(record); });
    addChild(carousel_);
    layout();
    if (auto* d = Context::dispatcher())
        d->addEventListener(core::ScreenEvent::RESIZE, [this](platform::Event&) { layout(); }, this);
    created = true;
}

void PromotionScreen::layout()
{
    const float w = static_cast<float>(core::AlignUtil::STAGE_WIDTH);
    if (backdrop_)
        stretchBackdrop(*backdrop_);
    if (closeButton_)
        if (auto at = core::LayoutManager::askPoint("PromotionScreen.closeButton"))
            closeButton_->setPosition(w - (1024 - at->x), at->y);
    if (title_)
        title_->setX(std::round((w - title_->width()) / 2));
    if (carousel_)
        carousel_->layout();
}

void PromotionScreen::onTap(const Value& record)
{
    std::string url;
    const std::string& p = GameSettings::current().platform;
    if (p == "iOS" || SetupMap::MOBILE_SIMULATOR_TESTING())
        url = record.get("iosUrl").isString() ? record.get("iosUrl").toString() : "";
    else if (p == "Android")
        url = record.get("googleUrl").isString() ? record.get("googleUrl").toString() : "";
    else if (p == "Amazon")
        url = record.get("awsUrl").isString() ? record.get("awsUrl").toString() : "";
    openStorePage(url);
}

void PromotionScreen::close() { closeToMap(initObj); }

void PromotionScreen::hide()
{
    if (LoadController::LOADING_POLICY() == LoadController::LOAD_AND_UNLOAD)
        release();
}

void PromotionScreen::release()
{
    if (auto* d = Context::dispatcher())
        d->removeListenersOf(this);
    removeChildren(0, -1, true);
    backdrop_.reset();
    closeButton_.reset();
    title_.reset();
    carousel_.reset();
    created = false;
}

void PromotionScreen::dispose()
{
    if (isDisposed())
        return;
    release();
    Screen::dispose();
}

} // namespace game
