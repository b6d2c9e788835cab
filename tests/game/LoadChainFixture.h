#pragma once

#include "core/managers/MobileStorageManager.h"
#include "core/service/RemoteService.h"
#include "core/service/ServerQueue.h"
#include "core/service/ServiceSettings.h"
#include "game/controller/CallsMap.h"
#include "game/controller/Context.h"
#include "game/controller/LoadServices.h"
#include "game/controller/MobileCallsMap.h"
#include "game/controller/MobileLoadController.h"
#include "game/controller/SetupMap.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/UserEvent.h"
#include "game/model/FriendsModel.h"
#include "game/model/LevelsModel.h"
#include "game/model/LivesModel.h"
#include "game/model/ProfileModel.h"
#include "game/model/UserModel.h"
#include "platform/anim/Juggler.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/MemoryProtectedStore.h"
#include "platform/value/Amf3.h"
#include "platform/value/Zlib.h"
#include "support/DevServerProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// A game data file whose CONFIG carries a mark, so a test can tell which copy was handed over.
inline platform::Bytes makeGameDataFile(const std::string& mark, const platform::Value& ping = platform::Value(60))
{
    using platform::Value;
    Value data = Value::object();
    Value locale = Value::object();
    locale.set("id", "en");
    Value keys = Value::object();
    keys.set("alert_serverError_offline", "No connection");
    locale.set("keys", keys);
    Value locales = Value::array();
    locales.push(locale);
    data.set("LOCALES", locales);
    Value config = Value::object();
    config.set("MARK", mark);
    // Passing an undefined value leaves the key out altogether, which gives a test a CONFIG
    // without a ping setting; the default writes 60.
    if (!ping.isUndefined())
        config.set("ONLINE_USER_PING", ping);
    data.set("CONFIG", config);
    data.set("SOUNDS", Value::object());
    // The rest of the sections the game requires, empty.
    for (const char* list : {"ANIMATIONS", "LEVELS", "LOCKS", "CHESTS", "HELPERS", "TUTORIALS"})
        data.set(list, Value::array());
    for (const char* object : {"LAYOUT", "DAILY_BONUS", "ALPHABETS", "SELECTED_LETTERS"})
        data.set(object, Value::object());
    // The order matters to whoever reads the file: the value is AMF3-encoded first and the result
    // is compressed, so a reader has to inflate before decoding.
    const platform::Bytes raw = platform::encodeAmf3(data);
    return platform::zlibCompress(raw.data(), raw.size());
}

inline void writeFile(const std::filesystem::path& p, const std::string& body)
{
    // An output stream does not create missing folders, so they are made first. The temporary
    // stream closes at the end of its statement, which means the whole body is written before a
    // caller goes on to load the file.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << body;
}

// One run of the app's loading chain over a storage folder that outlives it: real models, the
// real calls map and remote calls against the dev server, stand-ins for the views.
struct ChainRun {
    struct Record {
        int screensCreated = 0;
        std::vector<std::string> screens;
        std::vector<double> progress;
        int moveToMap = 0;
        int showButtons = 0;
        int localesLoaded = 0;
        std::vector<std::string> languages;
        std::vector<std::string> dictionaries;
        std::vector<std::string> loads;
        int usersLoaded = 0;
        std::vector<platform::Value> alerts;
        // Filled together with alerts, so the callback at an index belongs to the alert at the
        // same index. A test invokes it to act as the player closing that alert.
        std::vector<std::function<void()>> alertCallbacks;
        int offlineAlerts = 0;
    };

    platform::Juggler& juggler;
    // Declared ahead of the models, which keep its address, so that it is destroyed after them.
    platform::EventDispatcher dispatcher;
    // What one run learns from its configuration file and login reply, as the app's locator
    // would hold it.
    game::RunSettings settings;
    core::ServiceSettings::Installed service;
    // Written by the loader through setGuestFlag and read back in registeredGuest().
    bool guestFlag = false;
    std::unique_ptr<core::MobileStorageManager> storage;
    std::unique_ptr<core::ServerQueue> queue;
    game::UserModel user;
    game::FriendsModel friends;
    std::unique_ptr<game::LivesModel> lives;
    std::unique_ptr<game::ProfileModel> profile;
    std::unique_ptr<game::LevelsModel> levels;
    std::unique_ptr<game::MobileCallsMap> calls;
    std::unique_ptr<game::MobileLoadController> loader;
    Record rec;
    // The lambdas read this at call time, so a test may change it in the middle of a run.
    bool online = true;
    // Seen by the loader only; the calls map is told that there is no connection whatever this
    // holds.
    bool connected = false;
    platform::Value registeredConfig;

