/*
 * Builds and runs the level map screen: a scrollable map with bars, side buttons and an optional
 * animated figure on top. show() makes sure the map atlases are loaded and then calls build(),
 * which creates the children the first time and only updates the map on later calls. The flag
 * created separates the two cases and also guards layout(), updateButtons() and several event
 * handlers. Dispatcher events, the scroll sheet and delayed calls then drive the screen, and
 * freeChildren() undoes build() so that the children can be made again after a locale change or an
 * unloading hide().
 */
#include "game/view/screens/MapScreen.h"

#include "game/events/DialogRequests.h"
#include "game/events/ScreenRequests.h"
#include "game/model/GameSettings.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/AnimationsManager.h"
#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/managers/PopUpManager.h"
#include "core/managers/ScreensManager.h"
#include "core/managers/SoundsManager.h"
#include "core/utils/AlignUtil.h"
#include "game/events/MapEvent.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/events/UserEvent.h"
#include "game/model/DailyBonusModel.h"
#include "game/model/GameModel.h"
#include "game/model/UserModel.h"
#include "game/view/components/NotificationBubble.h"
#include "game/view/screens/PromotionScreen.h"
#include "game/view/screens/ScreenNames.h"
#include "platform/anim/Juggler.h"
#include "platform/event/EventDispatcher.h"
#include "platform/skeleton/Bone.h"

namespace game {

// These switches ask GameSettings::current() at each call and keep no copy here. build() reads its
// switches through services_.switches() instead.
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

// An unset hasDialog callback counts as "not built", so the button that depends on it is left out
// and cannot lead nowhere.
bool dialogBuilt(const ViewServices& s, const std::string& className)
{
    return s.hasDialog && s.hasDialog(className);
}

bool screenRegistered(const ViewServices& s, const std::string& name)
{
    return s.screens && s.screens->hasScreen(name);
}

} // namespace

MapScreen::MapScreen(ViewServices services) : services_(std::move(services)) {}

// The dispatcher listeners and the delayed bonus call capture a raw this, so they must be
// withdrawn before the object goes. The check avoids a second pass when the owner has already
// disposed the screen.
MapScreen::~MapScreen()
{
    if (!isDisposed())
        dispose();
}

// The result is the prefix of the layout keys and depends on the current orientation. It is worked
// out at each call, so a layout after a rotation reads the other set of entries.
std::string MapScreen::view() const { return services_.landscape() ? "MapScreen" : "MapScreen_Portrait"; }

void MapScreen::show(const Value& init)
{
    core::Screen::show(init);
    core::AssetsManager* assets = services_.assets;
    core::AnimationsManager* anims = services_.animations;
    const auto common = services_.atlases("common");
    // The animations manager gets the common atlases only once they are loaded, and only if it
    // does not have them yet. The spider made in build() comes from this group.
    if (assets && anims && services_.atlasGroup && assets->hasAtlases(common) &&
        !anims->hasTextureAtlases(std::vector<std::string>{"common"}))
        anims->addTextureAtlases(std::vector<std::string>{"common"});
    const auto atlases = services_.mapAtlases ? services_.mapAtlases(0) : ViewServices::Atlases{};
    // With no atlas list, or with everything already loaded, the screen is built at once.
    // Otherwise build() runs from the loading callback, so created may still be false when show()
    // returns.
    if (assets && !atlases.empty() && !assets->hasAtlases(atlases)) {
        services_.loading(true);
        assets->enqueueAtlases(atlases);
        // The load can outlast the screen, so the callback holds only a weak pointer. A screen
        // that was destroyed, disposed or taken off its parent in the meantime is not built.
        std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
        const Value again = initObj;
        // The callback can be called with intermediate progress. Only a value of 1 or more goes on
        // to build().
        assets->loadQueue([weak, again](double progress) {
            if (progress < 1)
                return;
            auto self = std::static_pointer_cast<MapScreen>(weak.lock());
            if (!self || self->isDisposed() || !self->parent())
                return;
            self->services_.loading(false);
            // A map atlas that cannot load leaves the map without its pictures, not unbuilt.
            self->build();
        });
        return;
    }
    build();
}

