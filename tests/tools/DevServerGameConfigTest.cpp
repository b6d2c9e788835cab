/*
 * Checks how a game configuration reader caches the numbers of a compressed data file, and when it
 * goes back to that file. The fixture writes such files into a directory of its own, and the tests
 * compare number() and numbers() with the count given by reads(). File times are set by hand,
 * because a rewrite within one clock tick could otherwise pass for the same file, or the opposite.
 */
#include "devserver/GameConfig.h"
#include "platform/value/Amf3.h"
#include "platform/value/Zlib.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::Value;

namespace {

// The process id in the directory name keeps test programs that run side by side from overwriting
// each other's file.
struct GameConfigFile : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("gameconfig-" + std::to_string(::getpid()));
    fs::path file = dir / "mobileData.bin";

    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // A game data file as the compiler writes it (zlib over AMF3), with CONFIG's bonus and stars.
    void write(double bonus, std::vector<double> starCoins)
    {
        Value stars = Value::array();
        for (double c : starCoins)
            stars.push(c);
        Value config = Value::object();
        config.set("FREE_COINS_VALUE", bonus);
        config.set("STAR_COINS", stars);
        Value data = Value::object();
        data.set("CONFIG", config);
        const platform::Bytes packed = platform::zlibCompress(platform::encodeAmf3(data));
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the caller changes its time or has it read.
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    }
};

} // namespace

TEST_F(GameConfigFile, ReadsTheFileOnceUntilItChanges)
{
    write(25, {1, 2, 3});
    const devserver::GameConfig config(file.string());
    for (int batch = 0; batch < 5; ++batch) {
        EXPECT_EQ(config.number("FREE_COINS_VALUE", 10), 25);
        EXPECT_EQ(config.numbers("STAR_COINS", {}), (std::vector<int>{1, 2, 3}));
    }
    EXPECT_EQ(config.reads(), 1) << "every batch and award read the file again";

    // The same size and time: taken for the same file (no read).
    const auto time = fs::last_write_time(file);
    // This step counts on a packed size equal to the first file's, so only values change: 25
    // becomes 26 and the last 3 becomes 4.
    write(26, {1, 2, 4});
    fs::last_write_time(file, time);
    EXPECT_EQ(config.number("FREE_COINS_VALUE", 10), 25);
    EXPECT_EQ(config.reads(), 1);

    // A new modification time: read again.
    fs::last_write_time(file, time + std::chrono::seconds(5));
    EXPECT_EQ(config.number("FREE_COINS_VALUE", 10), 26);
    EXPECT_EQ(config.numbers("STAR_COINS", {}), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(config.reads(), 2);

    // Another size with the time put back: read again too.
    write(27, {5, 6, 7, 8});
    // The time now equals the one seen at the last read, so the size, grown by a fourth star
    // value, is what gives the change away.
    fs::last_write_time(file, time + std::chrono::seconds(5));
    EXPECT_EQ(config.numbers("STAR_COINS", {}), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(config.reads(), 3);
}

TEST_F(GameConfigFile, AMissingOrBrokenFileGivesTheFallbacksUntilAGoodOneIsBack)
{
    const devserver::GameConfig none("");
    EXPECT_EQ(none.number("FREE_COINS_VALUE", 10), 10);
    const devserver::GameConfig config(file.string());
    EXPECT_EQ(config.number("FREE_COINS_VALUE", 10), 10) << "no file yet";
    EXPECT_EQ(config.numbers("STAR_COINS", {10, 15, 25}), (std::vector<int>{10, 15, 25}));

    std::ofstream(file, std::ios::binary) << "not a game data file";
    EXPECT_EQ(config.number("FREE_COINS_VALUE", 10), 10);
    EXPECT_EQ(config.number("FREE_COINS_VALUE", 10), 10);
    // The two lookups made while the file was missing add nothing to this count; the broken file
    // accounts for the one read.
    EXPECT_EQ(config.reads(), 1) << "a broken file is not read again while it stays the same";

    write(30, {2, 4, 6});
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    EXPECT_EQ(config.number("FREE_COINS_VALUE", 10), 30);
    fs::remove(file);
    EXPECT_EQ(config.number("FREE_COINS_VALUE", 10), 10) << "a removed file keeps no stale numbers";
}
