/*
 * Fits the general services to this game when it is built, and afterwards tells where the game's
 * assets lie. The constructor fills the locator's settings, registers the server calls and hooks
 * up the social login and the dictionary. Most hooks look their objects up through Context when
 * they run, because the configuration file and the login reply fill the run settings only later.
 * The catalogue methods turn atlas, map and background names into paths under the graphics root.
 * The destructor takes back the login hooks, which point at this object.
 */
#include "game/controller/SetupMap.h"
#include "platform/app/NativeStage.h"

#include "core/managers/AnimationsManager.h"
#include "core/managers/LayersManager.h"
#include "core/managers/LayoutManager.h"
#include "core/managers/PopUpManager.h"
#include "core/managers/ScreensManager.h"
#include "core/managers/StorageManager.h"
#include "core/service/RemoteService.h"
#include "core/service/ServerQueue.h"
#include "core/ui/Button.h"
#include "core/ui/CustomCursor.h"
#include "core/ui/LinearProgress.h"
#include "core/ui/ToolTip.h"
#include "core/ui/TouchSheet.h"
#include "core/ui/TweenedTextField.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/DisplayUtil.h"
#include "core/events/ScreenEvent.h"
#include "game/controller/Context.h"
#include "game/controller/DebugData.h"
#include "game/controller/EventsMap.h"
#include "game/controller/LoadController.h"
#include "game/controller/MobileCallsMap.h"
#include "game/controller/SocialLogin.h"
#include "game/controller/SoundsMap.h"
#include "game/events/OpenAlertEvent.h"
#include "game/model/DailyBonusModel.h"
#include "game/model/DictionaryModel.h"
#include "game/model/GameModel.h"
#include "game/model/LevelsModel.h"
#include "game/model/TutorialsModel.h"
#include "game/model/UserModel.h"
#include "game/controller/EventsMap.h"
#include "platform/device/SocialBridge.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/FontRegistry.h"
#include "platform/value/Json.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace game {


// Language code to bare file name; getDictionaryFile adds the folder and the ending.
const std::map<std::string, std::string> SetupMap::dictionaryFiles = {
    {"en", "en_dict"}, {"de", "de_dict"}, {"fr", "fr_dict"}, {"es", "es_dict"}, {"it", "it_dict"},
    {"pt", "pt_dict"}, {"sv", "sv_dict"}, {"nl", "nl_dict"}, {"nb", "nb_dict"}, {"ro", "ro_dict"},
};

// Read from the current settings at each call, so the answer follows the switch that the
// constructor sets.
bool SetupMap::MOBILE_SIMULATOR_TESTING() { return GameSettings::current().mobileSimulator; }
bool SetupMap::SKIP_MAC_SENDING() { return GameSettings::current().skipMacSending; }

// The packaged file's path, and also the path from which the download address is made, so both use
// the same format.
std::string SetupMap::dataFile()
{
    return std::string("/assets/mobileData") + (DebugData::OPTIMIZE_LOADING_TIME ? ".bin" : ".json");
}

// "de" gives "/assets/de_dict.bin"; a language without a dictionary gives an empty text.
std::string SetupMap::getDictionaryFile(const std::string& lang)
{
    auto it = dictionaryFiles.find(lang);
    return it == dictionaryFiles.end() ? std::string() : "/assets/" + it->second + ".bin";
}