    ChainRun(platform::Juggler& j, const std::filesystem::path& storeDir,
             std::shared_ptr<platform::MemoryProtectedStore> secrets, const std::filesystem::path& assetsDir)
        : juggler(j)
    {
        std::filesystem::create_directories(storeDir);
        storage = std::make_unique<core::MobileStorageManager>("com.test.ChainSO", storeDir, secrets);
        core::StorageManager* store = storage.get();
        // The last predicate is true while the user has no real account or the run is offline. It
        // reads the user model, which is declared later, so it must not be called before
        // construction has passed that member.
        queue = std::make_unique<core::ServerQueue>(
            [store] { return store->getUserData(); }, [store] { store->flushData(); },
            [this] { return unidentified() || !online; }, juggler);
        // The struct carries plain pointers, so storage and queue have to exist before it is
        // filled and handed to the models.
        game::ModelServices ms;
        ms.dispatcher = &dispatcher;
        ms.storage = store;
        ms.queue = queue.get();
        user.setServices(ms);
        lives = std::make_unique<game::LivesModel>(juggler);
        lives->setServices(ms);
        profile = std::make_unique<game::ProfileModel>(ms);
        levels = std::make_unique<game::LevelsModel>(user);

        game::CallsMapServices cs;
        cs.storage = store;
        cs.user = &user;
        cs.userId = [this] { return user.userId(); };
        cs.token = [this] { return user.token(); };
        cs.isFBConnected = [] { return false; };
        cs.isRegisteredGuest = [this] { return registeredGuest(); };
        cs.isUnidentified = [this] { return unidentified(); };
        // Evaluated on request rather than copied here, because API_PATH is still unset during
        // construction; the loader fills the settings through the run pointer below.
        cs.settings = [this] {
            game::CallsSettings s;
            s.apiPath = settings.API_PATH;
            s.secretKey = "5f9dd747a7efa6b1d268774efdf68e17";
            return s;
        };
        game::MobileCallsServices mcs;
        mcs.deviceInfo = [] { return game::MobileCallsServices::Device{"Linux", "Test", "Desk"}; };
        calls = std::make_unique<game::MobileCallsMap>(cs, mcs);

        game::LoadServices s;
        s.storage = store;
        s.user = &user;
        s.friends = &friends;
        s.lives = lives.get();
        s.profile = profile.get();
        s.levels = levels.get();
        s.queue = queue.get();
        s.calls = calls.get();
        s.mobileCalls = calls.get();
        s.dispatcher = &dispatcher;
        s.juggler = &juggler;
        s.run = &settings;
        s.service = &service.value();
        s.setGuestFlag = [this](bool guest) { guestFlag = guest; };
        s.atlases = [](const std::string& group) {
            return game::LoadServices::Atlases{{group, group + ".atf", group + ".xml"}};
        };
        // Reports half and then full progress before returning, so the chain's atlas step
        // completes inside the call and needs no pumping.
        s.loadAtlases = [](const game::LoadServices::Atlases&, std::function<void(double)> progress) {
            progress(0.5);
            progress(1.0);
        };
        s.createScreens = [this] { ++rec.screensCreated; };
        s.changeScreen = [this](const std::string& n) { rec.screens.push_back(n); };
        s.updateProgress = [this](double r) { rec.progress.push_back(r); };
        s.currentScreen = [this] { return rec.screens.empty() ? std::string() : rec.screens.back(); };
        s.moveToMap = [this] { ++rec.moveToMap; };
        s.showButtons = [this] { ++rec.showButtons; };
        // Paths under "/assets/" come from the test's folder, and the eight characters of that
        // prefix are cut off: "/assets/config.json" reads config.json there. Such a load answers
        // before the call returns, with a missing file going to fail. Other URLs go over HTTP and
        // answer during a later pump, which is why ok and fail are captured by value.
        s.loadFile = [this, assetsDir](const std::string& url, bool, std::function<void(const std::string&)> ok,
                                       std::function<void()> fail) {
            rec.loads.push_back(url);
            if (url.rfind("/assets/", 0) == 0) {
                std::ifstream in(assetsDir / url.substr(8), std::ios::binary);
                if (!in)
                    return fail();
                std::ostringstream ss;
                ss << in.rdbuf();
                return ok(ss.str());
            }
            platform::HttpRequest r;
            r.url = url;
            platform::HttpClient::shared().start(r, [ok, fail](const platform::HttpResponse& res) {
                if (res.ok())
                    ok(res.body);
                else
                    fail();
            });
        };
        s.loadLocales = [this](const platform::Value&) { ++rec.localesLoaded; };
        s.setLanguage = [this](const std::string& c) { rec.languages.push_back(c); };
        s.registerConfig = [this](const platform::Value& c) { registeredConfig = c; };
        s.loadDictionary = [this](const std::string& l) { rec.dictionaries.push_back(l); };
        s.isUnidentified = [this] { return unidentified(); };
        s.isOnline = [this] { return online; };
        s.isFBConnected = [this] { return connected; };
        s.isRegisteredGuest = [this] { return registeredGuest(); };
        // Created once the struct is complete, since the loader receives the services here.
        loader = std::make_unique<game::MobileLoadController>(s);
        dispatcher.addEventListener(
            game::OpenAlertEvent::OFFLINE_ALERT, [this](platform::Event&) { ++rec.offlineAlerts; }, this);

        dispatcher.addEventListener(
            game::UserEvent::USER_LOADED, [this](platform::Event&) { ++rec.usersLoaded; }, this);
        dispatcher.addEventListener(
            game::OpenAlertEvent::SERVER_ERROR_ALERT,
            [this](platform::Event& e) {
                auto& a = static_cast<game::OpenAlertEvent&>(e);
                rec.alerts.push_back(a.initObj);
                rec.alertCallbacks.push_back(a.callback);
            },
            this);
    }

