#include "game/DictionaryFixture.h"
#include "game/model/DictionaryModel.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace game {
namespace {

using testing::DeferredLoader;
using testing::dictionaryBytes;

// Word lists loaded on frames the test runs by hand, one piece of work a frame.
class DictionaryFramesTest : public ::testing::Test {
protected:
    DeferredLoader files;
    DictionaryModel dictionary;
    std::deque<std::function<void()>> frames;
    std::vector<std::string> failures;

    void SetUp() override
    {
        dictionary.setLoader(files.loader());
        dictionary.setLogger([](const std::string&) {});
        dictionary.setFailureHandler([this](const std::string& key, const std::string&) { failures.push_back(key); });
        dictionary.setScheduler([this](std::function<void()> fn) { frames.push_back(std::move(fn)); }, 0);
        dictionary.setAlphabets(testing::fixtureAlphabets());
        files.files["/assets/en_dict.bin"] = dictionaryBytes("CAT\nCOT\nTEA\nSEA\nOATS\nZOO", "CAT\nTOE");
        files.files["/assets/ro_dict.bin"] = dictionaryBytes("ȘAT\nTĂT");
    }

    // Runs the frames queued so far (each may queue the next); how many ran.
    size_t runFrames(size_t most = 100000)
    {
        size_t ran = 0;
        while (!frames.empty() && ran < most) {
            auto fn = std::move(frames.front());
            frames.pop_front();
            fn();
            ++ran;
        }
        return ran;
    }

    // An English list of 60000 words, WORD0 to WORD59999, to load; its text.
    std::string useALongList()
    {
        std::string text;
        for (int i = 0; i < 60000; ++i)
            text += "WORD" + std::to_string(i) + "\n";
        files.files["/assets/en_dict.bin"] = dictionaryBytes(text, "CAT");
        return text;
    }
    // The English list loaded afresh on that scheduler: the frames it took, with every word in.
    size_t framesOfALoad(DictionaryModel::Scheduler scheduler, size_t share, std::function<bool()> timeLeft = nullptr)
    {
        dictionary.reset();
        dictionary.setLoader(files.loader());
        dictionary.setLogger([](const std::string&) {});
        dictionary.setScheduler(std::move(scheduler), share, std::move(timeLeft));
        dictionary.setAlphabets(testing::fixtureAlphabets());
        dictionary.loadData("en");
        files.answer();
        const size_t ran = runFrames();
        EXPECT_FALSE(dictionary.loading());
        EXPECT_TRUE(dictionary.isWordExists("WORD59999"));
        EXPECT_TRUE(dictionary.isWordExists("WORD0"));
        return ran;
    }
};

TEST_F(DictionaryFramesTest, AListComesInOverFramesAndWhoWaitsHearsOnceItIsIn)
{
    int ready = 0, waited = 0, again = 0;
    dictionary.loadData("en", [&] { ++ready; });
    EXPECT_TRUE(dictionary.loading());
    files.answer();
    dictionary.whenLoaded([&] { ++waited; });
    // the same language asked for again while it comes in waits for it too
    dictionary.loadData("en", [&] { ++again; });
    EXPECT_TRUE(files.pending.empty());
    ASSERT_FALSE(frames.empty()) << "the load goes on on later frames";
    EXPECT_FALSE(dictionary.isWordExists("CAT"));
    EXPECT_GT(runFrames(3), 0u);
    EXPECT_TRUE(dictionary.loading());
    EXPECT_EQ(ready + waited + again, 0);

    EXPECT_GT(runFrames(), 3u);
    EXPECT_FALSE(dictionary.loading());
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(waited, 1);
    EXPECT_EQ(again, 1);
    struct Case {
        const char* word;
        bool tutorial, expected;
    };
    const Case cases[] = {{"CAT", false, true}, {"ZOO", false, true}, {"TOE", false, false},
                          {"TOE", true, true},  {"TEA", true, false}, {"COTS", false, false}};
    for (const auto& c : cases)
        EXPECT_EQ(dictionary.isWordExists(c.word, c.tutorial), c.expected) << c.word;
    // once in, a waiter runs at once
    dictionary.whenLoaded([&] { ++waited; });
    EXPECT_EQ(waited, 2);
}

TEST_F(DictionaryFramesTest, ANewerLoadOrAResetDropsTheFramesOfAnOlderOne)
{
    int enReady = 0, roReady = 0, waited = 0;
    dictionary.loadData("en", [&] { ++enReady; });
    files.answer();
    dictionary.whenLoaded([&] { ++waited; });
    runFrames(2);
    dictionary.loadData("ro", [&] { ++roReady; });
    files.answer();
    runFrames();
    EXPECT_EQ(enReady, 0);
    EXPECT_EQ(roReady, 1);
    EXPECT_EQ(waited, 1) << "who waits for the list gets the one that came in";
    EXPECT_TRUE(dictionary.isWordExists("ȘAT"));
    EXPECT_FALSE(dictionary.isWordExists("CAT"));

    dictionary.loadData("en", [&] { ++enReady; });
    files.answer();
    dictionary.whenLoaded([&] { ++waited; });
    runFrames(2);
    dictionary.reset();
    EXPECT_FALSE(dictionary.loading());
    runFrames();
    EXPECT_EQ(enReady, 0);
    EXPECT_EQ(waited, 1);
    EXPECT_FALSE(dictionary.isWordExists("CAT"));
}

TEST_F(DictionaryFramesTest, AFaultFoundLateInTheFileIsFatalAndNoOneIsToldOfAList)
{
    std::string words;
    for (int i = 0; i < 40000; ++i)
        words += "W" + std::to_string(i * 7919 % 100003) + "\n";
    platform::Bytes bytes = dictionaryBytes(words);
    bytes[bytes.size() * 3 / 4] ^= 0x5A;
    files.files["/assets/en_dict.bin"] = bytes;
    int ready = 0, waited = 0;
    dictionary.loadData("en", [&] { ++ready; });
    files.answer();
    dictionary.whenLoaded([&] { ++waited; });
    EXPECT_TRUE(failures.empty()) << "the fault is past the first piece";
    runFrames();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "alert_serverError_dictionary");
    EXPECT_FALSE(dictionary.loading());
    EXPECT_EQ(ready + waited, 0);
}