// The keys are taken from the machine before the body runs, as the social login and the switches
// below read them. Services are looked up one by one and a missing one is skipped, so its settings
// simply stay unset.
SetupMap::SetupMap() : keys(Context::machine().keys)
{
    // The frame loop runs at FPS (NativeStage::FRAME_RATE); nothing to set on the desktop stage.
    if (auto* assets = Context::assetsManager())
        assets->addEventListener(core::AssetsManager::TEXTURES_RESTORED,
                                 [this](platform::Event&) { onTexturesRestored(); }, this);

    // The calls map can be registered this early because its settings hook reads the run settings
    // and keys when it is called, not here.
    Context::registerCallsMap(makeCallsMap());
    // Without a bridge there is no SocialLogin, and the user model's login hooks are left alone.
    if (platform::SocialBridge* social = Context::machine().social) {
        socialLogin_ = std::make_unique<SocialLogin>(*social, run, keys);
        if (UserModel* user = Context::userModel()) {
            // Both hooks hold this object, so the destructor has to clear them from a user model
            // that outlives it.
            user->socialLogin = [this] { socialLogin_->login(); };
            user->socialLogout = [this] { socialLogin_->logout(); };
        }
    }
    if (core::StorageManager* storage = Context::storageManager())
        storage->setUnidentifiedAccount(Context::UNIDENTIFIED_ACCOUNT);
    // The server calls' settings are the locator's and go with it.
    if (core::ServiceSettings* service = Context::serviceSettings()) {
        service->errorDispatcher = Context::dispatcher();
        service->isGuest = Context::getIsRegisteredGuest();
        service->maxRetries = 0;
        service->showCallFailedError = false;
    }
    // The widgets' collaborators live in the locator's settings and go with it.
    if (core::UiSettings* ui = Context::uiSettings()) {
        ui->sounds = Context::soundsManager();
        core::LayersManager* layers = Context::layersManager();
        // Tool tips and cursors share the top layer; without a layers manager both are left with
        // no parent.
        ui->toolTipParent = layers ? layers->getLayer(core::LayersManager::TOP_LAYER) : nullptr;
        ui->cursorsLayer = ui->toolTipParent;
        // Looked up at each call: the hook never outlives the stage it reaches.
        ui->setSystemPointerVisible = [](bool visible) {
            if (platform::NativeStage* native = Context::machine().nativeStage)
                native->setSystemPointerVisible(visible);
        };
        ui->counterDuration = 0.7;
        ui->progressDuration = 0.7;
        ui->buttonSound = "buttonSound";
        // Colour 0 is black, laid at a little over half strength.
        ui->panelDimColor = 0;
        ui->panelDimAlpha = 0.55f;
        ui->panelOpenSound = "openPanel";
        ui->panelCloseSound = "closePanel";
        ui->toolTipDelay = 0;
        ui->toolTipPadding = 10;
    }
    if (core::PopUpManager* popUps = Context::popUpManager())
        popUps->setSoundsManager(Context::soundsManager());
    if (auto* screens = Context::screensManager())
        screens->setMode(core::ScreensManager::DISPLAY_LIST_MODE);
    // The layout's tunings, the locator's likewise.
    if (core::LayoutSettings* layout = Context::layoutSettings()) {
        layout->designSize = platform::Point{1024, 768};
        layout->alignRounds = true;
        layout->sheetRounds = true;
        layout->throwInertiaDelay = 0.3;
        layout->minDragDistance = 10;
        layout->minThrowDistance = 10;
    }
    // The game's switches and currencies, the locator's likewise.
    if (GameSettings* switches = Context::gameSettings()) {
        // The desktop is a simulator unless its settings ask it to run as a device.
        switches->mobileSimulator = switches->platform == "OtherOS" && !keys.runsAsDevice();
        switches->skipMacSending = switches->platform == "iOS";
        switches->loadingPolicy = LoadController::LOAD_AND_UNLOAD;
        switches->starsCurrency = UserModel::COINS_CURRENCY;
        switches->rateGameCurrency = UserModel::COINS_CURRENCY;
        switches->mergeGuestCurrency = UserModel::COINS_CURRENCY;
        switches->tutorialsEnabled = true;
        switches->musicVolume = 0.5;
        switches->settingsHelp = true;
        switches->settingsLocales = true;
        switches->crossPromotion = true;
        switches->noLivesPromotion = true;
        switches->spinCostCurrency = UserModel::COINS_CURRENCY;
        // The map screen's parts.
        switches->map = {.coins = true,
                     .gifts = true,
                     .story = true,
                     .dailyBonus = keys.dailyBonusOn(),
                     .cash = false,
                     .experience = false,
                     .totalScore = false,
                     .profile = false,
                     .permanentHelpers = false};
        switches->mapLocks = true;
        switches->lifeGift = true;
    }
    if (DictionaryModel* dictionary = Context::dictionaryModel())
        wireDictionary(*dictionary);

    // The group's key is what callers ask for and the list holds the file names; they can differ,
    // as the "character" group is the file "fairyAnim".
    ATLASES = {{"startup", {"startup"}}, {"common", {"common"}}, {"character", {"fairyAnim"}},
               {"game", {"game"}},       {"story", {"story"}}};
    // One map, drawn from four atlases and cut into 15 sections.
    MAPS = {{{"map1", "map2", "map3", "map4"}, "leftToRight", 15}};
    DEFAULT_ATLASES_FORMAT = "atf";
    GAME_BACKGROUNDS_NO = 10;
    // The empty first entry makes the index equal the background's number: entry 1 is "bg1" and
    // entry 10 is "bg10". Without it every background would be off by one.
    LEVEL_BACKGROUNDS = {""};
    for (int i = 1; i <= 10; ++i)
        LEVEL_BACKGROUNDS.push_back("bg" + std::to_string(i));
}