    // Takes the users of shared state down first. Left to member order, the loader would outlive
    // rec, which its callbacks write to, and the queue would outlive user, which its predicate
    // reads.
    ~ChainRun()
    {
        loader.reset();
        calls.reset();
        queue.reset();
    }

    // A missing id and the placeholder account count alike.
    bool unidentified() const { return !user.userId() || *user.userId() == game::Context::UNIDENTIFIED_ACCOUNT; }
    bool registeredGuest()
    {
        if (guestFlag)
            return true;
        // Without the flag, the stored name decides: "guest_12" counts, "my_guest_12" does not,
        // because rfind from position 0 matches only at the start. A missing or non-string name
        // gives false.
        const platform::Value name = storage->getUserData().get("userData").get("username");
        return name.isString() && name.toString().rfind("guest_", 0) == 0;
    }
    std::string mark() const { return registeredConfig.get("MARK").toString(); }
    bool reachedFirstScreen() const { return rec.showButtons + rec.moveToMap > 0; }
};

// Runs of the loading chain over one storage folder, each starting as a new app.
struct LoadChainFixture : ::testing::Test {
    platform::Juggler juggler;
    std::filesystem::path dir = testsupport::makeTempDir("loadchain-");
    std::shared_ptr<platform::MemoryProtectedStore> secrets = std::make_shared<platform::MemoryProtectedStore>();
    std::unique_ptr<ChainRun> run;

    LoadChainFixture()
    {
        writeConfig("http://127.0.0.1:9");
        const platform::Bytes packaged = makeGameDataFile("packaged");
        writeFile(dir / "assets" / "mobileData.bin", std::string(packaged.begin(), packaged.end()));
    }
    ~LoadChainFixture() override
    {
        // The run goes before its folder, as its storage works inside it. The error code keeps a
        // failed removal from throwing out of the destructor.
        run.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Replaces the whole file, so call it before start() for the next run to see it. The path is
    // pasted into the JSON unescaped and must not contain quotes or backslashes.
    void writeConfig(const std::string& apiPath, int dataRev = 45)
    {
        writeFile(dir / "assets" / "config.json",
                  "{\"apiPath\": \"" + apiPath + "\", \"contactUsMail\": \"help@example.com\", \"dataRev\": " +
                      std::to_string(dataRev) + ", \"selectAllFriends\": true}");
    }

    // A new app run over the same storage folder and protected store.
    ChainRun& start(bool online = true)
    {
        // Assigning the new run alone would construct it while the old one still lived, leaving
        // two storages on the same folder.
        run.reset();
        run = std::make_unique<ChainRun>(juggler, dir / "store", secrets, dir / "assets");
        // Set before the chain starts, so that its first check already sees the chosen state.
        run->online = online;
        run->loader->initLoadingChain();
        return *run;
    }

    template <typename Pred>
    bool pump(Pred done)
    {
        return testsupport::pumpUntil(platform::HttpClient::shared(), done, 3000);
    }
    bool pumpToFirstScreen()
    {
        // A server error alert ends the wait too, so a true result does not prove that a screen
        // was reached; check the record for which of the two happened.
        return pump([this] { return run->reachedFirstScreen() || !run->rec.alerts.empty(); });
    }
};
