#pragma once

#include "platform/value/Value.h"

#include <functional>
#include <string>

namespace platform {
class EventDispatcher;
}

namespace core {
class SoundsManager;
class StorageManager;
} // namespace core

namespace game {

// The music controller: menu music outside levels, game music inside them, and the player's
// music and effects switches, kept in the account record.
class SoundsMap {
public:
    static constexpr const char* MENU_MUSIC = "menuMusic";
    static constexpr const char* GAME_MUSIC = "gameMusic";
    static constexpr const char* MENU_MUSIC_FILE = "/assets/sounds/music/menuMusic.mp3";
    static constexpr const char* GAME_MUSIC_FILE = "/assets/sounds/music/gameMusic.mp3";
    static constexpr const char* SOUNDS_PACKAGE = "/assets/sounds/Sounds";
    // The installed game settings' music volume (GameSettings).
    static double MUSIC_VOLUME();

    // The locator's dispatcher, sound player, storage and game model.
    SoundsMap();
    SoundsMap(platform::EventDispatcher& dispatcher, core::SoundsManager& sounds, core::StorageManager& storage,
              std::function<bool()> levelRunning);
    ~SoundsMap();
    SoundsMap(const SoundsMap&) = delete;
    SoundsMap& operator=(const SoundsMap&) = delete;

    void loadSounds();
    // The game data's sound recipes, handed to the sound player's package.
    const platform::Value& SOUNDS_CATALOG() const { return catalog_; }
    void setSoundsCatalog(platform::Value catalog) { catalog_ = std::move(catalog); }
    bool musicActive() const;
    bool soundsActive() const;

private:
    platform::EventDispatcher* dispatcher_;
    core::SoundsManager* sounds_;
    core::StorageManager* storage_;
    std::function<bool()> levelRunning_;
    platform::Value catalog_;

    void attach();
    void startMusic();
    void play(const char* id);
    void onStartGame();
    void onEndGame();
    void onToggleMusic();
    void onToggleSounds();
    void applyStoredSwitches();
};

} // namespace game
