#include "game/controller/LoadController.h"

#include "core/managers/AnimationsManager.h"
#include "core/managers/AssetsManager.h"
#include "core/managers/LangManager.h"
#include "core/managers/LayoutManager.h"
#include "core/managers/ScreensManager.h"
#include "core/managers/StorageManager.h"
#include "core/events/ScreenEvent.h"
#include "game/controller/Context.h"
#include "game/controller/SetupMap.h"
#include "game/controller/SoundsMap.h"
#include "game/events/OpenAlertEvent.h"
#include "game/model/DictionaryModel.h"
#include "game/model/LevelsModel.h"
#include "game/view/GameApp.h"
#include "game/view/alerts/ServerErrorAlert.h"
#include "game/view/screens/StartScreen.h"
#include "platform/anim/Juggler.h"
#include "platform/value/Amf3.h"
#include "platform/value/Zlib.h"

namespace game {

using platform::Value;

namespace {
constexpr size_t kMaxGameDataBytes = size_t(64) << 20;
}

LoadController::~LoadController() = default;

void LoadController::withFlushingSuspended(core::StorageManager& storage, const std::function<void()>& work)
{
    struct Resume {
        core::StorageManager& s;
        bool was;
        ~Resume() { s.setFlushingSuspended(was); }
    } resume{storage, storage.isFlushingSuspended()};
    storage.setFlushingSuspended(true);
    work();
}

bool LoadController::startOnlinePing(const Value& config, std::function<void()> send)
{
    pingTimer_.reset();
    const Value period = config.get("ONLINE_USER_PING");
    if (!(period.isInt() || period.isDouble()))
        return false;
    const double seconds = period.toNumber();
    // Also refuses NaN.
    if (!(seconds > 0))
        return false;
    pingTimer_ = std::make_unique<platform::Timer>(Context::juggler(), seconds * 1000, 0, this);
    pingTimer_->onTimer(std::move(send));
    pingTimer_->start();
    return true;
}

void LoadController::initLoadingChain() { loadStartupAtlases(); }

void LoadController::raiseFatal(const std::string& textKey)
{
    Value init = Value::object();
    init.set("type", ServerErrorAlert::FATAL_ERROR);
    init.set("error", textKey);
    Value data = Value::object();
    data.set("initObj", init);
    OpenAlertEvent e(OpenAlertEvent::SERVER_ERROR_ALERT, data);
    Context::dispatcher()->dispatchEvent(e);
}

void LoadController::loadStartupAtlases()
{
    core::AssetsManager* assets = Context::assetsManager();
    assets->enqueueAtlases(Context::setupMap()->startupAtlases());
    assets->loadQueue([this](double progress) {
        if (progress >= 1)
            onStartupAtlasesLoaded();
    });
}

void LoadController::onStartupAtlasesLoaded()
{
    GameApp* root = Context::root();
    root->createScreens();
    core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, [] {
        Value d = Value::object();
        d.set("screenName", GameApp::START_SCREEN);
        return d;
    }());
    Context::dispatcher()->dispatchEvent(e);
    loadCommonAtlases();
}

void LoadController::loadCommonAtlases()
{
    core::AssetsManager* assets = Context::assetsManager();
    SetupMap* setup = Context::setupMap();
    assets->enqueueAtlases(setup->commonAtlases());
    assets->enqueueAtlases(setup->characterAtlases());
    assets->loadQueue([this, setup](double progress) {
        if (auto screen = Context::root()->startScreen())
            screen->updateProgress(progress * 0.9);
        if (progress < 1)
            return;
        setup->onCommonAtlasLoaded();
        loadPackagedGameData();
    });
}

Value LoadController::decodeGameData(const platform::Bytes& bytes)
{
    try {
        const platform::Bytes raw = platform::zlibInflate(bytes, kMaxGameDataBytes);
        Value data = platform::decodeAmf3(raw);
        return data.isObject() ? data : Value();
    } catch (const std::exception&) {
        return Value();
    }
}

void LoadController::loadPackagedGameData()
{
    Context::assetsManager()->loadData(
        SetupMap::dataFile(),
        [this](core::AssetsManager::Loader& loader) {
            const Value data = decodeGameData(loader.bytes());
            if (!data.isObject()) {
                raiseFatal("alert_serverError_gameData");
                return;
            }
            applyGameData(data);
            if (auto screen = Context::root()->startScreen())
                screen->updateProgress(1);
            onGameDataReady();
        },
        [this] { raiseFatal("alert_serverError_gameData"); }, "binary");
}

void LoadController::applyGameData(const Value& data)
{
    auto apply = [&] {
        core::LayoutManager::LAYOUT_DATA = data.get("LAYOUT");
        if (auto* lang = Context::langManager()) {
            lang->loadLangObjects(data.get("LOCALES"));
            if (!lang->isLocaleSet())
                lang->setLocale(SetupMap::DEFAULT_LOCALE);
        }
        if (auto* anims = Context::animationsManager()) {
            const Value list = data.get("ANIMATIONS");
            for (size_t i = 0; list.isArray() && i < list.length(); ++i)
                if (!anims->hadSkeletonData(list.get(i)))
                    anims->addSkeletonData(list.get(i));
        }
        Context::registerConfig(data.get("CONFIG"));
        SoundsMap::SOUNDS_CATALOG = data.get("SOUNDS");
        DictionaryModel::setAlphabets(data.get("ALPHABETS"));
        DictionaryModel::setSelectedLetters(data.get("SELECTED_LETTERS"));
        if (auto* levels = Context::levelsModel()) {
            levels->loadLevels(data.get("LEVELS"));
            levels->loadLocks(data.get("LOCKS"));
            levels->loadChests(data.get("CHESTS"));
        }
    };
    if (auto* storage = Context::storageManager())
        withFlushingSuspended(*storage, apply);
    else
        apply();
    gameDataLoaded_ = true;
}

void LoadController::onGameDataReady()
{
    if (auto* sounds = Context::soundsMap())
        sounds->loadSounds();
    if (auto screen = Context::root()->startScreen())
        screen->showButtons();
}

} // namespace game
