/*
 * Drives the music map with game and sound events, then checks which track plays and how the mute
 * switches are stored. The map learns whether a level is running only through a callback, so tests
 * change that flag before they load or send an event. Results are read back from the shared sounds
 * manager and from the user data in storage.
 */
#include "game/ShellFixture.h"

#include "core/events/SoundEvent.h"
#include "core/managers/SoundsManager.h"
#include "game/controller/SoundsMap.h"
#include "game/events/GameEvent.h"

using game::Context;
using game::SoundsMap;

// The music switch over its own dispatcher, with the level's state in the test's hands.
class MusicTest : public ShellFixture {
protected:
    bool levelRunning = false;
    std::unique_ptr<platform::EventDispatcher> dispatcher = std::make_unique<platform::EventDispatcher>();
    std::unique_ptr<SoundsMap> music;

    core::SoundsManager& sounds() { return *Context::soundsManager(); }
    // The lambda reads the flag through the fixture at each call, so a test can flip it after the
    // map is built.
    void make() { music = std::make_unique<SoundsMap>(*dispatcher, sounds(), *storage, [this] { return levelRunning; }); }
    void send(const char* type)
    {
        platform::Event e(type);
        dispatcher->dispatchEvent(e);
    }
    // Playing does not mean audible: a track that goes on under a muted category still counts
    // here.
    bool menu() { return sounds().isPlaying(SoundsMap::MENU_MUSIC); }
    bool game() { return sounds().isPlaying(SoundsMap::GAME_MUSIC); }
    void TearDown() override
    {
        // The map was given the fixture's sounds manager and storage, so it goes before the base
        // class tears down.
        music.reset();
        ShellFixture::TearDown();
    }
};

TEST_F(MusicTest, MenuMusicOutsideLevelsAndGameMusicInsideThem)
{
    make();
    EXPECT_TRUE(music->musicActive());
    EXPECT_TRUE(music->soundsActive());
    music->loadSounds();
    EXPECT_TRUE(menu());
    EXPECT_FALSE(game());
    levelRunning = true;
    send(game::GameEvent::START_GAME);
    EXPECT_TRUE(game());
    EXPECT_FALSE(menu());
    levelRunning = false;
    send(game::GameEvent::END_GAME);
    EXPECT_TRUE(menu());
    EXPECT_FALSE(game());
    // The next level's music starts from its beginning.
    levelRunning = true;
    send(game::GameEvent::START_GAME);
    EXPECT_NEAR(sounds().getPosition(SoundsMap::GAME_MUSIC), 0, 1e-6);
}

TEST_F(MusicTest, LoadingInsideALevelStartsTheGameMusic)
{
    make();
    levelRunning = true;
    music->loadSounds();
    EXPECT_TRUE(game());
    EXPECT_FALSE(menu());
}

TEST_F(MusicTest, StoredOffMusicStaysOffUntilToggledThenTheFittingTrackStartsAtHalfVolume)
{
    storage->getUserData().set("music", false);
    make();
    music->loadSounds();
    // Nothing was started at all here, unlike music switched off mid-run, which keeps playing
    // muted.
    EXPECT_FALSE(menu());
    EXPECT_TRUE(sounds().isMute(core::SoundsManager::MUSIC_CATEGORY));
    send(core::SoundEvent::TOGGLE_MUSIC);
    EXPECT_TRUE(storage->getUserData().get("music").toBoolean());
    EXPECT_TRUE(menu());
    EXPECT_DOUBLE_EQ(SoundsMap::MUSIC_VOLUME(), 0.5);
}

TEST_F(MusicTest, TogglesStoreTheCategoriesMuteState)
{
    make();
    music->loadSounds();
    send(core::SoundEvent::TOGGLE_MUSIC);
    EXPECT_FALSE(storage->getUserData().get("music").toBoolean());
    EXPECT_FALSE(music->musicActive());
    // The track goes on silently and is not restarted when music comes back.
    EXPECT_TRUE(menu());
    send(core::SoundEvent::TOGGLE_MUSIC);
    EXPECT_TRUE(music->musicActive());
    send(core::SoundEvent::TOGGLE_SOUNDS);
    EXPECT_FALSE(storage->getUserData().get("sounds").toBoolean());
    EXPECT_TRUE(sounds().isMute(core::SoundsManager::SOUNDS_CATEGORY));
}
