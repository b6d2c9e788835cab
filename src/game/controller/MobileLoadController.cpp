/*
 * Drives the load from the packaged configuration file through the login decision to the game
 * data. onConfig fills the run settings and seeds the data revision, and initMobileGame then
 * chooses a guest login, a user login or a wait for the social bridge. A readable reply goes
 * through applyReply, while a failed call or unreadable reply takes the disk road; both end in
 * loadGameData. applyReply must come before loadGameData, since it sets the flag, path and
 * revision that the download uses. A retry enters again at initMobileGame, so the login steps must
 * bear being run more than once.
 */
#include "game/controller/MobileLoadController.h"

#include "core/managers/AssetsManager.h"
#include "core/managers/MobileStorageManager.h"
#include "core/service/LogUtil.h"
#include "core/service/ServiceSettings.h"
#include "core/utils/ArrayUtil.h"
#include "game/controller/CallsMap.h"
#include "game/controller/Context.h"
#include "game/controller/GameData.h"
#include "game/controller/MobileCallsMap.h"
#include "game/controller/SetupMap.h"
#include "game/model/UserModel.h"
#include "platform/anim/Juggler.h"
#include "platform/value/Json.h"

namespace game {

using platform::Value;

namespace {

// Anything but a text gives the fallback. An empty text is still a text and replaces it.
std::string textOf(const Value& v, const std::string& fallback)
{
    return v.isString() ? v.toString() : fallback;
}

} // namespace

void MobileLoadController::initLoadingChain() { LoadController::initLoadingChain(); }

void MobileLoadController::onAssetsLoadingComplete()
{
    if (!s_.loadFile)
        return;
    s_.loadFile(SetupMap::configFile, false, guarded([this](const std::string& text) { onConfig(text); }),
                guarded([this] { raiseFatalWithTexts("alert_serverError_gameData"); }));
}

// The alert is raised on every road: at once when game data is already applied or there is no
// loader, otherwise after the packaged file has been read or has failed to load. The callbacks
// hold their own copy of textKey because they may run after this call has returned.
void MobileLoadController::raiseFatalWithTexts(const std::string& textKey)
{
    if (gameDataLoaded_ || !s_.loadFile) {
        raiseFatal(textKey);
        return;
    }
    s_.loadFile(
        SetupMap::dataFile(), true,
        guarded([this, textKey](const std::string& body) {
            // A body that does not decode is only skipped; the alert below is raised either way.
            if (auto data = GameData::decode(platform::Bytes(body.begin(), body.end())))
                applyGameData(data->sections);
            raiseFatal(textKey);
        }),
        guarded([this, textKey] { raiseFatal(textKey); }));
}

void MobileLoadController::onConfig(const std::string& text)
{
    Value cfg;
    try {
        cfg = platform::parseJson(text);
    } catch (const std::exception&) {
        // A parse failure joins the check below, so broken JSON and valid JSON that is no object,
        // such as a bare number, end in the same alert.
        cfg = Value();
    }
    if (!cfg.isObject()) {
        raiseFatalWithTexts("alert_serverError_gameData");
        return;
    }
    if (RunSettings* run = s_.run) {
        // The present value is the fallback, so a key missing from the file keeps the default. The
        // loop below strips every closing slash, so "api//" becomes "api", and its empty test
        // keeps back() away from a path that was nothing but slashes.
        run->API_PATH = textOf(cfg.get("apiPath"), run->API_PATH);
        // Every endpoint path starts with its own slash.
        while (!run->API_PATH.empty() && run->API_PATH.back() == '/')
            run->API_PATH.pop_back();
        run->FACEBOOK_PERMISSIONS = textOf(cfg.get("facebookPermissions"), run->FACEBOOK_PERMISSIONS);
        run->FACEBOOK_APP_URL = textOf(cfg.get("facebookAppURL"), run->FACEBOOK_APP_URL);
        run->VIRAL_IMAGE_URL = textOf(cfg.get("viralImageURL"), run->VIRAL_IMAGE_URL);
        run->CONTACT_US_MAIL = textOf(cfg.get("contactUsMail"), run->CONTACT_US_MAIL);
        // toBoolean gives an answer for whatever it gets, so an absent key is kept from reaching
        // it and overwriting the setting.
        if (cfg.has("selectAllFriends"))
            run->SELECT_ALL_FRIENDS = cfg.get("selectAllFriends").toBoolean();
    }
    // Only a device with no stored revision takes the packaged file's one. With 12 packaged and 12
    // in the login reply, applyReply then finds nothing newer and skips the download. A stored 15
    // from an earlier download is not put back to 12.
    if (s_.storage && s_.storage->soDataRev() == 0) {
        const Value rev = cfg.get("dataRev");
        if (rev.isInt() || rev.isDouble())
            s_.storage->setSoDataRev(rev.toInt32());
    }
    initMobileGame();
}

// The stored id is set before the social SDK starts and before the login questions are asked. A
// device nobody has logged in on and a registered guest both take the guest login, whatever the
// bridge says.
void MobileLoadController::initMobileGame()
{
    if (s_.user && s_.storage)
        s_.user->setFacebookId(s_.storage->activeUser());
    if (s_.startSocialSdk)
        s_.startSocialSdk();
    // A hook that is not set counts as a no, here and for the bridge below.
    const bool unidentified = s_.isUnidentified && s_.isUnidentified();
    const bool guest = s_.isRegisteredGuest && s_.isRegisteredGuest();
    if (unidentified || guest) {
        loadInitEndpointGuest();
        return;
    }
    const bool bridge = s_.hasSocialBridge && s_.hasSocialBridge();
    const bool valid = s_.socialLoginValid && s_.socialLoginValid();
    if (bridge && !valid) {
        // Cleared before the call is made, so that the login does not carry the token of a lapsed
        // session.
        if (s_.user)
            s_.user->setToken(std::nullopt);
        loadInitEndpoint();
    } else if (!bridge) {
        // No bridge on the desktop: a stored player logs in as a user with the stored id, as a
        // lapsed social login would, instead of waiting for a report that never comes.
        loadInitEndpoint();
    }
    // Otherwise the bridge's report of the valid login starts the chain.
}

// The guest flag is lowered before the network check, so the disk road also runs with it down,
// even after an earlier guest attempt raised it. A missing isOnline hook counts as being online.
void MobileLoadController::loadInitEndpoint()
{
    if (s_.setGuestFlag)
        s_.setGuestFlag(false);
    // Without a network the call could only fail.
    if (!s_.mobileCalls || (s_.isOnline && !s_.isOnline())) {
        onInitEndpointDisk();
        return;
    }
    s_.mobileCalls->initMobi(guarded([this](const std::string& t) { onInitEndpoint(t); }),
                             guarded([this] { onInitEndpointDisk(); }));
}

// Differs from the user login in the flag it raises, the call it makes and the reply handler,
// which marks the stored record as a guest's.
void MobileLoadController::loadInitEndpointGuest()
{
    if (s_.setGuestFlag)
        s_.setGuestFlag(true);
    if (!s_.mobileCalls || (s_.isOnline && !s_.isOnline())) {
        onInitEndpointDisk();
        return;
    }
    s_.mobileCalls->initMobiGuest(guarded([this](const std::string& t) { onInitEndpointGuest(t); }),
                                  guarded([this] { onInitEndpointDisk(); }));
}

// A reply that cannot be parsed counts as no reply: the disk road is taken and no part of the text
// is used.
void MobileLoadController::onInitEndpoint(const std::string& text)
{
    auto reply = InitReply::parse(text);
    if (!reply) {
        onInitEndpointDisk();
        return;
    }
    applyReply(*reply, false);
    loadGameData();
}

void MobileLoadController::onInitEndpointGuest(const std::string& text)
{
    auto reply = InitReply::parse(text);
    if (!reply) {
        onInitEndpointDisk();
        return;
    }
    applyReply(*reply, true);
    loadGameData();
}

// Spreads the reply over the user, storage, service and run settings. The user id and the password
// must be in place before setCredentials, which reads both back from the model and the storage.
// Optional fields that are absent leave the earlier values standing.
void MobileLoadController::applyReply(const InitReply& r, bool guest)
{
    // Only a guest takes the id from the reply; a user login keeps the one set from the storage.
    if (guest && r.userId && s_.user)
        s_.user->setFacebookId(*r.userId);
    if (s_.storage) {
        Value record = s_.storage->getUserData();
        record.set("password", r.servicesHash);
        // Kept in the protected store with the password, so the account logs in as a guest's
        // again even when the storage file is lost. A text, as that store keeps it.
        if (guest)
            record.set("guest", "true");
        s_.storage->flushData();
    }
    if (r.locale && s_.user)
        s_.user->setLocale(*r.locale);
    // The whole list is stored as a copy of its own, because the disk road picks a gateway from it
    // when no reply comes.
    if (s_.storage)
        s_.storage->setSoGateways(r.gameServers.clone());
    // One server is drawn for each login. A pick that is not a text leaves the gateway as it was.
    const Value server = core::ArrayUtil::getRandomElement(r.gameServers);
    if (server.isString() && s_.service)
        s_.service->gateway = server.toString();
    setCredentials();
    if (r.mobileStatsEndpoint)
        if (s_.calls)
            s_.calls->STATS_ENDPOINT = r.mobileStatsEndpoint;
    if (r.loggingEndpoint && s_.service)
        s_.service->remoteLoggingEndpoint = r.loggingEndpoint;
    if (r.xpromoUrl && core::AssetsManager::isRemote(*r.xpromoUrl))
        crossPromotionEndpoint_ = r.xpromoUrl;
    if (r.xPromoAPI && core::AssetsManager::isRemote(*r.xPromoAPI) && s_.run)
        s_.run->CROSS_PROMOTION_API = *r.xPromoAPI;
    if (r.xPromoStatEp && s_.run)
        s_.run->CROSS_PROMOTION_STATS_ENDPOINT = *r.xPromoStatEp;
    // Outside iOS the life gift is on whatever the reply says; on iOS the reply decides.
    if (s_.setLifeGift)
        s_.setLifeGift(GameSettings::current().platform != "iOS" || r.sendLife);
    if (s_.run)
        s_.run->ENABLE_LOCAL_NOTIFICATIONS = r.localNotifications;

    // Without a storage the stored revision counts as 0, so any positive revision in the reply is
    // newer.
    const int stored = s_.storage ? s_.storage->soDataRev() : 0;
    // Only a web address is fetched: a reply never points the download at a local file.
    const bool remote = r.assetPath && core::AssetsManager::isRemote(*r.assetPath);
    // All of it must hold: with 12 stored, a reply of 15 with a web address asks for the download,
    // while 12, 11 or a reply without a revision does not.
    if (r.dataRev && stored < *r.dataRev && remote) {
        refreshGameData_ = true;
        remoteAssetsPath_ = *r.assetPath;
        serverRev_ = *r.dataRev;
    } else {
        // Lowered explicitly, as a retry can bring a second reply to a controller whose flag an
        // earlier one raised.
        refreshGameData_ = false;
    }
}

// Copies the id and password to the service, each only when there is one, so a missing value does
// not wipe what the service already holds.
void MobileLoadController::setCredentials()
{
    if (!s_.service)
        return;
    if (s_.user && s_.user->userId())
        s_.service->username = *s_.user->userId();
    const Value password = s_.storage ? s_.storage->getUserData().get("password") : Value();
    if (password.isString())
        s_.service->password = password.toString();
}

// Stands in for a login reply when there is no network, the call fails or the reply is unreadable.
// It restores the locale, a gateway and the credentials from the storage, then goes on as a reply
// would.
void MobileLoadController::onInitEndpointDisk()
{
    const Value record = s_.storage ? s_.storage->getUserData() : Value::object();
    if (s_.user) {
        const Value locale = record.get("locale");
        s_.user->setLocale(locale.isString() && !locale.toString().empty() ? locale.toString()
                                                                           : SetupMap::DEFAULT_LOCALE);
    }
    const Value gateways = s_.storage ? s_.storage->soGateways() : Value();
    if (gateways.isArray() && gateways.length() > 0) {
        const Value server = core::ArrayUtil::getRandomElement(gateways);
        if (server.isString() && s_.service)
            s_.service->gateway = server.toString();
    }
    setCredentials();
    loadGameData();
}

std::string MobileLoadController::downloadAddress() const
{
    return core::AssetsManager::completePath(SetupMap::dataFile(), remoteAssetsPath_, serverRev_);
}

// Game data that is already in is not loaded twice: a retried login goes straight on to the user.
// Otherwise the simulator takes the packaged file, even when the reply announced a newer one.
void MobileLoadController::loadGameData()
{
    if (gameDataLoaded_) {
        initUser();
        return;
    }
    if (SetupMap::MOBILE_SIMULATOR_TESTING()) {
        loadPackagedGameData();
        return;
    }
    if (refreshGameData_ && s_.loadFile) {
        s_.loadFile(downloadAddress(), true,
                    guarded([this](const std::string& body) { onDownloadedGameData(body); }),
                    guarded([this] { useStoredGameData(); }));
        return;
    }
    useStoredGameData();
}

void MobileLoadController::onDownloadedGameData(const std::string& body)
{
    // A file that cannot be read is treated like a failed download: what is stored stays.
    auto data = GameData::decode(platform::Bytes(body.begin(), body.end()));
    if (!data) {
        useStoredGameData();
        return;
    }
    // The revision and the sections belong together: a new revision saved beside old sections
    // would make the next login think it is up to date and skip the download. The block captures
    // by reference, so it has to run before this method returns.
    withFlushingSuspended(s_.storage, [&] {
        if (s_.storage) {
            s_.storage->setSoDataRev(serverRev_);
            s_.storage->setSoGameData(data->sections);
        }
        onGameData(data->sections);
    });
}

// The stored copy is used only if it has the shape of game data; with no storage, or with
// something else in it, the packaged file is the last resort.
void MobileLoadController::useStoredGameData()
{
    const Value stored = s_.storage ? s_.storage->soGameData() : Value();
    if (GameData::hasShape(stored)) {
        onGameData(stored);
        return;
    }
    loadPackagedGameData();
}

// Two kinds of player cannot go on offline and get the retry alert instead: one who has never
// logged in, and one whose identity came back without any progress. Everyone else goes on with the
// base class's handling.
void MobileLoadController::onUserDataDisk(const Value& fault)
{
    if (s_.isUnidentified && s_.isUnidentified()) {
        raiseRetry(FIRST_START_ERROR);
        return;
    }
    // A player whose damaged file gave back only who they are has nothing stored to play from.
    const auto* storage = dynamic_cast<const core::MobileStorageManager*>(s_.storage);
    if (storage && storage->identityRestored() && !s_.storage->getUserData().has("userData")) {
        raiseRetry(RESTORE_OFFLINE_ERROR);
        return;
    }
    LoadController::onUserDataDisk(fault);
}

void MobileLoadController::raiseRetry(const char* textKey)
{
    raiseAlert({textKey}, guarded([this] { retryLater(); }));
}

void MobileLoadController::retryLater()
{
    // Without a juggler nothing can time the delay, so the login is tried again at once.
    platform::Juggler* j = juggler();
    if (!j) {
        initMobileGame();
        return;
    }
    j->delayCall(this, RETRY_DELAY_S, [this] { initMobileGame(); });
}

// An extra the game can do without: a failed download, broken JSON or a value that is no object is
// dropped without an alert. Nothing is fetched when the promotion already has its data.
void MobileLoadController::loadCrossPromotion()
{
    if (!crossPromotionEndpoint_ || !s_.loadFile || !s_.registerCrossPromotion)
        return;
    if (s_.crossPromotionHasData && s_.crossPromotionHasData())
        return;
    s_.loadFile(*crossPromotionEndpoint_, false, guarded([this](const std::string& text) {
                    try {
                        Value v = platform::parseJson(text);
                        if (v.isObject())
                            s_.registerCrossPromotion(v);
                    } catch (const std::exception&) {
                    }
                }),
                [] {});
}

void MobileLoadController::loadNoLivesPromotion()
{
    if (!s_.run || s_.run->CROSS_PROMOTION_API.empty() || !s_.loadFile || !s_.registerNoLivesPromotion)
        return;
    if (s_.noLivesPromotionHasData && s_.noLivesPromotionHasData())
        return;
    // Only "iOS" asks for "/ios"; every other platform name, the desktop's included, gets
    // "/android".
    const std::string url = s_.run->CROSS_PROMOTION_API + (GameSettings::current().platform == "iOS" ? "/ios" : "/android");
    s_.loadFile(url, false, guarded([this](const std::string& text) {
                    try {
                        Value v = platform::parseJson(text);
                        if (v.isObject())
                            s_.registerNoLivesPromotion(v);
                    } catch (const std::exception&) {
                    }
                }),
                [] {});
}

} // namespace game