// Gives the dictionary model its file paths, a way to load them, a scheduler and a way to report
// failure, so that the model itself needs no knowledge of the assets manager, the juggler or the
// alerts.
void SetupMap::wireDictionary(DictionaryModel& dictionary)
{
    std::map<std::string, std::string> files;
    for (const auto& [lang, name] : dictionaryFiles)
        files[lang] = getDictionaryFile(lang);
    dictionary.setDictionaryFiles(std::move(files));
    dictionary.setLoader([](const std::string& path, std::function<void(platform::Bytes)> onComplete,
                                  std::function<void(const std::string&)> onError) {
        // Looked up for each load. If there is none the error callback is still called, so the
        // model is not left waiting for an answer.
        core::AssetsManager* assets = Context::assetsManager();
        if (!assets) {
            onError("no assets manager");
            return;
        }
        assets->loadData(
            path, [onComplete](core::AssetsManager::Loader& l) { onComplete(l.bytes()); },
            [onError, path] { onError("Unable to load " + path); }, "binary");
    });
    // The list comes in a slice a frame (more while a player's frame has time), on the app's frames.
    dictionary.setScheduler(
        [owner = &dictionary](std::function<void()> fn) { Context::juggler().delayCall(owner, 0, std::move(fn)); },
        DictionaryModel::SLICE_BYTES, Context::machine().frameHasTimeLeft);
    // A failure may come in after the locator has gone, and is then dropped, as there is no
    // dispatcher left to show it. The alert is fatal only when the type given is the fatal one.
    dictionary.setFailureHandler([](const std::string& textKey, const std::string& alertType) {
        if (!Context::hasInstance())
            return;
        OpenAlertEvent e = OpenAlertEvent::serverError({textKey, alertType == ServerError::FATAL_TYPE});
        Context::dispatcher()->dispatchEvent(e);
    });
}

// Collects what the server calls need. Storage, user model and platform services are handed over
// as they are now, while the id, token, login state and settings are functions asked at call time,
// because a login changes them.
std::shared_ptr<MobileCallsMap> SetupMap::makeCallsMap()
{
    CallsMapServices calls;
    calls.storage = Context::storageManager();
    calls.user = Context::userModel();
    // Without a user model the id is absent, not an empty text; the token works the same way.
    calls.userId = [] {
        const UserModel* u = Context::userModel();
        return u ? u->userId() : core::OptString();
    };
    calls.token = [] {
        const UserModel* u = Context::userModel();
        return u ? u->token() : core::OptString();
    };
    calls.isFBConnected = [] { return Context::isFBConnected(); };
    calls.isRegisteredGuest = [] { return Context::isRegisteredGuest(); };
    calls.isUnidentified = [] { return Context::isUnidentified(); };
    // Builds a fresh copy for every request, so addresses that the configuration file or a login
    // reply has changed are picked up by the next call.
    calls.settings = [] {
        // Turns an empty text into an absent value: an API_PATH that is not filled in yet arrives
        // as no path at all.
        auto opt = [](const std::string& v) { return v.empty() ? core::OptString() : core::OptString(v); };
        // Static, so that the references below have defaults to point at when no setup map is
        // registered.
        static const RunSettings none;
        static const BuildKeys noKeys;
        const SetupMap* setup = Context::setupMap();
        const RunSettings& run = setup ? setup->run : none;
        const BuildKeys& keys = setup ? setup->keys : noKeys;
        CallsSettings s;
        s.apiPath = opt(run.API_PATH);
        s.sendStats = SEND_STATS;
        s.gameName = GAME_NAME;
        s.platform = GameSettings::current().platform;
        s.funnelEndpoint = opt(FUNNEL_ENDPOINT);
        s.crossPromotionStatsEndpoint = opt(run.CROSS_PROMOTION_STATS_ENDPOINT);
        s.secretKey = keys.secretKey;
        s.fbDataSecretKey = keys.fbDataSecretKey;
        s.boosterLogEndpoint = keys.boosterLogEndpoint;
        s.version = VERSION;
        s.skipMacSending = SKIP_MAC_SENDING();
        s.contactUsMail = opt(run.CONTACT_US_MAIL);
        s.facebookPageId = keys.facebookPageId;
        s.lifeObjectId = keys.lifeObjectId;
        s.detonatorObjectId = keys.detonatorObjectId;
        s.switchObjectId = keys.switchObjectId;
        return s;
    };
    MobileCallsServices mobile;
    mobile.social = Context::machine().social;
    mobile.rating = Context::machine().rating;
    mobile.links = Context::machine().links;
    mobile.requestPublishPermissions = [] {
        platform::SocialBridge* social = Context::machine().social;
        // Asked only of a logged-in player; without a bridge or a valid session the request is
        // passed over.
        if (social && social->isAuthenticated())
            social->requestPublishPermissions({"publish_actions"});
    };
    mobile.getLang = [](const std::string& key) { return Context::getLang(key); };
    mobile.macAddress = [] { return core::DisplayUtil::getMACAddress(); };
    mobile.deviceInfo = [] {
        const core::DeviceInfo info = core::DisplayUtil::getMobileDeviceInfo();
        return MobileCallsServices::Device{info.os, info.manufacturer, info.model};
    };
    return std::make_shared<MobileCallsMap>(std::move(calls), std::move(mobile));
}

