#include "game/view/screens/MapScreen.h"

#include "game/events/DialogRequests.h"
#include "game/model/GameSettings.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/AnimationsManager.h"
#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/managers/PopUpManager.h"
#include "core/managers/ScreensManager.h"
#include "core/managers/SoundsManager.h"
#include "core/utils/AlignUtil.h"
#include "game/controller/Context.h"
#include "game/controller/EventsMap.h"
#include "game/controller/LoadController.h"
#include "game/controller/MobileCallsMap.h"
#include "game/controller/SetupMap.h"
#include "game/events/MapEvent.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/events/UserEvent.h"
#include "game/model/DailyBonusModel.h"
#include "game/model/GameModel.h"
#include "game/model/UserModel.h"
#include "game/view/GameApp.h"
#include "game/view/components/NotificationBubble.h"
#include "game/view/components/DialogParts.h"
#include "game/view/screens/PromotionScreen.h"
#include "platform/anim/Juggler.h"
#include "platform/event/EventDispatcher.h"
#include "platform/skeleton/Bone.h"

namespace game {

bool MapScreen::ENABLE_COINS() { return GameSettings::current().map.coins; }
bool MapScreen::ENABLE_GIFTS() { return GameSettings::current().map.gifts; }
bool MapScreen::ENABLE_STORY() { return GameSettings::current().map.story; }
bool MapScreen::ENABLE_DAILY_BONUS() { return GameSettings::current().map.dailyBonus; }
bool MapScreen::ENABLE_CASH() { return GameSettings::current().map.cash; }
bool MapScreen::ENABLE_EXPERIENCE() { return GameSettings::current().map.experience; }
bool MapScreen::ENABLE_TOTAL_SCORE() { return GameSettings::current().map.totalScore; }
bool MapScreen::ENABLE_PROFILE() { return GameSettings::current().map.profile; }
bool MapScreen::ENABLE_PERMANENT_HELPERS() { return GameSettings::current().map.permanentHelpers; }

using core::AlignUtil;
using core::LayoutManager;
using platform::Value;

namespace {

bool dialogBuilt(const std::string& className)
{
    EventsMap* router = Context::eventsMap();
    return router && router->dialogClasses().count(className) > 0;
}

bool screenRegistered(const std::string& name)
{
    const core::ScreensManager* screens = Context::screensManager();
    return screens && screens->hasScreen(name);
}

} // namespace

MapScreen::MapScreen() = default;

MapScreen::~MapScreen()
{
    if (!isDisposed())
        dispose();
}

std::string MapScreen::view() const { return Context::isLandscape() ? "MapScreen" : "MapScreen_Portrait"; }

void MapScreen::show(const Value& init)
{
    core::Screen::show(init);
    core::AssetsManager* assets = Context::assetsManager();
    core::AnimationsManager* anims = Context::animationsManager();
    SetupMap* setup = Context::setupMap();
    if (assets && anims && setup && assets->hasAtlases(setup->commonAtlases()) &&
        !anims->hasTextureAtlases(std::vector<std::string>{"common"}))
        anims->addTextureAtlases(std::vector<std::string>{"common"});
    const auto atlases = setup ? setup->getMapAtlases(0) : std::vector<SetupMap::AtlasDescriptor>{};
    if (assets && !atlases.empty() && !assets->hasAtlases(atlases)) {
        if (auto* root = Context::root())
            root->showLoading();
        assets->enqueueAtlases(atlases);
        std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
        const Value again = initObj;
        assets->loadQueue([weak, again](double progress) {
            if (progress < 1)
                return;
            auto self = std::static_pointer_cast<MapScreen>(weak.lock());
            if (!self || self->isDisposed() || !self->parent())
                return;
            if (auto* root = Context::root())
                root->hideLoading();
            // A map atlas that cannot load leaves the map without its pictures, not unbuilt.
            self->build();
        });
        return;
    }
    build();
}

void MapScreen::build()
{
    const UserModel* user = Context::userModel();
    const int mapNo = user ? user->currentMap() : 1;
    const Value pending = initObj.isObject() ? initObj.get("pendingEvents") : Value();
    if (!created) {
        map_ = std::make_shared<Map>();
        map_->setVisible(false);
        sheet_ = std::make_shared<core::TouchSheet>(map_, platform::Rectangle{0, 0, static_cast<float>(AlignUtil::STAGE_WIDTH), static_cast<float>(AlignUtil::STAGE_HEIGHT)});
        sheet_->setLockZoom(true);
        map_->setSheet(sheet_);
        addChild(sheet_);
        sheet_->addEventListener(core::TouchSheet::CHANGE, [this](platform::Event&) {
            if (created && map_ && sheet_)
                map_->updateSections(sheet_->scrollPos().x);
        }, this);
        if (ENABLE_COINS()) {
            currencyBar_ = std::make_shared<CurrencyBar>();
            addChild(currencyBar_);
        }
        livesBar_ = std::make_shared<LivesBar>();
        addChild(livesBar_);
        settingsBar_ = std::make_shared<SettingsBar>();
        addChild(settingsBar_);
        // A side button leads only where something is built to receive it.
        if (ENABLE_GIFTS() && DialogParts::texture("giftsButton") && dialogBuilt("GiftsPanel"))
            giftsButton_ = sideButton("giftsButton", "button_gifts", {}, [this] { request(OpenPanelEvent::GIFTS_PANEL, false); });
        addGiftsBadge();
        if (ENABLE_STORY() && DialogParts::texture("storyButton") && screenRegistered(GameApp::STORY_SCREEN))
            storyButton_ = sideButton("storyButton", "button_story", {}, [this] { changeScreen(GameApp::STORY_SCREEN); });
        if (PromotionScreen::ENABLE_CROSS_PROMOTION() && PromotionScreen::hasData() &&
            DialogParts::texture("moreGamesButton") && screenRegistered(GameApp::PROMO_SCREEN)) {
            moreGamesButton_ = sideButton("moreGamesButton", "button_moreGames", {}, [this] { changeScreen(GameApp::PROMO_SCREEN); });
        }
        if (ENABLE_DAILY_BONUS() && DialogParts::texture("dailyBonusButton") && dialogBuilt("DailyBonusPanel")) {
            dailyBonusButton_ = sideButton("dailyBonusButton", "button_dailyBonus", {},
                                           [this] { request(OpenPanelEvent::DAILY_BONUS_PANEL, false); });
            dailyBonusButton_->setVisible(false);
        }
        offlineIcon_ = sideButton("offlineIcon", "", {}, [this] { request(OpenAlertEvent::OFFLINE_ALERT, true); });
        LayoutManager::apply(offlineIcon_.get(), view() + ".offlineIcon");
        fbButton_ = sideButton("fbButton", "", {}, [this] { onSocialLogin(); });
        LayoutManager::apply(fbButton_.get(), view() + ".fbButton");
        const Value bonus = Context::config().get("MERGE_GUEST_BONUS");
        fbEarnButton_ = sideButton("fbEarnButton", "button_fb", {bonus.isNumber() ? bonus : Value(0)}, [this] { onSocialLogin(); });
        LayoutManager::apply(fbEarnButton_.get(), view() + ".fbEarnButton");
        contactButton_ = sideButton("panels/contactUsButton", "", {}, [] {
            const UserModel* u = Context::userModel();
            if (MobileCallsMap* calls = Context::mobileCallsMap())
                calls->contactUs(u && u->username() ? *u->username() : std::string(),
                                 u && u->userId() ? *u->userId() : std::string());
        });
        LayoutManager::apply(contactButton_.get(), view() + ".contactUsButton");
        core::AnimationsManager* anims = Context::animationsManager();
        core::AssetsManager* assets = Context::assetsManager();
        SetupMap* setup = Context::setupMap();
        if (anims && assets && setup && assets->hasAtlases(setup->commonAtlases()) && anims->hasArmature("spiderAnim")) {
            spider_ = anims->createArmature("spiderAnim", "common");
            if (spider_) {
                spider_->stop();
                spider_->display()->setTouchable(false);
                addChild(spider_->display());
                if (platform::Bone* s = spider_->getBone("spider"))
                    if (platform::Armature* body = s->childArmature())
                        if (platform::Bone* h = body->getBone("head"))
                            if (platform::Armature* head = h->childArmature())
                                head->play("start", 9999);
            }
        }
        created = true;
        if (auto* d = Context::dispatcher()) {
            d->addEventListener(UserEvent::USER_LOADED, [this](platform::Event&) { onPlayerReload(); }, this);
            d->addEventListener(UserEvent::USER_LOCK_REMOVED, [this](platform::Event&) { onZoneUnlocked(); }, this);
            d->addEventListener(UserEvent::LOCALE_CHANGE, [this](platform::Event&) { onLocaleChange(); }, this);
            d->addEventListener(MapEvent::MAP_LOADED, [this](platform::Event&) {
                if (map_)
                    map_->setVisible(true);
            }, this);
            d->addEventListener(core::ScreenEvent::RESIZE, [this](platform::Event&) { layout(); }, this);
            d->addEventListener("receiveGifts", [this](platform::Event&) { addGiftsBadge(); }, this);
        }
        layout();
        map_->changeMap(mapNo, pending);
    } else {
        map_->update(mapNo, pending);
    }
    updateButtons();
    if (!welcomePanelDisplayed_ && Context::isRegisteredGuest() && Context::isOnline() && user &&
        user->maxCompletedLevel() >= 3) {
        welcomePanelDisplayed_ = true;
        request(OpenPanelEvent::WELCOME_PANEL, false);
    } else {
        // One attempt pending at a time, also when a change of language builds the screen again.
        Context::juggler().removeDelayedCalls(&bonusAttempt_);
        Context::juggler().delayCall(&bonusAttempt_, DAILY_BONUS_DELAY, [this] { attemptDailyBonus(); });
    }
    if (initObj.isObject())
        initObj.set("pendingEvents", Value::null());
}

core::spButton MapScreen::sideButton(const std::string& textureName, const std::string& labelKey,
                                     const std::vector<Value>& params, std::function<void()> action)
{
    const std::string name = textureName.substr(textureName.find('/') + 1);
    const Value labelEntry = LayoutManager::ask(view() + "." + name + ".label");
    auto b = core::Button::createButton(DialogParts::texture(textureName), [action = std::move(action)](const auto&) { action(); },
                                        labelKey.empty() ? std::string() : Context::getLang(labelKey, params),
                                        labelEntry.isObject() ? core::LabelStyle(labelEntry) : core::LabelStyle());
    addChild(b);
    return b;
}

void MapScreen::anchorRight(platform::DisplayObject* part, const std::string& key, bool bottom)
{
    if (!part)
        return;
    const bool landscape = Context::isLandscape();
    const float designW = landscape ? 1024 : 768, designH = landscape ? 768 : 1024;
    const Value x = LayoutManager::ask(view() + "." + key + ".x");
    const Value y = LayoutManager::ask(view() + "." + key + ".y");
    if (x.isNumber())
        part->setX(static_cast<float>(AlignUtil::STAGE_WIDTH - (designW - x.toNumber())));
    if (y.isNumber())
        part->setY(bottom ? static_cast<float>(AlignUtil::STAGE_HEIGHT - (designH - y.toNumber()))
                          : static_cast<float>(y.toNumber()));
}

void MapScreen::layout()
{
    if (!created)
        return;
    const std::string v = view();
    if (currencyBar_)
        LayoutManager::apply(currencyBar_.get(), v + ".currencyBar");
    if (livesBar_) {
        LayoutManager::apply(livesBar_.get(), v + ".livesBar");
        if (GameModel* game = Context::gameModel())
            game->setLivesBarPos(livesBar_->localToGlobal({0, 0}));
    }
    if (spider_)
        LayoutManager::apply(spider_->display().get(), v + ".spider");
    anchorRight(offlineIcon_.get(), "offlineIcon", false);
    anchorRight(fbButton_.get(), "fbButton", false);
    anchorRight(fbEarnButton_.get(), "fbEarnButton", false);
    anchorRight(contactButton_.get(), "contactUsButton", false);
    if (sheet_ && map_) {
        const float w = static_cast<float>(AlignUtil::STAGE_WIDTH), h = static_cast<float>(AlignUtil::STAGE_HEIGHT);
        map_->setViewSections(h > 0 ? w / h : 0);
        sheet_->setViewport(platform::Rectangle{0, 0, w, h});
        sheet_->autoZoom(map_->currentLevelPos());
        map_->setItemsMaxScale(LayoutManager::ask(v + ".itemsMaxScale").toNumber());
        map_->updateSections(sheet_->scrollPos().x);
    }
    updateButtons();
}

void MapScreen::updateButtons()
{
    if (!created)
        return;
    anchorRight(giftsButton_.get(), "giftsButton", true);
    anchorRight(storyButton_.get(), "storyButton", true);
    anchorRight(moreGamesButton_.get(), "moreGamesButton", true);
    anchorRight(dailyBonusButton_.get(), "dailyBonusButton", true);
    const bool online = Context::isOnline();
    const bool connected = Context::isFBConnected();
    const bool guest = Context::isRegisteredGuest();
    if (giftsButton_)
        giftsButton_->setVisible(connected);
    if (dailyBonusButton_) {
        const DailyBonusModel* bonus = Context::dailyBonusModel();
        const bool shown = !Context::isUnidentified() && bonus && bonus->loaded();
        // It slides in each time it turns visible. The slide moves the button's inside, so the
        // anchoring of a layout meanwhile leaves it running.
        if (shown && !dailyBonusButton_->visible()) {
            const platform::spSprite& inside = dailyBonusButton_->container();
            Context::juggler().removeTweens(inside.get());
            inside->setY(BONUS_SLIDE_DISTANCE);
            auto t = Context::juggler().tween(inside, BONUS_SLIDE_TIME, platform::ease::cubicOut);
            t->setDelay(BONUS_SLIDE_DELAY);
            t->to(platform::property<&platform::DisplayObject::y, &platform::DisplayObject::setY>(*inside), 0);
        }
        dailyBonusButton_->setVisible(shown);
        addBonusBadge();
    }
    offlineIcon_->setVisible(!online);
    fbButton_->setVisible(online && !connected && !guest);
    fbEarnButton_->setVisible(online && !connected && guest);
}

void MapScreen::addGiftsBadge()
{
    if (!giftsButton_)
        return;
    if (auto badge = placeBadge(*giftsButton_, NotificationBubble::FRIEND_GIFT_TYPE, "giftsNotificationBubble", "giftsButton")) {
        if (giftsBadge_)
            giftsBadge_->removeFromParent(true);
        giftsBadge_ = badge;
    }
}

void MapScreen::addBonusBadge()
{
    if (!dailyBonusButton_ || (bonusBadge_ && bonusBadge_->parent() && !bonusBadge_->isDisposed()))
        return;
    if (auto badge = placeBadge(*dailyBonusButton_, NotificationBubble::DAILY_BONUS_TYPE, "bonusNotificationBubble", "dailyBonusButton"))
        bonusBadge_ = badge;
}

std::shared_ptr<platform::DisplayObject> MapScreen::placeBadge(core::Button& button, int type, const std::string& pointKey,
                                                              const std::string& buttonKey)
{
    auto badge = std::make_shared<NotificationBubble>(type);
    if (badge->count() <= 0)
        return nullptr;
    // The layout gives both points in screen terms; the badge rides inside the button.
    const auto at = LayoutManager::askPoint(view() + "." + pointKey).value_or(platform::Point{});
    const auto origin = LayoutManager::askPoint(view() + "." + buttonKey).value_or(platform::Point{});
    badge->setPosition(at.x - origin.x, at.y - origin.y);
    button.container()->addChild(badge);
    return badge;
}

void MapScreen::attemptDailyBonus(bool settle)
{
    DailyBonusModel* bonus = Context::hasInstance() ? Context::dailyBonusModel() : nullptr;
    if (!bonus || bonus->shownAutomatically())
        return;
    auto& juggler = Context::juggler();
    // Never over another panel (a tutorial step is one): the slot machine waits until the player
    // has closed it, and one check longer, so the next step of a tutorial is not overtaken.
    if (const core::PopUpManager* popUps = Context::popUpManager(); popUps && popUps->panelsNo() > 0) {
        juggler.delayCall(&bonusAttempt_, DAILY_BONUS_WAIT, [this] { attemptDailyBonus(true); });
        return;
    }
    if (settle) {
        juggler.delayCall(&bonusAttempt_, DAILY_BONUS_WAIT, [this] { attemptDailyBonus(false); });
        return;
    }
    bonus->tryDailyBonus();
}

void MapScreen::request(const std::string& type, bool alert, const Value& init)
{
    platform::EventDispatcher* d = Context::dispatcher();
    if (!d)
        return;
    Value data = Value::object();
    if (!init.isUndefined())
        data.set("initObj", init);
    if (alert) {
        OpenAlertEvent e(type, data);
        d->dispatchEvent(e);
    } else {
        OpenPanelEvent e(type, data);
        d->dispatchEvent(e);
    }
}

void MapScreen::changeScreen(const std::string& name)
{
    if (auto* d = Context::dispatcher()) {
        Value data = Value::object();
        data.set("screenName", name);
        core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, data);
        d->dispatchEvent(e);
    }
}