void MapScreen::build()
{
    const UserModel* user = services_.models.user;
    const int mapNo = user ? user->currentMap() : 1;
    // Pending requests are read before anything else because initObj is replaced with an empty
    // request at the end of this method.
    const std::vector<PendingRequest> pending = MapScreenRequest::fromInit(initObj).pendingEvents;
    if (!created) {
        map_ = std::make_shared<Map>(services_);
        // The map stays hidden until MAP_LOADED arrives, so it is not seen half filled.
        // onPlayerReload() hides it again in the same way.
        map_->setVisible(false);
        sheet_ = std::make_shared<core::TouchSheet>(map_, platform::Rectangle{0, 0, static_cast<float>(AlignUtil::STAGE_WIDTH()), static_cast<float>(AlignUtil::STAGE_HEIGHT())});
        sheet_->setLockZoom(true);
        map_->setSheet(sheet_);
        addChild(sheet_);
        // Scrolling tells the map which sections are in view. The listener exists before created
        // is set, so changes that come while the screen is being put together are ignored.
        sheet_->addEventListener(core::TouchSheet::CHANGE, [this](platform::Event&) {
            if (created && map_ && sheet_)
                map_->updateSections(sheet_->scrollPos().x);
        }, this);
        const GameSettings& switches = services_.switches();
        if (switches.map.coins) {
            currencyBar_ = std::make_shared<CurrencyBar>(services_);
            addChild(currencyBar_);
        }
        livesBar_ = std::make_shared<LivesBar>(services_);
        addChild(livesBar_);
        settingsBar_ = std::make_shared<SettingsBar>(services_);
        addChild(settingsBar_);
        // A side button leads only where something is built to receive it.
        if (switches.map.gifts && services_.texture("giftsButton") && dialogBuilt(services_, "GiftsPanel"))
            giftsButton_ = sideButton("giftsButton", "button_gifts", {}, [this] { request(OpenPanelEvent(OpenPanelEvent::GIFTS_PANEL)); });
        addGiftsBadge();
        if (switches.map.story && services_.texture("storyButton") && screenRegistered(services_, ScreenNames::STORY))
            storyButton_ = sideButton("storyButton", "button_story", {}, [this] { changeScreen(ScreenNames::STORY); });
        if (PromotionScreen::available(services_) && services_.texture("moreGamesButton") &&
            screenRegistered(services_, ScreenNames::PROMO)) {
            moreGamesButton_ = sideButton("moreGamesButton", "button_moreGames", {}, [this] { changeScreen(ScreenNames::PROMO); });
        }
        if (switches.map.dailyBonus && services_.texture("dailyBonusButton") && dialogBuilt(services_, "DailyBonusPanel")) {
            dailyBonusButton_ = sideButton("dailyBonusButton", "button_dailyBonus", {},
                                           [this] { request(OpenPanelEvent(OpenPanelEvent::DAILY_BONUS_PANEL)); });
            // Starting hidden lets updateButtons() see the change to visible and play the slide
            // the first time the bonus is shown.
            dailyBonusButton_->setVisible(false);
        }
        // The offline icon and both login buttons are made without any switch, and updateButtons()
        // relies on that by using them without a null check.
        offlineIcon_ = sideButton("offlineIcon", "", {}, [this] { request(OpenAlertEvent(OpenAlertEvent::OFFLINE_ALERT)); });
        // The whole layout entry is applied once here. On a later resize layout() sets only the
        // position again, through anchorRight(). The same holds for the login and contact buttons
        // below.
        LayoutManager::apply(offlineIcon_.get(), view() + ".offlineIcon");
        fbButton_ = sideButton("fbButton", "", {}, [this] { onSocialLogin(); });
        LayoutManager::apply(fbButton_.get(), view() + ".fbButton");
        // The label text takes the bonus amount as its parameter, and a missing or non-numeric
        // setting shows as 0.
        const Value bonus = services_.configValue("MERGE_GUEST_BONUS");
        fbEarnButton_ = sideButton("fbEarnButton", "button_fb", {bonus.isNumber() ? bonus : Value(0)}, [this] { onSocialLogin(); });
        LayoutManager::apply(fbEarnButton_.get(), view() + ".fbEarnButton");
        contactButton_ = sideButton("panels/contactUsButton", "", {}, [this] {
            const UserModel* u = services_.models.user;
            if (services_.contactUs)
                services_.contactUs(u && u->username() ? *u->username() : std::string(),
                                    u && u->userId() ? *u->userId() : std::string());
        });
        LayoutManager::apply(contactButton_.get(), view() + ".contactUsButton");
        core::AnimationsManager* anims = services_.animations;
        core::AssetsManager* assets = services_.assets;
        // The figure is optional: without the managers, the loaded atlases or the armature the
        // screen is built without it, and later code tests spider_.
        if (anims && assets && services_.atlasGroup && assets->hasAtlases(services_.atlases("common")) &&
            anims->hasArmature("spiderAnim")) {
            spider_ = anims->createArmature("spiderAnim", "common");
            if (spider_) {
                spider_->stop();
                spider_->display()->setTouchable(false);
                addChild(spider_->display());
                // The outer animation is stopped, so the head, an armature nested two bones deep,
                // has to be started separately. Any missing bone or child simply leaves it still.
                if (platform::Bone* s = spider_->getBone("spider"))
                    if (platform::Armature* body = s->childArmature())
                        if (platform::Bone* h = body->getBone("head"))
                            if (platform::Armature* head = h->childArmature())
                                head->play("start", 9999);
            }
        }
        // This must be set before layout() below, which returns at once while created is false.
        created = true;
        // All listeners are registered with this as owner, so freeChildren() can drop them in one
        // call. Without that, a rebuild would handle each event twice.
        if (auto* d = services_.dispatcher) {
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
        // On a repeated showing the children are still there, so only the map is brought up to
        // date. Listeners are not added again.
        map_->update(mapNo, pending);
    }
    updateButtons();
    // The welcome panel and the automatic bonus exclude each other within one build. The panel
    // needs an online registered guest with level 3 or higher completed, and is asked for once per
    // screen object.
    if (!welcomePanelDisplayed_ && services_.registeredGuest() && services_.online() && user &&
        user->maxCompletedLevel() >= 3) {
        welcomePanelDisplayed_ = true;
        request(OpenPanelEvent(OpenPanelEvent::WELCOME_PANEL));
    } else {
        // One attempt pending at a time, also when a change of language builds the screen again.
        services_.jug().removeDelayedCalls(&bonusAttempt_);
        services_.jug().delayCall(&bonusAttempt_, DAILY_BONUS_DELAY, [this] { attemptDailyBonus(); });
    }
    // The pending events have been handed to the map by now. Clearing them keeps a rebuild through
    // onLocaleChange(), which passes initObj to show() again, from playing them twice.
    if (initObj.isObject())
        initObj = MapScreenRequest{}.toInit();
}

core::spButton MapScreen::sideButton(const std::string& textureName, const std::string& labelKey,
                                     const std::vector<Value>& params, std::function<void()> action)
{
    // The layout key is the texture name without its folder: "panels/contactUsButton" gives
    // "contactUsButton". With no slash, find() returns npos, and npos + 1 wraps to 0, so the whole
    // name is kept.
    const std::string name = textureName.substr(textureName.find('/') + 1);
    // A label style is taken from the layout only when the entry is an object; otherwise the
    // default style is used. An empty labelKey gives a button without text.
    const Value labelEntry = LayoutManager::ask(view() + "." + name + ".label");
    auto b = core::Button::createButton(services_.texture(textureName), [action = std::move(action)](const auto&) { action(); },
                                        labelKey.empty() ? std::string() : services_.text(labelKey, params),
                                        labelEntry.isObject() ? core::LabelStyle(labelEntry) : core::LabelStyle());
    addChild(b);
    return b;
}

// Keeps a part at its designed distance from the right edge, and with bottom set also from the
// lower edge. In landscape with x = 950 on a stage 1200 wide, the distance is 1024 - 950 = 74, so
// x becomes 1126. A null part is skipped, which lets callers pass buttons that were never made,
// and a coordinate that is not a number in the layout is left alone.
void MapScreen::anchorRight(platform::DisplayObject* part, const std::string& key, bool bottom)
{
    if (!part)
        return;
    const bool landscape = services_.landscape();
    const float designW = landscape ? 1024 : 768, designH = landscape ? 768 : 1024;
    const Value x = LayoutManager::ask(view() + "." + key + ".x");
    const Value y = LayoutManager::ask(view() + "." + key + ".y");
    if (x.isNumber())
        part->setX(static_cast<float>(AlignUtil::STAGE_WIDTH() - (designW - x.toNumber())));
    if (y.isNumber())
        part->setY(bottom ? static_cast<float>(AlignUtil::STAGE_HEIGHT() - (designH - y.toNumber()))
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
        // Must follow the layout of the bar, because the model receives the bar's position in
        // global coordinates.
        if (GameModel* game = services_.models.game)
            game->setLivesBarPos(livesBar_->localToGlobal({0, 0}));
    }
    if (spider_)
        LayoutManager::apply(spider_->display().get(), v + ".spider");
    anchorRight(offlineIcon_.get(), "offlineIcon", false);
    anchorRight(fbButton_.get(), "fbButton", false);
    anchorRight(fbEarnButton_.get(), "fbEarnButton", false);
    anchorRight(contactButton_.get(), "contactUsButton", false);
    if (sheet_ && map_) {
        const float w = static_cast<float>(AlignUtil::STAGE_WIDTH()), h = static_cast<float>(AlignUtil::STAGE_HEIGHT());
        // The map gets the width to height ratio of the stage, about 1.33 for 1024 by 768. A
        // height of 0 gives 0 and avoids the division.
        map_->setViewSections(h > 0 ? w / h : 0);
        sheet_->setViewport(platform::Rectangle{0, 0, w, h});
        // The zoom centres on the current level within the viewport set just before, and
        // updateSections() comes last because it reads the resulting scroll position.
        sheet_->autoZoom(map_->currentLevelPos());
        map_->setItemsMaxScale(LayoutManager::ask(v + ".itemsMaxScale").toNumber());
        map_->updateSections(sheet_->scrollPos().x);
    }
    updateButtons();
}

// Places the optional buttons and sets visibility from the connection and player state. It runs
// from build(), layout() and onPlayerReload(), so it has to be harmless when repeated.
void MapScreen::updateButtons()
{
    if (!created)
        return;
    anchorRight(giftsButton_.get(), "giftsButton", true);
    anchorRight(storyButton_.get(), "storyButton", true);
    anchorRight(moreGamesButton_.get(), "moreGamesButton", true);
    anchorRight(dailyBonusButton_.get(), "dailyBonusButton", true);
    const bool online = services_.online();
    const bool connected = services_.fbConnected();
    const bool guest = services_.registeredGuest();
    if (giftsButton_)
        giftsButton_->setVisible(connected);
    if (dailyBonusButton_) {
        const DailyBonusModel* bonus = services_.models.dailyBonus;
        const bool shown = !services_.unidentified() && bonus && bonus->loaded();
        // It slides in each time it turns visible. The slide moves the button's inside, so the
        // anchoring of a layout meanwhile leaves it running.
        if (shown && !dailyBonusButton_->visible()) {
            const platform::spSprite& inside = dailyBonusButton_->container();
            // Tweens still running on the inside are removed first, so that two slides never pull
            // the same y. The inside then travels from BONUS_SLIDE_DISTANCE back to 0, its resting
            // place in the button.
            services_.jug().removeTweens(inside.get());
            inside->setY(BONUS_SLIDE_DISTANCE);
            auto t = services_.jug().tween(inside, BONUS_SLIDE_TIME, platform::ease::cubicOut);
            t->setDelay(BONUS_SLIDE_DELAY);
            t->to(platform::property<&platform::DisplayObject::y, &platform::DisplayObject::setY>(*inside), 0);
        }
        dailyBonusButton_->setVisible(shown);
        addBonusBadge();
    }
    // At most one of these three is visible. Offline shows only the icon; online and not connected
    // shows the earn button to a registered guest and the plain login button to others; online and
    // connected shows none.
    offlineIcon_->setVisible(!online);
    fbButton_->setVisible(online && !connected && !guest);
    fbEarnButton_->setVisible(online && !connected && guest);
}

// Runs at build time and on each "receiveGifts" event. A new bubble replaces the previous one, so
// bubbles do not pile up on the button.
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
    // updateButtons() calls this on every layout, so a bubble that is still attached is kept. If
    // none was made because the count was 0, the next call tries again.
    if (!dailyBonusButton_ || (bonusBadge_ && bonusBadge_->parent() && !bonusBadge_->isDisposed()))
        return;
    if (auto badge = placeBadge(*dailyBonusButton_, NotificationBubble::DAILY_BONUS_TYPE, "bonusNotificationBubble", "dailyBonusButton"))
        bonusBadge_ = badge;
}

