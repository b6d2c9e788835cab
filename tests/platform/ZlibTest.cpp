/*
 * Tests compression and one-shot inflation together, then repeats the failure cases and piecewise
 * reading on the incremental inflater. Data is generated, compressed, sometimes damaged, and
 * inflated under an output cap. Both ways of inflating must agree on which streams are bad, and
 * both report them as DecodeError.
 */
#include "platform/value/Zlib.h"
#include "platform/value/ZlibInflater.h"

#include "platform/CodecBytes.h"
#include "platform/value/Amf3.h"

#include <gtest/gtest.h>

#include <random>

using namespace platform;

namespace {

// Eight equally likely letters carry 3 bits each, so the data shrinks well below its size but
// never to a trivial stream. The fixed seed repeats the same bytes.
Bytes sample(size_t n)
{
    std::mt19937 rng(7);
    Bytes b(n);
    for (auto& x : b)
        x = static_cast<uint8_t>("abcdefgh"[rng() % 8]);
    return b;
}

TEST(Zlib, CompressesToAZlibStreamAndInflatesBack)
{
    Bytes data = sample(100000);
    Bytes z = zlibCompress(data);
    ASSERT_GE(z.size(), 2u);
    EXPECT_EQ(z[0], 0x78); // zlib header, deflate with a 32K window
    // The two header bytes, read as one big-endian number, must be a multiple of 31; for 0x78 0x9C
    // that is 30876 = 31 * 996.
    EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0);
    EXPECT_LT(z.size(), data.size());
    // The cap equals the output size exactly, which must be enough.
    EXPECT_EQ(zlibInflate(z, data.size()), data);
    EXPECT_EQ(zlibInflate(zlibCompress(Bytes{}), 0), Bytes{});
}

// The last four bytes are the Adler-32 checksum, high half first. Its low half 0x0215 is 533, one
// plus the sum 532 of the five letters, so changing the text means changing these bytes as well.
TEST(Zlib, InflatesAKnownStream)
{
    // "hello" compressed at the default level by any zlib.
    Bytes z = codectest::bytes({0x78, 0x9C, 0xCB, 0x48, 0xCD, 0xC9, 0xC9, 0x07, 0x00, 0x06, 0x2C, 0x02, 0x15});
    EXPECT_EQ(zlibInflate(z, 5), codectest::bytes({"hello"}));
}

TEST(Zlib, BadStreamsAreDecodeErrors)
{
    // The input is tiny, so only the cap on output can stop this one; the stream itself is valid.
    Bytes bomb = zlibCompress(Bytes(50u << 20, 0), 9); // 50 MB of zeros in a few KB
    Bytes good = zlibCompress(sample(5000));
    Bytes corrupt = good;
    // XOR with a nonzero value is certain to change the byte, whatever the compressor wrote there.
    corrupt[corrupt.size() / 2] ^= 0xFF;
    Bytes badChecksum = good;
    badChecksum.back() ^= 0x01;
    Bytes late = zlibCompress(sample(200000));
    late[late.size() * 3 / 4] ^= 0x55; // past the first pieces of an inflater
    struct Case {
        const char* name;
        Bytes input;
        size_t cap;
    };
    // Plain text fails at the header: "pl" is 0x706C or 28780, which leaves 12 when divided by 31.
    // The row one byte over the cap uses an intact stream of 5000 bytes against 4999.
    const Case cases[] = {
        {"bomb over the cap", bomb, 1u << 20},
        {"corrupt late in the stream", late, 1u << 20},
        {"one byte over the cap", good, 4999},
        {"truncated", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)), 1u << 20},
        {"corrupt", corrupt, 1u << 20},
        {"bad checksum", badChecksum, 1u << 20},
        {"not zlib", codectest::bytes({"plain text"}), 1u << 20},
        {"empty", {}, 1u << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(zlibInflate(c.input, c.cap), DecodeError);
        // the same fault found in whichever piece holds it
        ZlibInflater inflater(c.input.data(), c.input.size(), c.cap);
        EXPECT_THROW(
            {
                while (!inflater.step(4096)) {
                }
            },
            DecodeError);
    }
    // The same stream passes with one more byte of cap, so its failure in the table came from the
    // limit alone.
    EXPECT_EQ(zlibInflate(good, 5000).size(), 5000u);
}

// Inflates in pieces of at most `piece` bytes; each step stays within its piece.
Bytes inPieces(const Bytes& z, size_t cap, size_t piece, size_t* steps = nullptr)
{
    ZlibInflater inflater(z.data(), z.size(), cap);
    size_t count = 0;
    for (bool done = false; !done; ++count) {
        // Output is measured before and after each step, since the bound applies to what one call
        // adds and not to the total.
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
        // For the piece of 1 MB the quotient is 0 and this holds trivially; the smaller pieces
        // give it meaning, such as 73 for 4093.
        EXPECT_GE(steps, data.size() / piece);
    }
    EXPECT_EQ(inPieces(zlibCompress(Bytes{}), 0, 16), Bytes{});
}

} // namespace
