/*
 * Checks the SDL mixer backend against real files, using SDL's dummy driver in place of a sound
 * card. The fixture writes a short tone to its own directory, and the tests load it both as a
 * sample and as a stream. Positions come from a manual clock, and end notices arrive through
 * poll(). The driver variable must be set before a mixer is built.
 */
#include "platform/anim/ManualClock.h"
#include "platform/audio/SdlMixerBackend.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// A second of a quiet 440 Hz tone as 16-bit mono PCM.
void writeWav(const std::filesystem::path& file)
{
    const uint32_t rate = 22050, samples = rate;
    std::ofstream out(file, std::ios::binary);
    // Writes the value's bytes as they lie in memory, which on a little-endian host is the order
    // WAV requires.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8 leading bytes: 4 for "WAVE", 24 for the format chunk and
    // 8 for the data header make 36, plus 44100 bytes of samples.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(1000 * std::sin(i * 2 * M_PI * 440 / rate))));
}

class SdlMixerBackendTest : public ::testing::Test {
protected:
    // The process id and test name keep runs that overlap from sharing or deleting each other's
    // files.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                (std::string("mixer_") + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override
    {
        std::filesystem::create_directories(dir);
        writeWav(dir / "tone.wav");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(SdlMixerBackendTest, PlaysOnTheDummyDriver)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::ManualClock clock;
    platform::SdlMixerBackend mixer(clock);
    ASSERT_TRUE(mixer.hasDevice());
    EXPECT_EQ(mixer.loadSample((dir / "missing.wav").string()), nullptr);
    auto tone = mixer.loadSample((dir / "tone.wav").string());
    ASSERT_NE(tone, nullptr);
    EXPECT_NEAR(tone->durationMs(), 1000, 5);

    auto ch = mixer.play(tone, 250, 2, 0.5);
    ASSERT_NE(ch, 0u);
    clock.advanceMs(300);
    EXPECT_NEAR(mixer.position(ch), 550, 1) << "counted on the game's clock";
    mixer.setVolume(ch, 0.25);
    EXPECT_EQ(mixer.volume(ch), 0.25);
    mixer.stop(ch);
    mixer.poll();
    EXPECT_FALSE(mixer.isPlaying(ch));
    EXPECT_EQ(mixer.play(tone, 2000, 1, 1), 0u) << "a start beyond the end";

    auto music = mixer.loadStream((dir / "tone.wav").string());
    ASSERT_NE(music, nullptr);
    auto m1 = mixer.play(music, 0, 1, 1);
    ASSERT_NE(m1, 0u);
    auto m2 = mixer.play(music, 0, 1, 1);
    ASSERT_NE(m2, 0u);
    std::vector<platform::AudioBackend::ChannelId> ended;
    // The handler is set after the second play has taken the stream, yet it still hears of m1,
    // because the notice waits for poll().
    mixer.setFinishedHandler([&](platform::AudioBackend::ChannelId c) { ended.push_back(c); });
    mixer.poll();
    EXPECT_EQ(ended, std::vector<platform::AudioBackend::ChannelId>{m1}) << "the one stream was taken over";
    EXPECT_TRUE(mixer.isPlaying(m2));
}

TEST_F(SdlMixerBackendTest, WithoutADeviceEverythingIsSilent)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        platform::ManualClock clock;
        platform::SdlMixerBackend mixer(clock);
        EXPECT_FALSE(mixer.hasDevice());
        auto tone = mixer.loadSample((dir / "tone.wav").string());
        ASSERT_NE(tone, nullptr) << "loads still succeed";
        EXPECT_EQ(mixer.play(tone, 0, 1, 1), 0u);
        mixer.setMasterVolume(0);
        mixer.poll();
    }
    // The environment belongs to the whole process, so later tests get the dummy driver back.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

} // namespace
