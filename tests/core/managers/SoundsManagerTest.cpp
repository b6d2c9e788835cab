/*
 * Drives the sound player against a fake audio backend whose log lines and voices the tests read
 * back. One manual clock feeds the backend, and advanceMs passes the same steps to the juggler, so
 * play positions and per-frame work move together. Tests load generated sounds under a name, act
 * on them by that name, then compare the returned channel numbers, the backend log and the stored
 * sound record. The second fixture builds on the first with a temporary asset folder, for tests
 * about paths and packages.
 */
#include "core/managers/AssetsManager.h"
#include "core/managers/SoundsManager.h"
#include "platform/anim/ManualClock.h"
#include "platform/audio/FakeAudioBackend.h"
#include "platform/value/Json.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using core::SoundsManager;
using platform::FakeAudioBackend;

namespace {

// Member order matters: the backend is built from the clock, and the player, declared last, is
// destroyed before the backend, juggler and debug list it works with.
class SoundsManagerTest : public ::testing::Test {
protected:
    platform::ManualClock clock;
    FakeAudioBackend backend{clock};
    platform::Juggler juggler;
    std::vector<std::string> debug;
    std::unique_ptr<SoundsManager> sounds;

    void SetUp() override { makeSounds(); }
    void TearDown() override { sounds.reset(); }
    // A sound player reading the files of that folder, its lines in debug.
    void makeSounds(core::AssetsSettings assets = {})
    {
        // The old player has to go first. Assigning alone would construct the new one while the
        // old one still lived on the same backend and juggler.
        sounds.reset();
        sounds = std::make_unique<SoundsManager>(backend, juggler, std::move(assets));
        sounds->debugLog = [this](const std::string& l) { debug.push_back(l); };
    }
    // The clock and the frame loop move together, as in the game.
    void advanceMs(int ms)
    {
        // Steps are at most 10 ms and the last takes the remainder, so 25 ms runs as 10, 10 and 5.
        // Zero or a negative time runs no frame.
        for (int left = ms; left > 0; left -= 10) {
            int step = std::min(10, left);
            // The clock moves before the juggler, so work done in the frame already sees the new
            // time. The juggler counts in seconds: 10 ms becomes 0.01.
            clock.advanceMs(step);
            juggler.advanceTime(step / 1000.0);
        }
    }
    void load(const std::string& id, double volume = 1, bool synch = false)
    {
        // A failed assertion here only leaves this helper; the calling test is marked failed but
        // carries on.
        ASSERT_TRUE(sounds->loadSound(id, FakeAudioBackend::makeSound(id, 3000), volume, synch));
    }
    int count(const std::string& line) const
    {
        // Whole lines are compared, so position, loop count and volume must all match exactly as
        // formatted.
        return static_cast<int>(std::count(backend.log().begin(), backend.log().end(), line));
    }
};

TEST_F(SoundsManagerTest, PlayRefusesUnknownAndMutedSoundsUntilUnmuted)
{
    EXPECT_EQ(sounds->playSound("nothing"), 0u);
    load("pop");
    sounds->muteSound(true, "pop");
    EXPECT_EQ(sounds->playSound("pop"), 0u);
    // This is the line a normal start would log, so a count of 0 shows that the refusal never
    // reached the backend.
    EXPECT_EQ(count("play pop from 0.00 x1 at 1.00"), 0);
    sounds->muteSound(false, "pop");
    EXPECT_NE(sounds->playSound("pop"), 0u);
    EXPECT_TRUE(sounds->isPlaying("pop"));
}

TEST_F(SoundsManagerTest, SynchronizedSoundKeepsItsChannelAnOtherStartsASecondCopy)
{
    load("sync", 1, true);
    auto first = sounds->playSound("sync");
    EXPECT_EQ(sounds->playSound("sync"), first);
    EXPECT_EQ(backend.playingCount(), 1u);

    load("free", 1, false);
    auto a = sounds->playSound("free");
    auto b = sounds->playSound("free");
    EXPECT_NE(a, b);
    // A name tracks just its newest channel, so stopping by name ends b, and a can then be reached
    // only through its channel number.
    sounds->stopSound("free");
    EXPECT_TRUE(backend.isPlaying(a)) << "the older copy plays on untracked";
    EXPECT_FALSE(backend.isPlaying(b));
    EXPECT_FALSE(sounds->isPlaying("free"));
}

struct PlayArgs {
    double volume, loops;
    std::string expected; // the backend's play line
    double loopsAfter;
};

TEST_F(SoundsManagerTest, VolumeAndLoopArguments)
{
    // Each row plays a sound loaded at volume 0.8. A loop count of 0 or -1 becomes 99999 both in
    // the backend call and in the stored record.
    const PlayArgs cases[] = {
        {0, 1, "play s from 0.00 x1 at 0.80", 1},      // 0: the sound's own volume
        {0.5, 1, "play s from 0.00 x1 at 0.50", 1},    // any other volume as given
        {0, 0, "play s from 0.00 x99999 at 0.80", 99999},
        {0, -1, "play s from 0.00 x99999 at 0.80", 99999},
        {0, 3, "play s from 0.00 x3 at 0.80", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // A name already in use is refused by loadSound, so the sound of the previous row must go
        // first. On the first pass there is nothing to unload, and the result is ignored.
        sounds->unloadSound("s");
        load("s", 0.8);
        // Without this, front() would give a line from the earlier load instead of the play line.
        backend.clearLog();
        ASSERT_NE(sounds->playSound("s", c.volume, 0, c.loops), 0u);
        EXPECT_EQ(backend.log().front(), c.expected);
        EXPECT_EQ(sounds->getSound("s")->loops, c.loopsAfter);
    }
}

TEST_F(SoundsManagerTest, StretchSoundsItsLoopsThenStopsAndTheTickRunsOn)
{
    load("s", 0.7);
    EXPECT_FALSE(sounds->isTicking());
    // Volume 0.3, start 1000, end 2000, three loops. The stored count falls with each pass, which
    // is why the replays are logged as x2 and x1 and the record ends at 0.
    sounds->playSoundRange("s", 0.3, 1000, 2000, 3);
    EXPECT_TRUE(sounds->isTicking());
    advanceMs(3500); // three passes of a bit over a second each
    EXPECT_EQ(count("play s from 1000.00 x3 at 0.30"), 1);
    EXPECT_EQ(count("play s from 1000.00 x2 at 0.70"), 1) << "a replay takes the own volume";
    EXPECT_EQ(count("play s from 1000.00 x1 at 0.70"), 1);
    EXPECT_FALSE(sounds->isPlaying("s"));
    EXPECT_EQ(sounds->getSound("s")->loops, 0);
    advanceMs(2000);
    // One stop per pass. Counting after two more seconds also shows that the idle tick neither
    // stops nor starts anything again.
    EXPECT_EQ(count("stop s"), 3);
    EXPECT_TRUE(sounds->isTicking());
}

TEST_F(SoundsManagerTest, CompletionNoticeStopsTheSoundOnTheNextFrame)
{
    load("s");
    // Volume 0 picks the sound's own volume, the next 0 is the start position, and 2 is the loop
    // count.
    auto ch = sounds->playSound("s", 0, 0, 2);
    advanceMs(500);
    EXPECT_GT(sounds->getPosition("s"), 400);
    backend.finish(ch);
    EXPECT_TRUE(sounds->isPlaying("s")) << "notices wait for the main thread";
    // One frame is enough for the queued notice to be handled.
    advanceMs(10);
    EXPECT_FALSE(sounds->isPlaying("s"));
    EXPECT_EQ(sounds->getSound("s")->loops, 1);
    EXPECT_EQ(sounds->getSound("s")->position, 0);
    // -1 means there is no channel to ask; 0 would be a real position at the very start.
    // pauseSound answers the same way.
    EXPECT_EQ(sounds->getPosition("s"), -1);
}

TEST_F(SoundsManagerTest, StaleCompletionOfAnUntrackedCopyIsIgnored)
{
    load("s");
    auto older = sounds->playSound("s");
    auto newer = sounds->playSound("s");
    backend.finish(older);
    // The frame gives the notice its chance to be handled. Without it the checks below would pass
    // even if a stale notice did end the newer copy.
    advanceMs(10);
    EXPECT_EQ(sounds->getChannel("s"), newer);
    EXPECT_EQ(sounds->getSound("s")->loops, 1);
}

TEST_F(SoundsManagerTest, CategoriesShareTheNamesOfSounds)
{
    load("menuMusic");
    load("pop");
    // Refused because the category of that name already exists, created when the first sound was
    // loaded.
    EXPECT_FALSE(sounds->loadSound("allSounds", FakeAudioBackend::makeSound("x")));
    EXPECT_FALSE(sounds->loadSound("pop", FakeAudioBackend::makeSound("other"), 0.1));
    // The refused second load asked for 0.1; the first sound's volume stands.
    EXPECT_EQ(sounds->getSound("pop")->volume, 1);
    EXPECT_FALSE(sounds->addCategory("pop", {"menuMusic"}));

    // Joining a category takes the sound out of allSounds, so muting allSounds further down
    // silences pop but not menuMusic.
    EXPECT_TRUE(sounds->addCategory("allMusic", {"menuMusic"}));
    EXPECT_EQ(*sounds->category("allSounds"), std::vector<std::string>{"pop"});
    EXPECT_EQ(*sounds->category("allMusic"), std::vector<std::string>{"menuMusic"});
    auto music = sounds->playSound("menuMusic");
    auto pop = sounds->playSound("pop");
    sounds->muteSound(true, "allSounds");
    EXPECT_EQ(backend.heardVolume(music), 1);
    EXPECT_EQ(backend.heardVolume(pop), 0);
    EXPECT_TRUE(sounds->isPlaying("pop")) << "a muted sound keeps its channel";
    EXPECT_TRUE(sounds->isMute("allSounds"));
    EXPECT_FALSE(sounds->isMute("allMusic"));

    sounds->addCategory("empty", {});
    // With no sound in it that could be heard, an empty category reads as muted, while an unknown
    // name reads as not muted.
    EXPECT_TRUE(sounds->isMute("empty"));
    EXPECT_FALSE(sounds->isMute("neither"));
}

TEST_F(SoundsManagerTest, StopAndPauseOfASoundThatIsNotPlaying)
{
    load("s");
    // Stopping an idle sound must leave its stored loop count at the initial 1.
    sounds->stopSound("s");
    EXPECT_EQ(sounds->getSound("s")->loops, 1);
    EXPECT_EQ(sounds->pauseSound("s"), -1);
    sounds->stopSound("no such name");
    EXPECT_EQ(sounds->resumeSound("no such name"), 0u);
}

TEST_F(SoundsManagerTest, PauseKeepsThePlaceAndTheLoops)
{
    load("s");
    sounds->playSoundRange("s", 0, 0, -1, 4);
    advanceMs(750);
    double at = sounds->pauseSound("s");
    EXPECT_NEAR(at, 750, 1);
    EXPECT_FALSE(sounds->isPlaying("s"));
    EXPECT_EQ(sounds->getSound("s")->loops, 4);
    backend.clearLog();
    EXPECT_NE(sounds->resumeSound("s"), 0u);
    // Resuming is a fresh play call from the kept position, with all four loops still to go.
    EXPECT_EQ(backend.log().front(), "play s from 750.00 x4 at 1.00");

    // A range keeps its own start through a pause and resume.
    sounds->stopSound("s");
    sounds->playSoundRange("s", 0, 200, 900, 2);
    advanceMs(300);
    sounds->pauseSound("s");
    sounds->resumeSound("s");
    // The pause falls at about 200 + 300 = 500. If resuming stored that as the start, the second
    // loop would begin at 500 instead of 200.
    EXPECT_EQ(sounds->getSound("s")->start, 200);
}

TEST_F(SoundsManagerTest, GlobalMuteWorksOnTheMixerOnly)
{
    load("a");
    sounds->muteSound(true);
    EXPECT_TRUE(sounds->isMute());
    // The global mute does not show in the state of single sounds, so asking by name still gives
    // false.
    EXPECT_FALSE(sounds->isMute("a"));
    auto ch = sounds->playSound("a");
    ASSERT_NE(ch, 0u) << "sounds still start, silently";
    EXPECT_EQ(backend.heardVolume(ch), 0);
    sounds->toggleSound();
    EXPECT_FALSE(sounds->isMute());
    EXPECT_EQ(backend.heardVolume(ch), 1);
    // Without a name this sets the mixer's volume: 0.4 times the channel's 1 is heard as 0.4, and
    // the channel itself stays at 1.
    sounds->setVolume(0.4);
    EXPECT_NEAR(backend.heardVolume(ch), 0.4, 1e-9);
    EXPECT_EQ(sounds->getVolume("a"), 1) << "the channel's own volume";
}

TEST_F(SoundsManagerTest, UnmutingGoesBackToTheOwnVolumeNotTheStartVolume)
{
    load("s", 1);
    // The own volume is 1 and the start volume 0.5, so the value after unmuting tells which of the
    // two was restored.
    auto ch = sounds->playSound("s", 0.5);
    EXPECT_EQ(sounds->getVolume("s"), 0.5);
    sounds->muteSound(true, "s");
    EXPECT_EQ(sounds->getVolume("s"), 0);
    sounds->muteSound(false, "s");
    EXPECT_EQ(sounds->getVolume("s"), 1);
    EXPECT_EQ(backend.heardVolume(ch), 1);
    // Setting the volume through a category changes both the live channel and the stored own
    // volume of its sounds.
    sounds->setVolume(0.2, "allSounds");
    EXPECT_EQ(sounds->getVolume("s"), 0.2);
    EXPECT_EQ(sounds->getSound("s")->volume, 0.2);
}

TEST_F(SoundsManagerTest, UnloadStopsAndForgets)
{
    load("s");
    auto ch = sounds->playSound("s");
    EXPECT_TRUE(sounds->unloadSound("s"));
    EXPECT_FALSE(backend.isPlaying(ch));
    EXPECT_EQ(sounds->getSound("s"), nullptr);
    // The category outlives its last sound as an empty list, so the pointer can still be followed
    // here.
    EXPECT_TRUE(sounds->category("allSounds")->empty());
    EXPECT_FALSE(sounds->unloadSound("s"));
    EXPECT_TRUE(sounds->loadSound("s", FakeAudioBackend::makeSound("s")));
}

TEST_F(SoundsManagerTest, PlatformRefusalsGiveNone)
{
    load("a");
    load("b");
    // With one voice, a takes it and b gets 0 and no tracked channel.
    backend.setVoiceLimit(1);
    EXPECT_NE(sounds->playSound("a"), 0u);
    EXPECT_EQ(sounds->playSound("b"), 0u);
    EXPECT_FALSE(sounds->isPlaying("b"));
    backend.setDevice(false);
    // Frees the only voice, so the refusal that follows comes from the absent device and not from
    // the voice limit.
    sounds->stopAllSounds();
    EXPECT_EQ(sounds->playSound("a"), 0u);
}

TEST_F(SoundsManagerTest, DestroyStopsEverything)
{
    load("s");
    auto ch = sounds->playSoundRange("s", 0, 0, 100, 2);
    sounds->destroy();
    EXPECT_FALSE(backend.isPlaying(ch));
    EXPECT_FALSE(sounds->isTicking());
    EXPECT_EQ(sounds->getSound("s"), nullptr);
    EXPECT_EQ(sounds->playSound("s"), 0u);
    // Runs past the end of the 100 ms range with a loop left over; nothing may touch the destroyed
    // player's sounds.
    advanceMs(200);
}

// Process id and test name make the folder unique, so tests running in parallel do not share
// files. SetUp then replaces the base fixture's player with one rooted in that folder.
class SoundFilesTest : public SoundsManagerTest {
protected:
    std::filesystem::path root;
    void SetUp() override
    {
        SoundsManagerTest::SetUp();
        root = std::filesystem::temp_directory_path() /
               (std::string("sounds_") + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "sounds/Sounds");
        std::filesystem::create_directories(root / "sounds/music");
        makeSounds(core::AssetsSettings{.root = root.string()});
    }
    void TearDown() override
    {
        std::filesystem::remove_all(root);
        SoundsManagerTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next call reads it. It creates no folders; the parent must exist.
    void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
};

TEST_F(SoundFilesTest, StreamedFileMissingStaysLoadedAndSilent)
{
    // Only the Ogg exists while the mp3 is asked for: the Ogg is opened, but the record keeps the
    // requested path with a dot in front.
    write("sounds/music/gameMusic.ogg", "x");
    EXPECT_TRUE(sounds->loadSound("gameMusic", "/assets/sounds/music/gameMusic.mp3"));
    EXPECT_EQ(sounds->getSound("gameMusic")->path, "./assets/sounds/music/gameMusic.mp3");
    EXPECT_EQ(count("load " + (root / "sounds/music/gameMusic.ogg").string()), 1) << "the Ogg stands in";
    EXPECT_TRUE(debug.empty());

    backend.setMissing((root / "sounds/music/menuMusic.mp3").string());
    // A failed stream still counts as loaded; the failure shows in the debug line and in playSound
    // returning 0.
    EXPECT_TRUE(sounds->loadSound("menuMusic", "/assets/sounds/music/menuMusic.mp3"));
    EXPECT_EQ(debug, std::vector<std::string>{"Sound IO Error"});
    EXPECT_EQ(sounds->playSound("menuMusic"), 0u);

    backend.clearLog();
    EXPECT_TRUE(sounds->loadSound("outside", "/etc/passwd"));
    // The parent steps lead out of the asset folder. As with the absolute path, the name is
    // registered but holds no sound.
    EXPECT_TRUE(sounds->loadSound("climber", "/assets/../../etc/passwd"));
    EXPECT_EQ(sounds->getSound("outside")->sound, nullptr);
    EXPECT_EQ(sounds->getSound("climber")->sound, nullptr);
    EXPECT_TRUE(backend.log().empty()) << "no file outside the asset folder is opened";
}

TEST_F(SoundFilesTest, PackageWithCatalogTakesVolumesAndSynchAndRefusesPathsOut)
{
    write("sounds/Sounds/index.json",
          R"({"version":1,"sounds":{"buttonSound":"buttonSound.ogg","pop":"pop.ogg","evil":"../x.ogg"}})");
    bool done = false;
    auto catalog = platform::parseJson(
        R"({"buttonSound":{"volume":0.6,"synch":true},"pop":{"volume":1,"synch":false},"evil":{"volume":1,"synch":false}})");
    sounds->loadSoundsPackage("/assets/sounds/Sounds", [&] { done = true; }, catalog);
    // Checked right after the call: the callback runs before loadSoundsPackage returns, so
    // capturing the local flag by reference works.
    EXPECT_TRUE(done);
    ASSERT_NE(sounds->getSound("buttonSound"), nullptr);
    EXPECT_EQ(sounds->getSound("buttonSound")->volume, 0.6);
    EXPECT_TRUE(sounds->getSound("buttonSound")->synchronized);
    EXPECT_FALSE(sounds->getSound("pop")->synchronized);
    EXPECT_EQ(sounds->getSound("evil"), nullptr);
    for (const auto& line : backend.log())
        EXPECT_EQ(line.find(".."), std::string::npos) << line;
}

TEST_F(SoundFilesTest, PackageWithoutCatalogLoadsEveryEntry)
{
    write("sounds/Sounds/index.json", R"({"version":1,"sounds":{"a":"a.ogg","b":"b.ogg"}})");
    sounds->loadSoundsPackage("/assets/sounds/Sounds");
    // Entries join in index order, and without a catalog each takes volume 1 and no
    // synchronization.
    EXPECT_EQ(*sounds->category("allSounds"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(sounds->getSound("a")->volume, 1);
    EXPECT_FALSE(sounds->getSound("a")->synchronized);
}

TEST_F(SoundFilesTest, UnreadablePackageNeverCompletes)
{
    // The null entry stands for a missing index and must come first, because a file once written
    // stays for the later cases. The last body is valid JSON, but its sounds are an array instead
    // of an object.
    const char* bodies[] = {nullptr, "not json", R"({"sounds":[1,2]})"};
    for (const char* body : bodies) {
        if (body)
            write("sounds/Sounds/index.json", body);
        debug.clear();
        bool done = false;
        sounds->loadSoundsPackage("/assets/sounds/Sounds", [&] { done = true; });
        EXPECT_FALSE(done);
        EXPECT_EQ(debug, std::vector<std::string>{"Sound loading failed!"});
    }
    // Null, not empty: the category appears with the first loaded sound, and none was loaded.
    EXPECT_EQ(sounds->category("allSounds"), nullptr);
}

} // namespace
