/*
 * Drives the incremental inflater to its end with various piece sizes and compares the joined
 * output with the original data. The order is the same throughout: construct it over the
 * compressed bytes with an output cap, call step until it returns true, then take the result.
 * Damaged streams run through the same loop and must throw on the way.
 */
#include "platform/value/ZlibInflater.h"

#include "platform/value/Amf3.h"
#include "platform/value/Zlib.h"

#include <gtest/gtest.h>

#include <random>

using namespace platform;

namespace {

// The fixed seed gives the same bytes on every run. Random letters from a set of 11 still need
// over 3 bits each, so the compressed stream stays long enough to have a late part to damage.
Bytes sample(size_t n)
{
    std::mt19937 rng(5);
    Bytes b(n);
    for (auto& x : b)
        x = static_cast<uint8_t>("abcdefghij\n"[rng() % 11]);
    return b;
}

// Inflates in pieces of at most `piece` bytes; each step stays within its piece.
Bytes inPieces(const Bytes& z, size_t cap, size_t piece, size_t* steps = nullptr)
{
    ZlibInflater inflater(z.data(), z.size(), cap);
    size_t count = 0;
    // The count rises after the finishing step too, so steps includes the call that returned true.
    for (bool done = false; !done; ++count) {
        const size_t before = inflater.produced();
        done = inflater.step(piece);
        EXPECT_LE(inflater.produced() - before, piece);
    }
    EXPECT_TRUE(inflater.done());
    if (steps)
        *steps = count;
    return inflater.take();
}

TEST(ZlibInflater, PiecesOfAnySizeGiveTheWholeStream)
{
    const Bytes data = sample(300000);
    const Bytes z = zlibCompress(data);
    for (size_t piece : {size_t(1) << 20, size_t(65536), size_t(4093), size_t(1000)}) {
        SCOPED_TRACE(piece);
        size_t steps = 0;
        EXPECT_EQ(inPieces(z, data.size(), piece, &steps), data);
        // A step yields at most one piece, so 300000 bytes in pieces of 1000 need at least 300
        // steps.
        EXPECT_GE(steps, data.size() / piece);
    }
    // An empty result fits a cap of 0, as the exact cap above fits the full data: the cap is
    // inclusive.
    EXPECT_EQ(inPieces(zlibCompress(Bytes{}), 0, 16), Bytes{});
}

TEST(ZlibInflater, BadStreamsAreFoundInWhicheverPieceHoldsTheFault)
{
    const Bytes good = zlibCompress(sample(200000));
    Bytes late = good;
    late[late.size() * 3 / 4] ^= 0x55; // past the first pieces
    Bytes badChecksum = good;
    // The last byte belongs to the checksum after the compressed data, so all output is produced
    // correctly before the fault can show.
    badChecksum.back() ^= 0x01;
    struct Case {
        const char* name;
        Bytes input;
        size_t cap;
    };
    const Case cases[] = {
        {"corrupt late in the stream", late, 1u << 20},
        {"bad checksum", badChecksum, 1u << 20},
        {"truncated", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)), 1u << 20},
        {"over the cap", good, 199999},
        {"empty", {}, 1u << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZlibInflater inflater(c.input.data(), c.input.size(), c.cap);
        // If a fault went unnoticed, step would return true, the loop would end and the missing
        // exception would fail the row.
        EXPECT_THROW(
            {
                while (!inflater.step(4096)) {
                }
            },
            DecodeError);
    }
}

} // namespace