void MapScreen::onSocialLogin()
{
    if (!Context::isOnline()) {
        request(OpenAlertEvent::SERVER_ERROR_ALERT, true, ServerError{"alert_serverError_offline"}.toInit());
        return;
    }
    if (UserModel* user = Context::userModel())
        user->loginUser();
}

void MapScreen::onPlayerReload()
{
    if (!created || !map_)
        return;
    map_->setVisible(false);
    const UserModel* user = Context::userModel();
    map_->update(user ? user->currentMap() : 1);
    updateButtons();
}

void MapScreen::onZoneUnlocked()
{
    if (!created)
        return;
    if (auto* sounds = Context::soundsManager())
        sounds->playSound("zoneUnlock");
    const UserModel* user = Context::userModel();
    request(OpenPanelEvent::UNLOCK_ZONE_PANEL, false, UnlockZoneRequest{user ? user->lastUnlockedArea() : 0}.toInit());
    onPlayerReload();
}

void MapScreen::onLocaleChange()
{
    if (!created)
        return;
    freeChildren();
    show(initObj);
}

void MapScreen::hide()
{
    welcomePanelDisplayed_ = true;
    // The automatic panels belong to the first showing of the map in a run.
    if (DailyBonusModel* bonus = Context::hasInstance() ? Context::dailyBonusModel() : nullptr)
        bonus->setShownAutomatically(true);
    Context::juggler().removeDelayedCalls(&bonusAttempt_);
    if (LoadController::LOADING_POLICY() == LoadController::LOAD_AND_UNLOAD && created) {
        freeChildren();
        if (core::AssetsManager* assets = Context::assetsManager()) {
            for (int i = 1; i <= SECTIONS; ++i)
                assets->removeTexture(Map::SECTION_PREFIX + std::to_string(i));
            if (SetupMap* setup = Context::setupMap())
                assets->removeAtlases(setup->getMapAtlases(0));
        }
    }
}

void MapScreen::freeChildren()
{
    if (Context::hasInstance()) {
        if (auto* d = Context::dispatcher())
            d->removeListenersOf(this);
        if (spider_)
            if (auto* anims = Context::animationsManager())
                anims->disposeArmature(spider_);
    }
    spider_.reset();
    if (map_)
        map_->dispose();
    removeChildren(0, -1, true);
    map_.reset();
    sheet_.reset();
    currencyBar_.reset();
    livesBar_.reset();
    settingsBar_.reset();
    giftsBadge_.reset();
    bonusBadge_.reset();
    giftsButton_.reset();
    storyButton_.reset();
    moreGamesButton_.reset();
    dailyBonusButton_.reset();
    offlineIcon_.reset();
    fbButton_.reset();
    fbEarnButton_.reset();
    contactButton_.reset();
    created = false;
}

void MapScreen::dispose()
{
    if (isDisposed())
        return;
    Context::juggler().removeDelayedCalls(&bonusAttempt_);
    freeChildren();
    Screen::dispose();
}

} // namespace game
