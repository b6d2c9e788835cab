#pragma once

#include "core/managers/AssetsSettings.h"
#include "core/managers/GameSound.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Timer.h"
#include "platform/value/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {

class AssetsManager;

// The app's one sound player: sounds by id, each in one category ("allSounds" or "allMusic"),
// played whole or in stretches, muted and turned up or down by id, category or all at once.
// The backend's finished notices are taken on the main thread each frame.
class SoundsManager {
public:
    using ChannelId = platform::AudioBackend::ChannelId;

    static constexpr int SOUNDS_REV = 0;
    static constexpr const char* SOUNDS_CATEGORY = "allSounds";
    static constexpr const char* MUSIC_CATEGORY = "allMusic";
    static constexpr const char* BUTTON_SOUND = "buttonSound";
    // assets: the game's file folder the sound files are read from (a player on its own).
    SoundsManager(platform::AudioBackend& backend, platform::Juggler& juggler, AssetsSettings assets = {});
    // files: the app's assets manager, whose folder the sound files are read from, so the two
    // always read one folder; it outlives the player.
    SoundsManager(platform::AudioBackend& backend, platform::Juggler& juggler, const AssetsManager& files);
    ~SoundsManager();
    SoundsManager(const SoundsManager&) = delete;
    SoundsManager& operator=(const SoundsManager&) = delete;

    // A streamed file, its path completed with the base path and SOUNDS_REV.
    bool loadSound(const std::string& id, const std::string& path, double volume = 1, bool synch = false);
    // A sound as a package holds it; null gives false.
    bool loadSound(const std::string& id, const platform::SoundHandle& definition, double volume = 1,
                   bool synch = false);
    // The package folder (see docs/formats/sounds.md); catalog: {id: {volume, synch}} or undefined.
    void loadSoundsPackage(const std::string& path, std::function<void()> onComplete = {},
                           const platform::Value& catalog = {});
    bool unloadSound(const std::string& id);
    bool addCategory(const std::string& name, const std::vector<std::string>& ids);

    ChannelId playSound(const std::string& id, double volume = 0, double start = 0, double loops = 1);
    ChannelId playSoundRange(const std::string& id, double volume = 0, double start = 0, double end = -1,
                             double loops = 1);
    void stopSound(const std::string& idOrCategory);
    void stopAllSounds();
    double pauseSound(const std::string& id);
    ChannelId resumeSound(const std::string& id);
    void muteSound(bool flag, const std::string& idOrCategory = "");
    bool isMute(const std::string& idOrCategory = "") const;
    void toggleSound(const std::string& idOrCategory = "");
    void setVolume(double volume, const std::string& idOrCategory = "");

    double getPosition(const std::string& id) const;
    ChannelId getChannel(const std::string& id) const;
    const GameSound* getSound(const std::string& id) const;
    double getVolume(const std::string& id) const;
    bool isPlaying(const std::string& id) const;
    double masterVolume() const { return masterVolume_; }
    bool isTicking() const { return tick_ && tick_->running(); }
    const std::vector<std::string>* category(const std::string& name) const;

    void destroy();

    // Where the lines "Sound IO Error" and the like go; LogUtil::debugLine when unset.
    std::function<void(const std::string&)> debugLog;

private:
    static constexpr int TIMER_STEP = 50;
    using LocalFiles = std::function<std::optional<std::string>(const std::string& path)>;
    SoundsManager(platform::AudioBackend& backend, platform::Juggler& juggler, LocalFiles localFile);
    platform::AudioBackend& backend_;
    platform::Juggler& juggler_;
    // The file of one of the game's own paths ("/assets/..."), none outside the folder.
    LocalFiles localFile_;
    std::map<std::string, GameSound> sounds_;
    std::map<std::string, std::vector<std::string>> categories_;
    double masterVolume_ = 1;
    std::unique_ptr<platform::Timer> tick_;
    platform::TickerPtr poller_;

    void log(const std::string& line) const;
    bool storeSound(const std::string& id, GameSound record);
    void stopOne(GameSound& s);
    void onTick();
    void onChannelFinished(ChannelId channel);
    // Runs fn on the sound, or on every member when name is a category.
    template <typename Fn>
    void forEach(const std::string& name, Fn fn);
};

} // namespace core