std::shared_ptr<platform::DisplayObject> MapScreen::placeBadge(core::Button& button, int type, const std::string& pointKey,
                                                              const std::string& buttonKey)
{
    auto badge = std::make_shared<NotificationBubble>(services_, type);
    // Nothing to count means no bubble, and callers take the null result as "leave things as they
    // are".
    if (badge->count() <= 0)
        return nullptr;
    // The layout gives both points in screen terms; the badge rides inside the button.
    const auto at = LayoutManager::askPoint(view() + "." + pointKey).value_or(platform::Point{});
    const auto origin = LayoutManager::askPoint(view() + "." + buttonKey).value_or(platform::Point{});
    // With the bubble at (900, 600) and the button at (880, 640) in the layout, the bubble sits at
    // (20, -40) inside the button. It therefore follows the button when anchorRight() moves it. A
    // point missing from the layout counts as (0, 0).
    badge->setPosition(at.x - origin.x, at.y - origin.y);
    button.container()->addChild(badge);
    return badge;
}

// Reschedules itself until no panel is open. An open panel leads to a call with settle true; if
// that call finds the panel closed, it waits once more with settle false, and only then is the
// bonus tried. A panel that opens during the extra wait starts the sequence again.
void MapScreen::attemptDailyBonus(bool settle)
{
    DailyBonusModel* bonus = services_.models.dailyBonus;
    if (!bonus || bonus->shownAutomatically())
        return;
    auto& juggler = services_.jug();
    // Never over another panel (a tutorial step is one): the slot machine waits until the player
    // has closed it, and one check longer, so the next step of a tutorial is not overtaken.
    if (const core::PopUpManager* popUps = services_.popUps; popUps && popUps->panelsNo() > 0) {
        // bonusAttempt_ serves as the key of the delayed call, so build(), hide() and dispose()
        // can cancel whichever step is waiting.
        juggler.delayCall(&bonusAttempt_, DAILY_BONUS_WAIT, [this] { attemptDailyBonus(true); });
        return;
    }
    if (settle) {
        juggler.delayCall(&bonusAttempt_, DAILY_BONUS_WAIT, [this] { attemptDailyBonus(false); });
        return;
    }
    bonus->tryDailyBonus();
}

