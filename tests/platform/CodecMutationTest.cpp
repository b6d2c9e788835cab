/*
 * Feeds randomly damaged copies of valid messages to the AMF3 and remoting decoders. Each test
 * builds one rich seed, and mutate derives every input from that untouched seed, so damage does
 * not pile up across runs. An input may decode or throw DecodeError; another exception escapes the
 * catch and fails the test. AMF3 input that decodes must also survive being written and read
 * again. The generators start from fixed numbers, so a reported run index can be reproduced.
 */
#include "platform/value/Amf3.h"
#include "platform/value/Remoting.h"

#include <gtest/gtest.h>

#include <random>

using namespace platform;

namespace {

// Covers many value kinds in one buffer. shared, root and the string "text" are written more than
// once on purpose, since AMF3 can encode repeats as references, and damaged references are worth
// testing.
Bytes amf3Seed()
{
    Value shared = Value::object();
    shared.set("name", "shared");
    Value list = Value::array({Value(1), Value(-300000), Value(1.25), Value("text"), Value("text"), Value()});
    list.set("assoc", shared);
    Value root = Value::object();
    root.set("list", list);
    root.set("again", shared);
    root.set("typed", [] {
        Value t = Value::object("game.Row");
        t.set("id", 7);
        t.set("layout", "ABCDEFGHI");
        return t;
    }());
    root.set("when", Value::date(1766700000000.0));
    root.set("raw", Value::bytes({1, 2, 3, 4}));
    root.set("nested", Value::array({Value::array({Value::array({Value(nullptr), Value(true)})})}));
    // One writer takes everything in turn, so the buffer holds several top-level values in a row.
    // That is why the reader test loops until atEnd.
    Amf3Writer all;
    all.write(root);
    all.writeXml("<x a='1'/>");
    all.writeVectorInt({1, 2, 3});
    all.writeVectorUint({4000000000u});
    all.writeVectorDouble({0.5});
    all.writeVectorObject({root, Value("s")}, "Row");
    all.writeDictionary({{Value("k"), Value(1)}, {Value(2), shared}});
    return all.takeBytes();
}

// Encodes a packet with one header and two messages, then appends a third message as raw bytes, so
// that the seed also holds AMF0 forms written by hand.
Bytes remotingSeed()
{
    RemotingPacket p;
    Value id = Value::object();
    id.set("userId", "12345");
    id.set("isGuest", false);
    p.headers.push_back({"userData", false, id});
    Value call = Value::object();
    call.set("method", "saveUserData");
    call.set("args", Value::array({Value(3), Value(12000), Value(2)}));
    p.messages.push_back({"CallsService.processCalls", "/1", Value::array({Value::array({call, call})})});
    p.messages.push_back({"/1/onResult", "null", call});
    // Without messages the encoding ends in the two-byte message count, so its size minus 2 is the
    // offset of that count. The same offset holds in the full packet because the headers before it
    // are identical.
    RemotingPacket headersOnly = p;
    headersOnly.messages.clear();
    const size_t countAt = encodeRemoting(headersOnly).size() - 2;
    Bytes out = encodeRemoting(p);
    // A plain AMF0 body as well: object, ECMA array, reference, typed object, date.
    const uint8_t amf0[] = {0x00, 0x01, 't', 0x00, 0x01, 'r', 0xFF, 0xFF, 0xFF, 0xFF,
                            0x03, 0x00, 0x01, 'a', 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, '0', 0x00,
                            0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x09,
                            0x00, 0x01, 'b', 0x07, 0x00, 0x01,
                            0x00, 0x01, 'c', 0x10, 0x00, 0x01, 'T', 0x00, 0x00, 0x09,
                            0x00, 0x01, 'd', 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            0x00, 0x00, 0x09};
    // The count is big-endian, so its low byte is the second one: 00 02 becomes 00 03. Adding a
    // message to p means raising this number too.
    out[countAt + 1] = 3; // three messages now
    out.insert(out.end(), std::begin(amf0), std::end(amf0));
    return out;
}

// Random edits that reach lengths, markers, references and truncations.
Bytes mutate(const Bytes& seed, std::mt19937& rng)
{
    static const uint8_t interesting[] = {0x00, 0x01, 0x02, 0x7F, 0x80, 0xFE, 0xFF, 0x09, 0x0A, 0x11, 0x06, 0x3F};
    Bytes b = seed;
    int edits = 1 + static_cast<int>(rng() % 4);
    // One to four edits are made. The loop stops once the buffer is empty, because rng() %
    // b.size() would then divide by zero.
    for (int e = 0; e < edits && !b.empty(); ++e) {
        size_t at = rng() % b.size();
        switch (rng() % 6) {
        case 0: b[at] ^= static_cast<uint8_t>(1u << (rng() % 8)); break;
        case 1: b[at] = interesting[rng() % sizeof interesting]; break;
        case 2: b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(rng())); break;
        case 3: {
            // Removes 1 to 8 bytes, clipped to what is left: at 10 in a 12-byte buffer removes 2
            // at most.
            size_t n = std::min<size_t>(b.size() - at, 1 + rng() % 8);
            b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
            break;
        }
        case 4: {
            size_t from = rng() % b.size();
            size_t n = std::min<size_t>(b.size() - from, 1 + rng() % 16);
            // The range is copied out first, since a container's own elements may not be passed to
            // its range insert, which can move them while they are being read.
            Bytes copied(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + n));
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), copied.begin(), copied.end());
            break;
        }
        // Cuts off everything from at onwards; at 0 leaves an empty input, which is still passed
        // to the decoder.
        default: b.resize(at); break;
        }
    }
    return b;
}

