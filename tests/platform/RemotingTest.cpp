/*
 * Checks the remoting packet codec in both directions, against hand-written wire bytes and by
 * encoding and decoding again. The golden tests fix the exact layout: version, counted headers,
 * then counted messages, with each value carrying its byte length in front. The later tests build
 * packets around a body through two small helpers, to show that malformed input ends in a
 * DecodeError, that one value budget covers a whole packet, and that mixed packets survive a round
 * trip. The tests share no state; each builds its own packet.
 */
#include "platform/value/Remoting.h"

#include "platform/CodecBytes.h"
#include "platform/value/Amf3.h"

#include <gtest/gtest.h>

using namespace platform;
using codectest::bytes;

namespace {

// Builds a fresh object on each call, so comparing a decoded header with identity(false) compares
// contents, not the same shared object.
Value identity(bool guest)
{
    Value o = Value::object();
    o.set("isGuest", guest);
    return o;
}

// The length in front of a value counts its 0x11 switch marker too: the header value is 5 bytes up
// to the name's length, 7 for "isGuest" and 2 for the property and the end, giving 0x0E. The body
// is 1 + 4 bytes of array marker and count plus 2 for the null, giving 0x07. Changing either value
// means recounting its length.
TEST(RemotingGolden, RequestWithHeaderAndArguments)
{
    RemotingPacket p;
    p.headers.push_back({"userData", false, identity(false)});
    // The body is the argument list, so a call with a single null argument is an array of one
    // null. It is written as an AMF0 strict array in which each argument switches to AMF3 for
    // itself.
    p.messages.push_back({"InitService.initGame", "/1", Value::array({Value(nullptr)})});
    Bytes expected = bytes({0x00, 0x03, 0x00, 0x01,
                            0x00, 0x08, "userData", 0x00, 0x00, 0x00, 0x00, 0x0E,
                            0x11, 0x0A, 0x0B, 0x01, 0x0F, "isGuest", 0x02, 0x01,
                            0x00, 0x01,
                            0x00, 0x14, "InitService.initGame", 0x00, 0x02, "/1", 0x00, 0x00, 0x00, 0x07,
                            0x0A, 0x00, 0x00, 0x00, 0x01, 0x11, 0x01});
    EXPECT_EQ(encodeRemoting(p), expected);

    // Decoding starts from the hand-written bytes, not from the encoder's output, so a mistake
    // made alike on both sides would still show.
    RemotingPacket back = decodeRemoting(expected);
    EXPECT_EQ(back.version, 3);
    // ASSERT stops the test here if the count is wrong, because indexing an empty vector below
    // would be undefined.
    ASSERT_EQ(back.headers.size(), 1u);
    EXPECT_EQ(back.headers[0].name, "userData");
    EXPECT_FALSE(back.headers[0].mustUnderstand);
    EXPECT_EQ(back.headers[0].value, identity(false));
    ASSERT_EQ(back.messages.size(), 1u);
    EXPECT_EQ(back.messages[0].target, "InitService.initGame");
    EXPECT_EQ(back.messages[0].response, "/1");
    EXPECT_EQ(back.messages[0].body, Value::array({Value(nullptr)}));
}

// A body that is an object, not an argument array, gets one 0x11 marker and no strict array around
// it. Its length is 5 + 6 for "status", 2 + 2 for "ok" and 1 for the end of the object, which is
// 16 or 0x10.
TEST(RemotingGolden, ReplyBodyIsOneSwitchedValue)
{
    Value reply = Value::object();
    reply.set("status", "ok");
    RemotingPacket p;
    p.messages.push_back({"/1/onResult", "null", reply});
    Bytes expected = bytes({0x00, 0x03, 0x00, 0x00, 0x00, 0x01,
                            0x00, 0x0B, "/1/onResult", 0x00, 0x04, "null", 0x00, 0x00, 0x00, 0x10,
                            0x11, 0x0A, 0x0B, 0x01, 0x0D, "status", 0x06, 0x05, "ok", 0x01});
    EXPECT_EQ(encodeRemoting(p), expected);
    EXPECT_EQ(decodeRemoting(expected).messages.at(0).body, reply);
}

// Each argument repeats the 0x11 marker, yet the AMF3 reference tables carry on from one to the
// next. The second object is therefore 0x0A 0x00, a reference to object 0, and the last string is
// 0x06 0x02, a reference to string 1 shifted left by one, since "k" took string 0. Starting new
// tables per argument would change both the bytes and the length 0x18.
TEST(RemotingGolden, ArgumentsOfOneBodyShareAmf3Tables)
{
    Value shared = Value::object();
    shared.set("k", "text");
    RemotingPacket p;
    p.messages.push_back({"S.m", "/2", Value::array({shared, shared, Value("text")})});
    Bytes out = encodeRemoting(p);
    Bytes expected = bytes({0x00, 0x03, 0x00, 0x00, 0x00, 0x01,
                            0x00, 0x03, "S.m", 0x00, 0x02, "/2", 0x00, 0x00, 0x00, 0x18,
                            0x0A, 0x00, 0x00, 0x00, 0x03,
                            0x11, 0x0A, 0x0B, 0x01, 0x03, "k", 0x06, 0x09, "text", 0x01,
                            0x11, 0x0A, 0x00,
                            0x11, 0x06, 0x02});
    EXPECT_EQ(out, expected);
    Value body = decodeRemoting(out).messages.at(0).body;
    // identical() tests for the same object; plain equality would also accept two separate copies
    // and miss a lost reference.
    EXPECT_TRUE(body.get(size_t(0)).identical(body.get(size_t(1))));
    EXPECT_EQ(body.get(size_t(2)), Value("text"));
}

// References count complex values in the order they open: the body object is 0, "l" is 1, "e" is
// 2, "t" is 3 and "o" is 4, so "r" with index 4 means "o". The date takes no index. Putting
// another object or array before "o" would shift that number.
TEST(RemotingGolden, ReadsPlainAmf0Values)
{
    // A reply written in AMF0 by an older endpoint, with an unknown (-1) length.
    Bytes packet = bytes({0x00, 0x00, 0x00, 0x01,
                          0x00, 0x04, "auth", 0x01, 0x00, 0x00, 0x00, 0x05, 0x02, 0x00, 0x02, "ok",
                          0x00, 0x01,
                          0x00, 0x0B, "/1/onStatus", 0x00, 0x04, "null", 0xFF, 0xFF, 0xFF, 0xFF,
                          0x03,
                          0x00, 0x01, "n", 0x00, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0,
                          0x00, 0x01, "b", 0x01, 0x01,
                          0x00, 0x01, "s", 0x0C, 0x00, 0x00, 0x00, 0x03, "abc",
                          0x00, 0x01, "u", 0x06,
                          0x00, 0x01, "z", 0x05,
                          0x00, 0x01, "d", 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00,
                          0x00, 0x01, "l", 0x0A, 0x00, 0x00, 0x00, 0x02, 0x02, 0x00, 0x01, "x", 0x05,
                          0x00, 0x01, "e", 0x08, 0x00, 0x00, 0x00, 0x02,
                          0x00, 0x01, "0", 0x01, 0x00, 0x00, 0x01, "k", 0x01, 0x01, 0x00, 0x00, 0x09,
                          0x00, 0x01, "t", 0x10, 0x00, 0x02, "Pt", 0x00, 0x01, "x", 0x00, 0x40, 0, 0, 0, 0, 0, 0, 0,
                          0x00, 0x00, 0x09,
                          0x00, 0x01, "o", 0x03, 0x00, 0x01, "q", 0x05, 0x00, 0x00, 0x09,
                          0x00, 0x01, "r", 0x07, 0x00, 0x04,
                          0x00, 0x01, "a", 0x11, 0x04, 0x05,
                          0x00, 0x00, 0x09});
    RemotingPacket p = decodeRemoting(packet);
    EXPECT_EQ(p.version, 0);
    ASSERT_EQ(p.headers.size(), 1u);
    EXPECT_TRUE(p.headers[0].mustUnderstand);
    EXPECT_EQ(p.headers[0].value, Value("ok"));
    ASSERT_EQ(p.messages.size(), 1u);
    EXPECT_EQ(p.messages[0].target, "/1/onStatus");
    const Value& b = p.messages[0].body;
    // AMF0 numbers are doubles, and an int Value never equals a double one, so 1.0 is needed here.
    // The entry "a" switches to AMF3 and comes back as the int 5.
    EXPECT_EQ(b.get("n"), Value(1.0));
    EXPECT_EQ(b.get("b"), Value(true));
    EXPECT_EQ(b.get("s"), Value("abc"));
    // The key is checked as well as the value, since undefined alone would not prove that the
    // entry had been read.
    EXPECT_TRUE(b.has("u"));
    EXPECT_TRUE(b.get("u").isUndefined());
    EXPECT_TRUE(b.get("z").isNull());
    EXPECT_EQ(b.get("d"), Value::date(0));
    EXPECT_EQ(b.get("l"), Value::array({Value("x"), Value(nullptr)}));
    // The key "0" of the ECMA array lands in the dense part and "k" stays a named key, so the
    // expected value is built from both.
    Value ecma = Value::array({Value(false)});
    ecma.set("k", true);
    EXPECT_EQ(b.get("e"), ecma);
    EXPECT_EQ(b.get("t").objectData().className, "Pt");
    EXPECT_EQ(b.get("t").get("x"), Value(2.0));
    EXPECT_TRUE(b.get("r").identical(b.get("o")));
    EXPECT_EQ(b.get("a"), Value(5));
}

// Puts a body behind a fixed prefix: version 3, no headers and one message from "t" to "r". The
// length is given as unknown, so a case needs no byte count and the decoder must find the end of
// the body from its contents.
Bytes bodyPacket(std::initializer_list<codectest::Chunk> body)
{
    Bytes p = bytes({0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, "t", 0x00, 0x01, "r", 0xFF, 0xFF, 0xFF, 0xFF});
    Bytes b = bytes(body);
    p.insert(p.end(), b.begin(), b.end());
    return p;
}

// Nests one-element strict arrays around a null. Depth 2 gives 0A 00 00 00 01 0A 00 00 00 01 05,
// five bytes per level, so the input stays small while the nesting passes the reader's limit.
Bytes deepAmf0(int depth)
{
    Bytes body;
    for (int i = 0; i < depth; ++i) {
        body.push_back(0x0A);
        body.insert(body.end(), {0, 0, 0, 1});
    }
    body.push_back(0x05);
    Bytes p = bodyPacket({});
    p.insert(p.end(), body.begin(), body.end());
    return p;
}

// The reference to the open object points at index 0 while that object is still being read, which
// would make a value containing itself. The case of trailing bytes holds a complete null followed
// by one byte too many, so a packet must be used up exactly.
TEST(Remoting, MalformedPacketsAreDecodeErrors)
{
    struct Case {
        const char* name;
        Bytes input;
    };
    const Case cases[] = {
        {"empty", {}},
        {"truncated version", bytes({0x00})},
        {"header count without headers", bytes({0x00, 0x03, 0x00, 0x02})},
        {"truncated header name", bytes({0x00, 0x03, 0x00, 0x01, 0x00, 0x08, "user"})},
        {"message count without messages", bytes({0x00, 0x03, 0x00, 0x00, 0x00, 0x01})},
        {"missing body", bodyPacket({})},
        {"unsupported marker", bodyPacket({0x0D})},
        {"movie clip marker", bodyPacket({0x04})},
        {"reference out of range", bodyPacket({0x07, 0x00, 0x00})},
        {"reference to the open object", bodyPacket({0x03, 0x00, 0x01, "a", 0x07, 0x00, 0x00, 0x00, 0x00, 0x09})},
        {"object without its end marker", bodyPacket({0x03, 0x00, 0x01, "a", 0x05, 0x00, 0x00, 0x05})},
        {"huge strict array", bodyPacket({0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0x05})},
        {"huge long string", bodyPacket({0x0C, 0xFF, 0xFF, 0xFF, 0xFF, "abc"})},
        {"truncated date", bodyPacket({0x0B, 0x00, 0x00})},
        {"bad AMF3 inside", bodyPacket({0x11, 0x06, 0x00})},
        {"too deep", deepAmf0(Amf3Reader::kMaxDepth + 2)},
        {"bytes after the last message", bodyPacket({0x05, 0x05})},
    };
    for (const Case& c : cases) {
        // Only DecodeError is caught, so any other exception fails the test. The position may
        // equal the input size, because truncated input is noticed at its very end.
        try {
            decodeRemoting(c.input);
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const DecodeError& e) {
            EXPECT_LE(e.position(), c.input.size()) << c.name;
        }
    }
}

TEST(Remoting, OnePacketSpendsOneValueBudget)
{
    RemotingPacket p;
    Value list = Value::array();
    // Each entry is a new object; pushing one object repeatedly would let the encoder write short
    // references instead of values.
    for (int i = 0; i < 1000; ++i)
        list.push(Value::object());
    p.headers.push_back({"h", false, list});
    p.messages.push_back({"/1/onResult", "null", list});
    const Bytes wire = encodeRemoting(p);
    // The default budget accepts the packet, so the throw below comes from the smaller limit and
    // not from the bytes. A budget restarted for each header or body would let 6000 pass.
    EXPECT_EQ(decodeRemoting(wire).messages.at(0).body.length(), 1000u);
    // Either value alone fits; both together do not.
    EXPECT_THROW(decodeRemoting(wire, 6000), DecodeError);
    EXPECT_NO_THROW(decodeRemoting(wire, 9000));
}

TEST(Remoting, RoundTripOfSeveralHeadersAndMessages)
{
    RemotingPacket p;
    p.headers.push_back({"userData", false, identity(true)});
    p.headers.push_back({"other", true, Value::array({Value(1), Value(2.5)})});
    Value calls = Value::array();
    for (int i = 0; i < 3; ++i) {
        Value call = Value::object();
        call.set("method", "saveUserData");
        call.set("args", Value::array({Value(i), Value(100 * i), Value(3)}));
        calls.push(call);
    }
    p.messages.push_back({"CallsService.processCalls", "/1", Value::array({calls})});
    p.messages.push_back({"/2/onResult", "null", Value(nullptr)});
    // A strict array has no place for a named key, so this body shows that an array with only
    // named keys keeps them.
    Value assocBody = Value::array();
    assocBody.set("key", 1);
    p.messages.push_back({"/3/onStatus", "null", assocBody});
    RemotingPacket back = decodeRemoting(encodeRemoting(p));
    ASSERT_EQ(back.headers.size(), 2u);
    EXPECT_TRUE(back.headers[1].mustUnderstand);
    EXPECT_EQ(back.headers[1].value, p.headers[1].value);
    ASSERT_EQ(back.messages.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.messages[i].target, p.messages[i].target);
        EXPECT_EQ(back.messages[i].response, p.messages[i].response);
        EXPECT_EQ(back.messages[i].body, p.messages[i].body) << i;
    }
}

} // namespace