void MapScreen::changeScreen(const std::string& name)
{
    Value data = Value::object();
    data.set("screenName", name);
    core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, data);
    services_.send(e);
}

void MapScreen::onSocialLogin()
{
    // Shared by both login buttons. The state can change after the buttons were last updated, so
    // the connection is checked again at the click and an alert replaces the login.
    if (!services_.online()) {
        request(OpenAlertEvent::serverError(ServerError{"alert_serverError_offline", false, {}}));
        return;
    }
    if (UserModel* user = services_.models.user)
        user->loginUser();
}

void MapScreen::onPlayerReload()
{
    if (!created || !map_)
        return;
    // Hidden until the MAP_LOADED listener shows it again, so the player does not watch the old
    // state change into the new one.
    map_->setVisible(false);
    const UserModel* user = services_.models.user;
    map_->update(user ? user->currentMap() : 1);
    updateButtons();
}

void MapScreen::onZoneUnlocked()
{
    if (!created)
        return;
    services_.sound("zoneUnlock");
    const UserModel* user = services_.models.user;
    OpenPanelEvent unlocked(OpenPanelEvent::UNLOCK_ZONE_PANEL);
    // The panel needs to know which area was opened. Without a user model it gets 0.
    unlocked.initObj = UnlockZoneRequest{user ? user->lastUnlockedArea() : 0}.toInit();
    request(std::move(unlocked));
    onPlayerReload();
}

