#include "game/view/screens/NoLivesPromotionScreen.h"

#include "game/model/GameSettings.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/LangManager.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/DisplayUtil.h"
#include "game/controller/CallsMap.h"
#include "game/controller/Context.h"
#include "game/controller/LoadController.h"
#include "game/controller/SetupMap.h"
#include "game/model/LivesModel.h"
#include "game/view/components/DialogParts.h"
#include "game/view/screens/PromotionScreen.h"
#include "platform/anim/Juggler.h"

#include <cmath>

namespace game {

bool NoLivesPromotionScreen::ENABLE_NO_LIVES_PROMOTION() { return GameSettings::current().noLivesPromotion; }

using platform::Value;

namespace {

std::string idText(const Value& v)
{
    if (v.isString())
        return v.toString();
    if (v.isNumber() && std::isfinite(v.toNumber()))
        return v.toString();
    return {};
}

} // namespace

bool NoLivesPromotionScreen::shouldDisplay()
{
    const LivesModel* lives = Context::livesModel();
    return ENABLE_NO_LIVES_PROMOTION() && Context::isOnline() && hasData() && lives && lives->fullLives() == 0;
}

int NoLivesPromotionScreen::frontPosition(const std::vector<Value>& games, const Value& gameName)
{
    const std::string wanted = idText(gameName);
    int front = 0;
    if (wanted.empty())
        return front;
    for (size_t i = 0; i < games.size(); ++i)
        if (idText(games[i].get("gameId")) == wanted)
            front = static_cast<int>(i);
    return front;
}

std::string NoLivesPromotionScreen::titleText(const Value& record, const std::optional<std::string>& locale)
{
    if (!record.isObject())
        return {};
    if (locale) {
        const Value own = record.get("texts").get(*locale);
        if (own.isString() && !own.toString().empty())
            return own.toString();
    }
    const Value text = record.get("text");
    return text.isString() ? text.toString() : std::string();
}

std::string NoLivesPromotionScreen::currentTitle()
{
    const core::LangManager* lang = Context::langManager();
    return titleText(promotionsData_, lang ? lang->locale() : std::nullopt);
}

std::string NoLivesPromotionScreen::root() const
{
    return Context::isLandscape() ? "NoLivesPromotionScreen" : "NoLivesPromotionScreen_Portrait";
}

void NoLivesPromotionScreen::show(const Value& init)
{
    Screen::show(init);
    // Built in another language (or before another record): made again in the player's.
    if (created && (title_ ? title_->text() : std::string()) != currentTitle())
        release();
    if (!created)
        build();
}

void NoLivesPromotionScreen::build()
{
    const std::string r = root();
    backdrop_ = PromotionScreen::makeBackdrop();
    addChild(backdrop_);
    closeButton_ = DialogParts::button(*this, "panels/closeButton", r + ".closeButton", "", [this] { close(); });
    if (const std::string text = currentTitle(); !text.empty())
        title_ = DialogParts::text(*this, r + ".txtTitle", text);
    icon_ = DialogParts::image(*this, "heart", r + ".icon");
    int front = 0;
    if (PromotionScreen::hasData()) {
        const std::vector<Value> games = PromotionScreen::orderedGames();
        PromotionCarousel::Settings s;
        s.pictureWidth = DialogParts::number(r + ".picture.width", s.pictureWidth);
        s.pictureHeight = DialogParts::number(r + ".picture.height", s.pictureHeight);
        s.gap = DialogParts::number(r + ".bannersGroup.gap", s.gap);
        s.nameStyle = core::LayoutManager::askStyle(r + ".txtGame");
        s.belowMiddle = 50;
        s.roundX = true;
        s.swipeThreshold = SWIPE_THRESHOLD;
        s.swipeOffset = SWIPE_OFFSET;
        carousel_ = std::make_shared<PromotionCarousel>(games, s, Context::juggler(),
                                                        [this](const Value& record) { onTap(record); });
        addChild(carousel_);
        front = frontPosition(games, promotionsData_.get("game_name"));
    }
    layout();
    if (auto* d = Context::dispatcher())
        d->addEventListener(core::ScreenEvent::RESIZE, [this](platform::Event&) { layout(); }, this);
    if (front != 0 && carousel_)
        preselect_ = Context::juggler().delayCall(this, PRESELECT_DELAY, [this, front] {
            preselect_.reset();
            if (carousel_)
                carousel_->setCurrentIndex(-front);
        });
    created = true;
}

void NoLivesPromotionScreen::layout()
{
    const std::string r = root();
    const bool landscape = Context::isLandscape();
    const float w = static_cast<float>(core::AlignUtil::STAGE_WIDTH);
    const float designWidth = landscape ? 1024.0f : 768.0f;
    if (backdrop_)
        PromotionScreen::stretchBackdrop(*backdrop_);
    if (closeButton_)
        if (auto at = core::LayoutManager::askPoint(r + ".closeButton"))
            closeButton_->setPosition(w - (designWidth - at->x), at->y);
    const auto titleAt = core::LayoutManager::askPoint(r + ".txtTitle");
    if (title_) {
        title_->setX(std::round((w - title_->width()) / 2));
        if (titleAt)
            title_->setY(titleAt->y);
    }
    if (icon_) {
        const auto iconAt = core::LayoutManager::askPoint(r + ".icon");
        if (iconAt)
            icon_->setY(iconAt->y);
        if (!landscape)
            icon_->setX(std::round((w - icon_->width()) / 2));
        else if (title_ && titleAt && iconAt)
            icon_->setX(title_->x() - (titleAt->x - iconAt->x));
        else if (iconAt)
            icon_->setX(iconAt->x);
    }
    if (carousel_)
        carousel_->layout();
}

void NoLivesPromotionScreen::onTap(const Value& record)
{
    const std::string os = core::DisplayUtil::getPlatform(Context::isMobile());
    std::string url;
    const auto field = [&record](const char* key) {
        return record.get(key).isString() ? record.get(key).toString() : std::string();
    };
    if (os == "iOS" || SetupMap::MOBILE_SIMULATOR_TESTING())
        url = field("iosUrl");
    else if (os == "Android" || os == "Amazon")
        url = field("googleUrl");
    else
        return;
    if (CallsMap* calls = Context::callsMap())
        calls->sendXpromoStats(idText(record.get("gameId")));
    PromotionScreen::openStorePage(url);
}

void NoLivesPromotionScreen::close() { PromotionScreen::closeToMap(initObj); }

void NoLivesPromotionScreen::hide()
{
    if (LoadController::LOADING_POLICY() == LoadController::LOAD_AND_UNLOAD)
        release();
}

void NoLivesPromotionScreen::release()
{
    if (preselect_) {
        preselect_->cancel();
        preselect_.reset();
    }
    if (auto* d = Context::dispatcher())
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
    release();
    Screen::dispose();
}

} // namespace game
