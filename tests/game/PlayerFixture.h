#pragma once

#include "core/managers/MobileStorageManager.h"
#include "core/service/ServerQueue.h"
#include "game/model/ModelServices.h"
#include "game/LevelRows.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/ManualClock.h"
#include "platform/device/RecordingNotifications.h"
#include "platform/event/EventDispatcher.h"
#include "platform/storage/MemoryProtectedStore.h"
#include "platform/value/Json.h"
#include "platform/value/Value.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The player models over a real storage file in a temporary folder, a call queue that never
// sends (so every queued call stays readable), a wall clock and a run-time clock that move only
// when told, and a recording notification bridge. restart() reads the storage file back as the
// next run of the app would.
struct PlayerFixture : ::testing::Test {
    static constexpr double START_MS = 1.8e12;

    std::filesystem::path dir;
    std::shared_ptr<platform::MemoryProtectedStore> secrets = std::make_shared<platform::MemoryProtectedStore>();
    std::unique_ptr<core::MobileStorageManager> storage;
    std::unique_ptr<core::ServerQueue> queue;
    platform::EventDispatcher dispatcher;
    platform::ManualClock clock;
    platform::Juggler juggler;
    platform::RecordingNotifications notifications;
    platform::Value config = levelrows::obj({{"FREE_LIFE_TIME", 600}, {"COINS_VALUE", 0.5}, {"RATE_PANEL_BONUS", 100}});
    double wallMs = START_MS;
    std::string language;
    // Types of the player events sent, in order.
    std::vector<std::string> sent;

    PlayerFixture()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "player-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("no temporary folder");
        dir = tmpl;
        openStorage();
        juggler.sync(clock);
        for (const char* type : {"userData", "localeChange", "livesChange", "livesTick"})
            dispatcher.addEventListener(type, [this](platform::Event& e) { sent.push_back(e.type()); }, this);
    }

    ~PlayerFixture() override
    {
        queue.reset();
        storage.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void openStorage()
    {
        queue.reset();
        storage = std::make_unique<core::MobileStorageManager>("com.test.PlayerSO", dir, secrets);
        storage->setActiveUser("u1");
        queue = std::make_unique<core::ServerQueue>([this] { return storage->getUserData(); },
                                                    [this] { storage->flushData(); }, [] { return true; }, juggler);
    }

    // The next run: everything in memory is gone but the storage file.
    void restart()
    {
        openStorage();
        sent.clear();
    }

    game::ModelServices services()
    {
        game::ModelServices s;
        s.dispatcher = &dispatcher;
        s.storage = storage.get();
        s.queue = queue.get();
        s.config = config;
        s.notifications = &notifications;
        s.wallClockMs = [this] { return wallMs; };
        s.getLang = [](const std::string& key, const std::vector<std::string>& params) {
            std::string out = key;
            for (const auto& p : params)
                out += " " + p;
            return out;
        };
        s.setLanguage = [this](const std::string& code) { language = code; };
        return s;
    }

    // Moves the run-time clock, running every timer tick that falls due.
    void advance(double seconds)
    {
        clock.advance(seconds);
        juggler.sync(clock);
    }

    platform::Value account() { return storage->getUserData(); }

    // Every queued call as "Service.method [args]", in queue order.
    std::vector<std::string> calls() const
    {
        std::vector<std::string> out;
        const platform::Value& list = queue->calls();
        for (size_t i = 0; i < list.length(); ++i) {
            const platform::Value c = list.get(i);
            out.push_back(c.get("service").toString() + "." + c.get("method").toString() + " " +
                          platform::toJson(c.get("params")));
        }
        return out;
    }

    size_t count(const std::string& type) const
    {
        size_t n = 0;
        for (const auto& t : sent)
            n += t == type;
        return n;
    }
};