void MapScreen::onLocaleChange()
{
    if (!created)
        return;
    // Button labels are fixed when the buttons are created, so a new language means building
    // everything again. freeChildren() clears created, which makes build() take its first branch.
    freeChildren();
    show(initObj);
}

void MapScreen::hide()
{
    // Both automatic offers are marked as done on leaving the map: build() no longer asks for the
    // welcome panel, and attemptDailyBonus() returns early on later showings.
    welcomePanelDisplayed_ = true;
    // The automatic panels belong to the first showing of the map in a run.
    if (DailyBonusModel* bonus = services_.models.dailyBonus)
        bonus->setShownAutomatically(true);
    // A waiting attempt would otherwise fire while another screen is up.
    services_.jug().removeDelayedCalls(&bonusAttempt_);
    if (services_.switches().unloadsScreens() && created) {
        // The children go before their textures, since they still draw from them. show() finds the
        // atlases missing the next time and loads them again. When screens are not unloaded, the
        // children stay and build() only updates the map.
        freeChildren();
        if (core::AssetsManager* assets = services_.assets) {
            // Section textures are numbered from 1 up to and including SECTIONS.
            for (int i = 1; i <= SECTIONS; ++i)
                assets->removeTexture(Map::SECTION_PREFIX + std::to_string(i));
            if (services_.mapAtlases)
                assets->removeAtlases(services_.mapAtlases(0));
        }
    }
}

void MapScreen::freeChildren()
{
    // Listeners go first, so no event can reach the screen while its parts are being taken down.
    if (auto* d = services_.dispatcher)
        d->removeListenersOf(this);
    // The armature has to be returned through the animations manager while the pointer is still
    // held, hence before the reset.
    if (spider_)
        if (auto* anims = services_.animations)
            anims->disposeArmature(spider_);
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
    // Lets the next build() create everything afresh and register the listeners again.
    created = false;
}

void MapScreen::dispose()
{
    if (isDisposed())
        return;
    // freeChildren() does not cancel the delayed bonus attempt, so it is done here; the call
    // captures this and must not outlive the screen.
    services_.jug().removeDelayedCalls(&bonusAttempt_);
    freeChildren();
    Screen::dispose();
}

} // namespace game
