/*
 * Fills the table of pointers and hooks through which the loading chain reaches the game, all of
 * it taken from the locator. Two kinds of binding are mixed here. The plain pointers, the view
 * hooks and the dictionary, promotion and helper hooks are fixed when the table is built, so those
 * objects must be registered before that and outlive the table. The other hooks ask the locator
 * again at every call, so they follow whatever is registered by then.
 */
#include "game/controller/LoadServices.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/AnimationsManager.h"
#include "core/managers/LangManager.h"
#include "core/managers/LayoutManager.h"
#include "core/managers/ScreensManager.h"
#include "core/ui/ToolTip.h"
#include "game/controller/Context.h"
#include "game/controller/GameData.h"
#include "game/controller/MobileCallsMap.h"
#include "game/controller/SetupMap.h"
#include "game/controller/SocialLogin.h"
#include "game/controller/SoundsMap.h"
#include "game/model/DailyBonusModel.h"
#include "game/model/DictionaryModel.h"
#include "game/model/FriendsModel.h"
#include "game/model/HelpersModel.h"
#include "game/model/PromotionsModel.h"
#include "game/model/TutorialsModel.h"
#include "platform/app/NativeStage.h"
#include "platform/device/SocialBridge.h"

namespace game {

using platform::Value;

LoadServices LoadServices::fromContext()
{
    LoadServices s;
    s.storage = Context::storageManager();
    s.user = Context::userModel();
    s.friends = Context::friendsModel();
    s.lives = Context::livesModel();
    s.profile = Context::profileModel();
    s.levels = Context::levelsModel();
    s.queue = Context::serverQueue();
    s.calls = Context::callsMap();
    s.mobileCalls = Context::mobileCallsMap();
    s.dispatcher = Context::dispatcher();
    s.juggler = &Context::juggler();
    // Points into the setup map itself, so the run's settings are shared with it, not copied, and
    // last only as long as it does.
    s.run = Context::setupMap() ? &Context::setupMap()->run : nullptr;
    s.service = Context::serviceSettings();
    // The check comes first because the hook may run when no locator exists; the flag is then
    // dropped.
    s.setGuestFlag = [](bool guest) {
        if (Context::hasInstance())
            Context::instance().guestFlag = guest;
    };

    // The hooks are copied out, so later changes to the registered LoadViews do not reach this
    // table. With none registered the four stay empty.
    if (const LoadViews* views = Context::get<LoadViews>()) {
        s.createScreens = views->createScreens;
        s.updateProgress = views->updateProgress;
        s.moveToMap = views->moveToMap;
        s.showButtons = views->showButtons;
    }

    // Without a setup map the group is an empty list, so the caller still gets something it can
    // enqueue.
    s.atlases = [](const std::string& group) {
        const SetupMap* setup = Context::setupMap();
        return setup ? setup->atlasGroup(group) : Atlases{};
    };
    // The atlases must be enqueued before loadQueue starts, as the ratio passed to progress is
    // that of the queue.
    s.loadAtlases = [](const Atlases& list, std::function<void(double)> progress) {
        core::AssetsManager* assets = Context::assetsManager();
        assets->enqueueAtlases(list);
        assets->loadQueue(std::move(progress));
    };
    s.onCommonAtlasLoaded = [] {
        if (auto* setup = Context::setupMap())
            setup->onCommonAtlasLoaded();
    };
    // The screen is asked for by an event carrying "screenName", so the chain needs no screens
    // manager to change it.
    s.changeScreen = [](const std::string& name) {
        Value d = Value::object();
        d.set("screenName", name);
        core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, d);
        Context::dispatcher()->dispatchEvent(e);
    };
    // This event goes to the native stage, not to the game's dispatcher used for the screen
    // change.
    s.startApp = [] {
        if (auto* native = Context::nativeStage()) {
            platform::Event e("startApp");
            native->dispatchEvent(e);
        }
    };
    // No manager and no current screen both read as an empty text; a caller cannot tell them
    // apart.
    s.currentScreen = [] {
        auto* screens = Context::screensManager();
        return screens ? screens->currentScreenName().value_or("") : std::string();
    };
    // The binary file is the game data: nothing larger than the game accepts is downloaded.
    s.loadFile = [](const std::string& url, bool binary, std::function<void(const std::string&)> ok, Done fail) {
        // Both modes hand their content to ok through text(), so binary bytes arrive in a string
        // and must be read by length, not up to a zero byte.
        Context::assetsManager()->loadData(
            url, [ok](core::AssetsManager::Loader& l) { ok(l.text()); }, std::move(fail), binary ? "binary" : "text",
            binary ? GameData::kMaxFileBytes : 0);
    };