constexpr int kRuns = 20000;

TEST(CodecMutation, Amf3ReaderNeverFailsOtherThanWithADecodeError)
{
    std::mt19937 rng(20261226);
    const Bytes seed = amf3Seed();
    int decoded = 0;
    for (int i = 0; i < kRuns; ++i) {
        Bytes input = mutate(seed, rng);
        std::vector<Value> values;
        try {
            // The whole input must decode: if a good value is followed by a damaged one, the run
            // counts as rejected and the values read so far are dropped.
            Amf3Reader r(input.data(), input.size());
            while (!r.atEnd())
                values.push_back(r.read());
            ++decoded;
        } catch (const DecodeError&) {
            continue;
        }
        // Whatever was accepted is plain, finite data; written out it reads back to what writes
        // the same bytes again (ints past 29 bits turn into doubles on the first pass only).
        Amf3Writer w;
        for (const Value& v : values)
            ASSERT_NO_THROW(w.write(v)) << "run " << i;
        // The reader works from a pointer into w's buffer, so nothing more may be written to w
        // from here on.
        Amf3Reader again(w.bytes().data(), w.bytes().size());
        Amf3Writer w2;
        while (!again.atEnd())
            w2.write(again.read());
        ASSERT_EQ(w2.bytes(), w.bytes()) << "run " << i;
    }
    // Guards against an empty pass: had every mutation been rejected, the round trip above would
    // never have run.
    EXPECT_GT(decoded, 0);
}

TEST(CodecMutation, RemotingReaderNeverFailsOtherThanWithADecodeError)
{
    std::mt19937 rng(42);
    const Bytes seed = remotingSeed();
    // Proves that the patched seed is itself valid and that the appended message is counted. With
    // a broken seed, the runs below would mostly exercise early rejection.
    ASSERT_EQ(decodeRemoting(seed).messages.size(), 3u);
    int decoded = 0;
    for (int i = 0; i < kRuns; ++i) {
        Bytes input = mutate(seed, rng);
        try {
            // Only the kind of exception matters here; the decoded packet is dropped and not
            // encoded again.
            decodeRemoting(input);
            ++decoded;
        } catch (const DecodeError&) {
        }
    }
    EXPECT_GT(decoded, 0);
}

} // namespace
