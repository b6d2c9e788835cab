#pragma once

#include "platform/value/Value.h"

#include <functional>
#include <string>
#include <vector>

namespace core {
class ServerQueue;
class StorageManager;
} // namespace core

namespace platform {
class EventDispatcher;
class Notifications;
} // namespace platform

namespace game {

class LevelsModel;

// What the player models reach of the rest of the app. The locator fills it once at start-up,
// tests with fakes. A part left empty is skipped: no event, no mirror, no queued call.
struct ModelServices {
    platform::EventDispatcher* dispatcher = nullptr;
    core::StorageManager* storage = nullptr;
    core::ServerQueue* queue = nullptr;
    // The CONFIG section of the game data; read at each use, so a later game data file counts.
    platform::Value config;
    // Where the running app keeps CONFIG (the locator's); when set it wins over `config`, which
    // is copied before the game data is read.
    std::function<platform::Value()> configSource;
    const LevelsModel* levels = nullptr;
    // None where the device has no notification bridge.
    platform::Notifications* notifications = nullptr;
    // Milliseconds since the epoch; the system clock when empty.
    std::function<double()> wallClockMs;
    // The current language's text for a key with its parameters; the key itself when empty.
    std::function<std::string(const std::string& key, const std::vector<std::string>& params)> getLang;
    // Makes a language code the current one of the language texts.
    std::function<void(const std::string& code)> setLanguage;
    // "iOS", "Android" or "OtherOS", as the device reports it.
    std::string platformName = "OtherOS";
    // Where a record of the wrong shape is reported; nowhere when empty.
    std::function<void(const std::string& line)> log;

    double nowMs() const;
    void warn(const std::string& line) const;
    std::string text(const std::string& key, const std::vector<std::string>& params = {}) const;
    platform::Value configValue() const { return configSource ? configSource() : config; }
    // A CONFIG number; fallback when the key is missing or not a number.
    double configNumber(const std::string& key, double fallback = 0) const;
};

} // namespace game
