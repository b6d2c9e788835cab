/*
 * Runs the mobile calls map against storage in a temporary folder, with identity, device, time and
 * network under the test's control. The constructor opens the storage, fills the settings and
 * user, and builds the map through make(). Each post then waits in a list with its two callbacks,
 * and the test invokes one of them to play the server's reply. restart() imitates a new run by
 * replacing the map and the storage manager while the folder, secrets and user stay. The map holds
 * raw pointers into the fixture, so it is released before the storage it uses.
 */
#pragma once

#include "core/managers/MobileStorageManager.h"
#include "game/controller/CallsMap.h"
#include "game/controller/MobileCallsMap.h"
#include "game/model/UserModel.h"
#include "platform/anim/Juggler.h"
#include "platform/device/LinkOpener.h"
#include "platform/device/RecordingRatingPrompt.h"
#include "platform/device/SimulatedSocialBridge.h"
#include "platform/net/FormEncoder.h"
#include "platform/net/Md5.h"
#include "platform/storage/MemoryProtectedStore.h"
#include "platform/value/Json.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A link opener that opens nothing and keeps what it was asked to open.
struct RecordingLinks : platform::LinkOpener {
    std::vector<std::string> opened;

protected:
    bool launch(const std::string& url) override
    {
        opened.push_back(url);
        // Reporting success makes the caller carry on as if the link had really opened.
        return true;
    }
};

// The calls map over a real storage file, with every post held back until the test answers it,
// an identity the test sets, and the desktop's bridge stand-ins.
struct CallsFixture : ::testing::Test {
    // One held request. Calling ok or fail later is what answers it, and the order of answers is
    // up to the test.
    struct Post {
        std::string url;
        platform::Value form;
        core::ScriptCaller::Completion ok;
        core::ScriptCaller::Failure fail;
        std::string field(const char* name) const { return platform::FormEncoder::textOf(form.get(name)); }
    };

    std::filesystem::path dir;
    // Shared with every storage manager the fixture opens, so what is kept here survives
    // restart().
    std::shared_ptr<platform::MemoryProtectedStore> secrets = std::make_shared<platform::MemoryProtectedStore>();
    std::unique_ptr<core::MobileStorageManager> storage;
    game::UserModel user;
    game::CallsSettings settings;
    core::OptString userId = std::string("1234");
    core::OptString token = std::string("tok567");
    bool connected = false;
    bool registeredGuest = false;
    bool unidentified = false;
    // The odd 999 ms tells truncation from rounding: in whole seconds this is 1800000000 when cut
    // and 1800000001 when rounded.
    double wallMs = 1.8e12 + 999;
    std::vector<Post> posts;
    int permissionRequests = 0;
    game::MobileCallsServices::Device device{"iOS 7.0.4", "Apple", "iPhone5,2"};
    std::string mac = "00:11:22:33:44:55";
    platform::Juggler juggler;
    // The bridge is handed the juggler, which must therefore be declared above it, as members are
    // built in declaration order.
    platform::SimulatedSocialBridge social{"100000000000001", "simtoken", juggler};
    platform::RecordingRatingPrompt rating{"123456789"};
    RecordingLinks links;
    bool withSocial = true;
    bool withRating = true;
    // Posts go out through the real transport instead of being held.
    bool realPosts = false;
    // What the login reply names and the buffer's cap, given to each calls map made.
    core::OptString statsEndpoint = std::string("https://stats.test/stats");
    int maxStatsItems = 0;
    std::unique_ptr<game::MobileCallsMap> calls;

    CallsFixture()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "calls-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and tmpl
        // holds the real folder name only after it succeeds.
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("no temporary folder");
        dir = tmpl;
        openStorage();
        settings.apiPath = "https://api.test";
        settings.secretKey = "0123456789abcdef0123456789abcdef";
        settings.contactUsMail = "help@example.com";
        settings.lifeObjectId = "901";
        settings.detonatorObjectId = "902";
        settings.switchObjectId = "903";
        settings.facebookPageId = "1600000000000000";
        settings.fbDataSecretKey = "abcdefghijklmnopqrstuvwxyz01234";
        user.loadUserData(platform::parseJson(R"({"coins": 120, "levelStars": [3, 2, 1]})"));
        user.setCurrentLevel(4);
        // Comes last because make() passes on the storage pointer and expects settings and user to
        // be ready.
        make();
    }

    ~CallsFixture() override
    {
        calls.reset();
        storage.reset();
        // With an error code, remove_all reports a failed cleanup there instead of throwing out of
        // a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void openStorage()
    {
        storage = std::make_unique<core::MobileStorageManager>("com.test.CallsSO", dir, secrets);
        storage->setActiveUser("1234");
    }

    // A new calls map, as the next run would make, over the storage file read again.
    void restart()
    {
        // The old map goes first because it points at the storage that openStorage() is about to
        // replace. Its held posts are then dropped unanswered, so no test can call back into a map
        // that is gone.
        calls.reset();
        posts.clear();
        openStorage();
        make();
    }

    void make()
    {
        game::CallsMapServices s;
        s.storage = storage.get();
        s.user = &user;
        // These callbacks read the fixture's fields on each call, so a test can change the
        // identity, settings or time at any moment. The realPosts, withSocial, withRating,
        // maxStatsItems and statsEndpoint fields are read only while make() runs, so a change to
        // them needs another make() or restart().
        s.userId = [this] { return userId; };
        s.token = [this] { return token; };
        s.isFBConnected = [this] { return connected; };
        s.isRegisteredGuest = [this] { return registeredGuest; };
        s.isUnidentified = [this] { return unidentified; };
        s.settings = [this] { return settings; };
        s.wallClockMs = [this] { return wallMs; };
        if (!realPosts)
            s.post = [this](const std::string& url, core::ScriptCaller::Completion ok, core::ScriptCaller::Failure fail,
                        const platform::Value& values) { posts.push_back({url, values, std::move(ok), std::move(fail)}); };
        game::MobileCallsServices m;
        m.social = withSocial ? &social : nullptr;
        m.rating = withRating ? &rating : nullptr;
        m.links = &links;
        m.getLang = [](const std::string& key) { return "text:" + key; };
        m.requestPublishPermissions = [this] { ++permissionRequests; };
        m.deviceInfo = [this] { return device; };
        m.macAddress = [this] { return mac; };
        s.maxStatsItems = maxStatsItems;
        calls = std::make_unique<game::MobileCallsMap>(s, m);
        calls->STATS_ENDPOINT = statsEndpoint;
    }

    // Authenticates the simulated social network (its login lands after the delay).
    void socialLogin()
    {
        social.login("public_profile");
        // The login completes on the juggler's time, so without this step it would still be
        // pending on return.
        juggler.advanceTime(platform::SimulatedSocialBridge::LOGIN_DELAY_SECONDS);
    }

    platform::Value account() { return storage->getUserData(); }
    platform::Value storedStats() { return account().get("stats"); }
    size_t storedItems()
    {
        // Adds up the items of the first two categories, so 3 and 2 stored items give 5. An
        // account without a statistics array counts as 0.
        platform::Value s = storedStats();
        return s.isArray() ? s.get(size_t(0)).get("items").length() + s.get(size_t(1)).get("items").length() : 0;
    }
    // The categories of a statistics post.
    static platform::Value statsOf(const Post& p)
    {
        // The form's "data" field is itself JSON text, and the categories sit under a second
        // "data" inside it.
        return platform::parseJson(p.form.get("data").asString()).get("data");
    }
    static std::string md5(const std::string& s) { return platform::Md5::hex(s); }
};