// The app's dictionary goes with the app: frames and answers it left queued on a juggler that
// outlives it find nobody, and the next app's dictionary loads its own list.
TEST_F(DictionaryFramesTest, ADictionaryThatGoesWhileItsListComesInLeavesNothingBehind)
{
    int ready = 0;
    {
        DictionaryModel gone;
        gone.setLoader(files.loader());
        gone.setLogger([](const std::string&) {});
        gone.setScheduler([this](std::function<void()> fn) { frames.push_back(std::move(fn)); }, 0);
        gone.setAlphabets(testing::fixtureAlphabets());
        gone.loadData("en", [&] { ++ready; });
        files.answer();
        runFrames(2);
        gone.loadData("ro", [&] { ++ready; });
        ASSERT_FALSE(frames.empty());
        ASSERT_EQ(files.pending.size(), 1u);
    }
    runFrames();
    files.answer();
    runFrames();
    EXPECT_EQ(ready, 0);

    dictionary.loadData("en", [&] { ++ready; });
    ASSERT_EQ(files.pending.size(), 1u);
    files.answer();
    runFrames();
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(dictionary.isWordExists("CAT"));
}

// A frame's share is counted in the list's bytes, not in time: a list takes the same frames on
// every load whatever the machine does meanwhile, a larger share fewer of them, and each share
// is spent (a list of n bytes takes no more frames than n over the share, plus the steps that
// handle no bytes).
TEST_F(DictionaryFramesTest, AListTakesTheSameFramesOnEveryLoadAndFewerWithALargerShare)
{
    const std::string text = useALongList();
    auto framesOfALoad = [&](size_t share) {
        return DictionaryFramesTest::framesOfALoad([this](std::function<void()> fn) { frames.push_back(std::move(fn)); },
                                                   share);
    };
    const size_t small = framesOfALoad(64 << 10);
    EXPECT_EQ(framesOfALoad(64 << 10), small);
    const size_t large = framesOfALoad(1 << 20);
    EXPECT_EQ(framesOfALoad(1 << 20), large);
    EXPECT_LT(large, small);
    // inflated, split and placed: three passes over the text's bytes
    EXPECT_LE(small, 3 * text.size() / (64 << 10) + 12);
    EXPECT_GE(small, 3 * text.size() / (64 << 10) / 2);
}

// A player's frame that has time left takes more slices: with time for three more a frame the
// list comes in in about a quarter of the frames, with time always left on the frame after it is
// asked for; either way with every word.
TEST_F(DictionaryFramesTest, AFrameWithTimeLeftTakesMoreSlicesOfTheList)
{
    useALongList();
    auto framesOfALoad = [&](int extraSlices) {
        int left = extraSlices;
        return DictionaryFramesTest::framesOfALoad(
            [&](std::function<void()> fn) {
                left = extraSlices; // a new frame
                frames.push_back(std::move(fn));
            },
            64 << 10, [&] { return extraSlices < 0 || left-- > 0; });
    };
    const size_t counted = framesOfALoad(0), moreSlices = framesOfALoad(3), always = framesOfALoad(-1);
    EXPECT_GT(counted, 12u);
    EXPECT_LE(moreSlices, counted / 4 + 2);
    EXPECT_LT(always, moreSlices);
    EXPECT_LE(always, 2u) << "the list in its first frame, who waits hears of it on the next";
}

} // namespace
} // namespace game