    s.loadLocales = [](const Value& v) {
        if (auto* lang = Context::langManager())
            lang->loadLangObjects(v);
    };
    s.setLanguage = [](const std::string& code) {
        if (auto* lang = Context::langManager())
            lang->setLocale(code);
    };
    // The loop condition also covers a missing manager and a value that is not an array: it then
    // runs zero times. Entries already known are skipped, so with three entries of which the
    // second is known, only the first and third are added, and handing over the same list again is
    // harmless.
    s.addAnimations = [](const Value& list) {
        auto* anims = Context::animationsManager();
        for (size_t i = 0; anims && list.isArray() && i < list.length(); ++i)
            if (!anims->hadSkeletonData(list.get(i)))
                anims->addSkeletonData(list.get(i));
    };
    s.registerConfig = [](const Value& v) { Context::registerConfig(v); };
    s.setLayout = [](const Value& tree) {
        if (core::LayoutSettings* layout = Context::layoutSettings())
            layout->layoutData = tree;
    };
    // The argument is ignored: the style is asked of LayoutManager, so setLayout has to run first
    // for the tooltip to follow the new layout tree.
    s.setTooltipStyle = [](const Value&) {
        if (core::UiSettings* ui = Context::uiSettings())
            ui->toolTipStyle = core::LayoutManager::askStyle("ToolTip.txtBody").toObject();
    };
    s.setSoundsCatalog = [](const Value& catalog) {
        if (auto* sounds = Context::soundsMap())
            sounds->setSoundsCatalog(catalog);
    };
    s.loadSounds = [] {
        if (auto* sounds = Context::soundsMap())
            sounds->loadSounds();
    };
    // The model is captured by pointer, once. Without it the three hooks stay empty instead of
    // becoming calls that do nothing, so the chain must test a hook before calling it.
    if (DictionaryModel* dictionary = Context::dictionaryModel()) {
        s.setAlphabets = [dictionary](const Value& section) { dictionary->setAlphabets(section); };
        s.setSelectedLetters = [dictionary](const Value& section) { dictionary->setSelectedLetters(section); };
        s.loadDictionary = [dictionary](const std::string& lang) { dictionary->loadData(lang); };
    }
    s.setDailyBonusTables = [](const Value& section) {
        if (DailyBonusModel* bonus = Context::dailyBonusModel())
            bonus->setTables(section);
    };
    s.loadDailyBonus = [](const Value& state) {
        if (auto* bonus = Context::dailyBonusModel())
            bonus->loadDailyBonus(state);
    };
    // Two of these return bool. Calling an empty std::function throws, so without the model a
    // caller has to check the hook itself before asking whether there is data.
    if (PromotionsModel* promotions = Context::get<PromotionsModel>()) {
        s.crossPromotionHasData = [promotions] { return promotions->hasCrossPromotion(); };
        s.registerCrossPromotion = [promotions](const Value& list) { promotions->setCrossPromotion(list); };
        s.noLivesPromotionHasData = [promotions] { return promotions->hasNoLivesPromotion(); };
        s.registerNoLivesPromotion = [promotions](const Value& record) { promotions->setNoLivesPromotion(record); };
    }
    if (HelpersModel* helpers = Context::helpersModel()) {
        s.loadHelpers = [helpers](const Value& rows) { helpers->loadHelpers(rows); };
        s.loadUserHelpers = [helpers](const Value& list) { helpers->loadUserHelpers(list); };
        s.registerMessages = [helpers](const Value& requests) { helpers->registerMessages(requests); };
        s.setLifeGift = [helpers](bool on) { helpers->setLifeGiftEnabled(on); };
    }
    s.loadTutorials = [](const Value& section) {
        if (TutorialsModel* t = Context::tutorialsModel())
            t->loadTutorials(section);
    };

    s.registerFacebookFriends = [](const Value& list) {
        if (auto* friends = Context::friendsModel())
            friends->registerFacebookFriends(list);
    };
    // The switch is kept in two places, the game settings and the helpers model, and both are
    // written here so that they agree. Each is updated on its own if it is there.
    s.setLifeGift = [](bool on) {
        if (GameSettings* switches = Context::gameSettings())
            switches->lifeGift = on;
        if (auto* helpers = Context::helpersModel())
            helpers->setLifeGiftEnabled(on);
    };

    // The identity answers change with a login, so they are asked afresh at each call; a value
    // captured here would go stale.
    s.isUnidentified = [] { return Context::isUnidentified(); };
    s.isOnline = [] { return Context::isOnline(); };
    s.isFBConnected = [] { return Context::isFBConnected(); };
    s.isRegisteredGuest = [] { return Context::isRegisteredGuest(); };
    s.startSocialSdk = [] {
        SetupMap* setup = Context::setupMap();
        if (setup && setup->socialLogin())
            setup->socialLogin()->start();
    };
    // A bridge can exist without a login: this hook then answers true and socialLoginValid false.
    s.hasSocialBridge = [] { return Context::machine().social != nullptr; };
    s.socialLoginValid = [] {
        const platform::SocialBridge* social = Context::machine().social;
        return social && social->isAuthenticated();
    };
    return s;
}

} // namespace game
