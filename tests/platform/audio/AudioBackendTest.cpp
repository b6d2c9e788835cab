/*
 * Runs the fake backend on a hand-moved clock, so positions and end notices can be checked without
 * sound hardware or waiting. A channel's position follows from the time since play(), while
 * finish() only queues a notice that poll() later hands to the handler.
 */
#include "platform/anim/ManualClock.h"
#include "platform/audio/FakeAudioBackend.h"

#include <gtest/gtest.h>

using platform::AudioBackend;
using platform::FakeAudioBackend;

namespace {

TEST(AudioBackend, PositionsAreCountedOnTheClockAndWrapWithTheLoops)
{
    platform::ManualClock clock;
    FakeAudioBackend audio(clock);
    auto sound = FakeAudioBackend::makeSound("s", 3000);
    struct Case {
        double start;
        int loops;
        int elapsedMs;
        double expected;
    };
    const Case cases[] = {
        {0, 1, 500, 500},
        {1000, 1, 500, 1500},
        {0, 1, 4000, 3000},     // a single play does not run past its end
        {1000, 3, 2500, 1500},  // each pass starts again at the start point
        {0, 2, 3100, 100},
    };
    for (const auto& c : cases) {
        // All cases share one clock that is not rewound, so a position must count from its own
        // play() call. With start 1000 and 3 loops a pass lasts 2000 ms; 2500 ms is 500 into the
        // second pass, giving 1500.
        auto ch = audio.play(sound, c.start, c.loops, 1);
        clock.advanceMs(c.elapsedMs);
        EXPECT_NEAR(audio.position(ch), c.expected, 1e-6) << c.start << " x" << c.loops << " +" << c.elapsedMs;
        audio.stop(ch);
        EXPECT_EQ(audio.position(ch), -1);
    }
}

TEST(AudioBackend, FinishedNoticesWaitForPollAndNeverFollowAStop)
{
    platform::ManualClock clock;
    FakeAudioBackend audio(clock);
    std::vector<AudioBackend::ChannelId> ended;
    audio.setFinishedHandler([&](AudioBackend::ChannelId c) { ended.push_back(c); });
    auto sound = FakeAudioBackend::makeSound("s");
    auto a = audio.play(sound, 0, 1, 1);
    auto b = audio.play(sound, 0, 1, 1);
    EXPECT_NE(a, b);
    audio.finish(a);
    audio.finish(b);
    // Both notices are already queued here; stopping b withdraws its notice, so the poll reports a
    // alone.
    audio.stop(b);
    EXPECT_TRUE(ended.empty());
    audio.poll();
    EXPECT_EQ(ended, std::vector<AudioBackend::ChannelId>{a});
    audio.poll();
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_EQ(audio.play(nullptr, 0, 1, 1), 0u);
    audio.setMasterVolume(2);
    EXPECT_EQ(audio.masterVolume(), 1) << "volumes stay within 0..1";
}

} // namespace