// Each name gives a texture path and its XML description beside it: "game" with no format becomes
// "game.atf" and "game.xml" under the graphics root. The files are not checked for here.
std::vector<SetupMap::AtlasDescriptor> SetupMap::prepareAtlases(const std::vector<std::string>& names,
                                                                const std::string& format) const
{
    // The caller's format comes first, then the default one, and "atf" if that is empty too.
    const std::string ext = format.empty() ? (DEFAULT_ATLASES_FORMAT.empty() ? "atf" : DEFAULT_ATLASES_FORMAT) : format;
    std::vector<AtlasDescriptor> out;
    for (const auto& name : names) {
        const std::string stem = graphicsRoot() + name;
        out.push_back({name, stem + "." + ext, stem + ".xml"});
    }
    return out;
}

// An empty ending means "jpg", so "bg1" becomes "bg1.jpg" under the graphics root.
std::vector<std::string> SetupMap::prepareImages(const std::vector<std::string>& names, const std::string& ext) const
{
    std::vector<std::string> out;
    for (const auto& name : names)
        out.push_back(graphicsRoot() + name + "." + (ext.empty() ? "jpg" : ext));
    return out;
}

// An unknown group gives an empty list, which a caller cannot tell from a group with no atlases.
std::vector<SetupMap::AtlasDescriptor> SetupMap::atlasGroup(const std::string& key) const
{
    auto it = ATLASES.find(key);
    return it == ATLASES.end() ? std::vector<AtlasDescriptor>{} : prepareAtlases(it->second);
}

// Map numbers start at 0, and one outside the catalogue has 0 sections. The other map lookups
// likewise answer with an empty value instead of failing.
int SetupMap::getMapSections(int i) const
{
    return i >= 0 && i < noOfMaps() ? MAPS[static_cast<size_t>(i)].sections : 0;
}

std::vector<SetupMap::AtlasDescriptor> SetupMap::getMapAtlases(int i) const
{
    return i >= 0 && i < noOfMaps() ? prepareAtlases(MAPS[static_cast<size_t>(i)].atlases, DEFAULT_ATLASES_FORMAT)
                                    : std::vector<AtlasDescriptor>{};
}

// Keeps the catalogue's order, and an atlas named by two maps would be listed twice.
std::vector<SetupMap::AtlasDescriptor> SetupMap::mapAtlases() const
{
    std::vector<AtlasDescriptor> out;
    for (int i = 0; i < noOfMaps(); ++i)
        for (auto& a : getMapAtlases(i))
            out.push_back(std::move(a));
    return out;
}

std::string SetupMap::getMapOrientation(int i) const
{
    return i >= 0 && i < noOfMaps() ? MAPS[static_cast<size_t>(i)].orientation : std::string();
}

