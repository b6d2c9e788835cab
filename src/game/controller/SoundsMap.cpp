/*
 * Keeps the right music track playing and the player's two sound switches stored. Level start and
 * end events swap the tracks, and the toggle events flip a category in the sound player and write
 * the result to the account record. loadSounds() starts the music before it asks for the effects
 * package; setSoundsCatalog() has to come before it, because the catalogue is handed over in that
 * call.
 */
#include "game/controller/SoundsMap.h"

#include "core/events/SoundEvent.h"
#include "core/managers/SoundsManager.h"
#include "core/managers/StorageManager.h"
#include "game/controller/Context.h"
#include "game/model/GameSettings.h"
#include "game/events/GameEvent.h"
#include "game/model/GameModel.h"

namespace game {

double SoundsMap::MUSIC_VOLUME() { return GameSettings::current().musicVolume; }

// Collaborators come from the locator and may be null, hence the checks in the methods. Without a
// game model no level counts as running.
SoundsMap::SoundsMap()
    : dispatcher_(Context::dispatcher()), sounds_(Context::soundsManager()), storage_(Context::storageManager()),
      levelRunning_([] {
          const GameModel* g = Context::gameModel();
          return g && g->started();
      })
{
    attach();
}

// Only the addresses are kept, so the dispatcher, sound player and storage must outlive this
// object.
SoundsMap::SoundsMap(platform::EventDispatcher& dispatcher, core::SoundsManager& sounds,
                     core::StorageManager& storage, std::function<bool()> levelRunning)
    : dispatcher_(&dispatcher), sounds_(&sounds), storage_(&storage), levelRunning_(std::move(levelRunning))
{
    attach();
}

SoundsMap::~SoundsMap()
{
    // The listeners capture this and were added with it as their owner, so they are removed by
    // that owner before the object goes away.
    if (dispatcher_)
        dispatcher_->removeListenersOf(this);
}

void SoundsMap::attach()
{
    if (!dispatcher_)
        return;
    dispatcher_->addEventListener(GameEvent::START_GAME, [this](platform::Event&) { onStartGame(); }, this);
    dispatcher_->addEventListener(GameEvent::END_GAME, [this](platform::Event&) { onEndGame(); }, this);
    dispatcher_->addEventListener(core::SoundEvent::TOGGLE_MUSIC, [this](platform::Event&) { onToggleMusic(); },
                                  this);
    dispatcher_->addEventListener(core::SoundEvent::TOGGLE_SOUNDS, [this](platform::Event&) { onToggleSounds(); },
                                  this);
}

void SoundsMap::loadSounds()
{
    if (!sounds_)
        return;
    sounds_->loadSound(MENU_MUSIC, MENU_MUSIC_FILE, 1, false);
    sounds_->loadSound(GAME_MUSIC, GAME_MUSIC_FILE, 1, false);
    sounds_->addCategory(core::SoundsManager::MUSIC_CATEGORY, {MENU_MUSIC, GAME_MUSIC});
    startMusic();
    // The stored switches are applied from the package's callback. The music started above needs
    // no such wait, as startMusic() asks musicActive() itself.
    sounds_->loadSoundsPackage(SOUNDS_PACKAGE, [this] { applyStoredSwitches(); }, catalog_);
}

void SoundsMap::applyStoredSwitches()
{
    // Only mutes are applied; a switch that is on leaves its category as it is.
    if (!soundsActive())
        sounds_->muteSound(true, core::SoundsManager::SOUNDS_CATEGORY);
    if (!musicActive())
        sounds_->muteSound(true, core::SoundsManager::MUSIC_CATEGORY);
}

bool SoundsMap::musicActive() const
{
    if (!storage_)
        return true;
    const platform::Value v = storage_->getUserData().get("music");
    // A record without the entry counts as on, so a new account hears music; only a stored value
    // that reads as false turns it off.
    return v.isUndefined() || v.toBoolean();
}

bool SoundsMap::soundsActive() const
{
    if (!storage_)
        return true;
    const platform::Value v = storage_->getUserData().get("sounds");
    return v.isUndefined() || v.toBoolean();
}

// sounds_ is not checked here: the callers have returned already when it is null.
void SoundsMap::play(const char* id) { sounds_->playSound(id, MUSIC_VOLUME(), 0, 0); }

void SoundsMap::startMusic()
{
    const char* id = levelRunning_ && levelRunning_() ? GAME_MUSIC : MENU_MUSIC;
    if (!sounds_->isPlaying(id) && !sounds_->isMute(id) && musicActive())
        play(id);
}

void SoundsMap::onStartGame()
{
    if (!sounds_)
        return;
    // The new track starts before the old one stops. Menu music is stopped even when game music is
    // muted, so it cannot run on into the level.
    if (!sounds_->isPlaying(GAME_MUSIC) && !sounds_->isMute(GAME_MUSIC))
        play(GAME_MUSIC);
    sounds_->stopSound(MENU_MUSIC);
}

void SoundsMap::onEndGame()
{
    if (!sounds_)
        return;
    if (!sounds_->isPlaying(MENU_MUSIC) && !sounds_->isMute(MENU_MUSIC))
        play(MENU_MUSIC);
    sounds_->stopSound(GAME_MUSIC);
}

void SoundsMap::onToggleMusic()
{
    if (!sounds_)
        return;
    sounds_->toggleSound(core::SoundsManager::MUSIC_CATEGORY);
    if (storage_) {
        // The stored value is the opposite of the mute state: toggling to muted stores false.
        storage_->getUserData().set("music", !sounds_->isMute(core::SoundsManager::MUSIC_CATEGORY));
        storage_->flushData();
    }
    // Runs after the switch is stored, since startMusic() reads it back through musicActive().
    // This starts the track when music was off at launch and has never played; after switching
    // off, the stored false prevents a start.
    startMusic();
}

void SoundsMap::onToggleSounds()
{
    if (!sounds_)
        return;
    sounds_->toggleSound(core::SoundsManager::SOUNDS_CATEGORY);
    if (storage_) {
        storage_->getUserData().set("sounds", !sounds_->isMute(core::SoundsManager::SOUNDS_CATEGORY));
        storage_->flushData();
    }
}

} // namespace game