std::string SetupMap::getGameBackground(int levelNo) const
{
    // The level table names no map yet: the one map of the catalogue holds every level.
    const LevelsModel* levels = Context::levelsModel();
    // Any level in the table gives 1 and so "bg1.jpg"; an unknown level or a missing model gives
    // 0, which the next test turns into an empty path.
    const int m = levels && levels->getLevel(levelNo) ? 1 : 0;
    // The size test also covers a table that is shorter than the range, or still empty before the
    // constructor has filled it.
    if (m < 1 || m > 10 || static_cast<size_t>(m) >= LEVEL_BACKGROUNDS.size())
        return {};
    return graphicsRoot() + LEVEL_BACKGROUNDS[static_cast<size_t>(m)] + ".jpg";
}

// Asks by level number, from 1 to GAME_BACKGROUNDS_NO, so the list always has that many entries.
// The same path can come up more than once, and a level not in the table leaves an empty text.
std::vector<std::string> SetupMap::gameBackgrounds() const
{
    std::vector<std::string> out;
    for (int i = 1; i <= GAME_BACKGROUNDS_NO; ++i)
        out.push_back(getGameBackground(i));
    return out;
}

// Takes from the common atlas what other parts need: the tool tip's back, the animations' textures
// and the bitmap font. It has to run once the atlas is in, as each part is skipped when its
// texture is not found.
void SetupMap::onCommonAtlasLoaded()
{
    core::AssetsManager* assets = Context::assetsManager();
    if (!assets)
        return;
    // The rectangle is the part that stretches: it starts 6 in from the left and top and is 26 by
    // 26, so the corners keep their size when a tip grows.
    if (auto tip = assets->getTexture("toolTip"))
        if (core::UiSettings* ui = Context::uiSettings())
            ui->toolTipBack = core::Scale9Texture{tip, platform::Rectangle{6, 6, 26, 26}};
    core::AnimationsManager* anims = Context::animationsManager();
    // The second test keeps the atlas from being added again when this runs more than once.
    if (anims && assets->hasAtlases(commonAtlases()) && !anims->hasTextureAtlases(std::vector<std::string>{"common"}))
        anims->addTextureAtlases(std::vector<std::string>{"common"});
    // The font needs both halves, the page from the atlas and the XML from a local file; with
    // either missing nothing is registered.
    if (auto page = assets->getTexture("MergeProBitmap")) {
        if (auto file = assets->localFile("/assets/fonts/MergeProBitmapFont.xml")) {
            std::ifstream in(*file, std::ios::binary);
            std::stringstream xml;
            xml << in.rdbuf();
            try {
                platform::FontRegistry::registerBitmapFont("Merge Pro Bmp",
                                                           std::make_shared<platform::BitmapFont>(page, xml.str()));
            } catch (const std::exception&) {
                // A bad font description leaves the outline faces in use.
            }
        }
    }
}

// Loaded on first use and then kept. The flag, not the texture, records the attempt, so a missing
// or broken file gives null on later calls without the disk being read again.
platform::spTexture SetupMap::bgPattern()
{
    if (bgPatternTried_)
        return bgPattern_;
    // Set before the attempt, so a failure counts as tried too.
    bgPatternTried_ = true;
    const core::AssetsManager* assets = Context::assetsManager();
    if (auto file = assets ? assets->localFile(graphicsRoot() + "bgPattern.png") : std::nullopt) {
        try {
            bgPattern_ = platform::Texture::fromFile(*file);
        } catch (const std::exception&) {
            bgPattern_.reset();
        }
    }
    return bgPattern_;
}

// Passes on only the "SOUNDS" section; the rest of the data is not looked at here.
void SetupMap::onGameDataLoaded(const platform::Value& data)
{
    if (SoundsMap* sounds = Context::soundsMap())
        sounds->setSoundsCatalog(data.get("SOUNDS"));
}

// Clears the hooks the constructor set, as they would otherwise call into a destroyed object. They
// exist only if a SocialLogin was made, and the locator may already be gone, so both are checked
// first.
SetupMap::~SetupMap()
{
    if (socialLogin_)
        if (UserModel* user = Context::hasInstance() ? Context::userModel() : nullptr)
        {
            user->socialLogin = nullptr;
            user->socialLogout = nullptr;
        }
}

// The resize event goes out first and the root display is made visible last, so listeners have had
// their turn before anything shows again.
void SetupMap::onTexturesRestored()
{
    if (Context::hasInstance()) {
        core::ScreenEvent e(core::ScreenEvent::RESIZE);
        Context::dispatcher()->dispatchEvent(e);
    }
    if (platform::Sprite* root = Context::rootDisplay())
        root->setVisible(true);
}

} // namespace game
