/*
 * Checks the AMF3 writer and reader against exact bytes, then against each other, then against
 * input that has to be refused. Most tests use encodeAmf3() and decodeAmf3(), which handle one
 * value with fresh reference tables; those that write or read several values in a row use
 * Amf3Writer and Amf3Reader, whose string, object and trait tables last for the whole stream.
 * Sharing matters throughout: a container met twice goes out once and then as a slot number, and
 * must come back as one container. The last tests hold down what a small input can cost in depth,
 * text and number of values.
 */
#include "platform/value/Amf3.h"

#include "platform/CodecBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;
using codectest::bytes;

namespace {

Value roundTrip(const Value& v) { return decodeAmf3(encodeAmf3(v)); }

// Fields are set in the order given, and the golden tests rely on that order in the bytes. An
// empty class name makes a plain object.
Value obj(std::initializer_list<std::pair<const char*, Value>> fields, std::string className = {})
{
    Value o = Value::object(std::move(className));
    for (const auto& [k, v] : fields)
        o.set(k, v);
    return o;
}

TEST(Amf3Golden, ScalarsAndIntegerWidths)
{
    struct Case {
        Value value;
        Bytes expected;
    };
    // Integers take 7 bits a byte with the high bit meaning more follows, except that a fourth
    // byte gives all 8, for 29 bits in total. So 128 is 81 00, and 2097152 is 80 C0 80 00: 0x40
    // shifted left by 15. Lengths are doubled with the low bit set for inline data, so "hi" has 2
    // * 2 + 1 = 05.
    const Case cases[] = {
        {Value(), bytes({0x00})},
        {Value(nullptr), bytes({0x01})},
        {Value(false), bytes({0x02})},
        {Value(true), bytes({0x03})},
        {Value(0), bytes({0x04, 0x00})},
        {Value(127), bytes({0x04, 0x7F})},
        {Value(128), bytes({0x04, 0x81, 0x00})},
        {Value(16383), bytes({0x04, 0xFF, 0x7F})},
        {Value(16384), bytes({0x04, 0x81, 0x80, 0x00})},
        {Value(2097151), bytes({0x04, 0xFF, 0xFF, 0x7F})},
        {Value(2097152), bytes({0x04, 0x80, 0xC0, 0x80, 0x00})},
        {Value((1 << 28) - 1), bytes({0x04, 0xBF, 0xFF, 0xFF, 0xFF})},
        {Value(-1), bytes({0x04, 0xFF, 0xFF, 0xFF, 0xFF})},
        {Value(-(1 << 28)), bytes({0x04, 0xC0, 0x80, 0x80, 0x00})},
        // Outside 29 bits an int travels as a double (and comes back as one).
        {Value(double(1 << 28)), bytes({0x05, 0x41, 0xB0, 0, 0, 0, 0, 0, 0})},
        {Value(1.5), bytes({0x05, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0})},
        // A double stays a double even when whole.
        {Value(2.0), bytes({0x05, 0x40, 0x00, 0, 0, 0, 0, 0, 0})},
        {Value(""), bytes({0x06, 0x01})},
        {Value("hi"), bytes({0x06, 0x05, "hi"})},
        {Value::date(0), bytes({0x08, 0x01, 0, 0, 0, 0, 0, 0, 0, 0})},
        {Value::bytes({1, 2, 3}), bytes({0x0C, 0x07, 1, 2, 3})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodeAmf3(c.value), c.expected) << c.value.toString();
        EXPECT_EQ(decodeAmf3(c.expected), c.value) << c.value.toString();
    }
    // These go one way only: an int outside the range gives a double's bytes and reads back as a
    // double, so it cannot stand in a table that checks both directions.
    EXPECT_EQ(encodeAmf3(Value(1 << 28)), bytes({0x05, 0x41, 0xB0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(encodeAmf3(Value(-(1 << 28) - 1)), bytes({0x05, 0xC1, 0xB0, 0, 0, 0x01, 0, 0, 0}));
}

TEST(Amf3Golden, StringsAreReferencedExceptTheEmptyOne)
{
    Value list = Value::array({Value("a"), Value("a"), Value(""), Value("")});
    // 09 09 is a list of 4 (4 * 2 + 1), and the 01 after it is the empty key that ends the
    // associative part. The first "a" takes string slot 0, so the second is 06 00. An empty string
    // is written as 01 each time and takes no slot.
    Bytes expected = bytes({0x09, 0x09, 0x01, 0x06, 0x03, "a", 0x06, 0x00, 0x06, 0x01, 0x06, 0x01});
    EXPECT_EQ(encodeAmf3(list), expected);
    EXPECT_EQ(decodeAmf3(expected), list);
}

TEST(Amf3Golden, AnonymousObjectsShareOneTraitAndKeysAreReferenced)
{
    Value list = Value::array({obj({{"a", 1}, {"b", "x"}}), obj({{"a", 2}, {"b", "x"}})});
    // 0B means inline object, inline trait, dynamic, no sealed members; the 01 after it is the
    // empty class name. "a", "b" and "x" take string slots 0, 1 and 2. The second object therefore
    // starts with 01 for trait 0 and names its keys 00 and 02, with 06 04 for "x".
    Bytes expected = bytes({0x09, 0x05, 0x01,
                            0x0A, 0x0B, 0x01, 0x03, "a", 0x04, 0x01, 0x03, "b", 0x06, 0x03, "x", 0x01,
                            0x0A, 0x01, 0x00, 0x04, 0x02, 0x02, 0x06, 0x04, 0x01});
    EXPECT_EQ(encodeAmf3(list), expected);
    EXPECT_EQ(decodeAmf3(expected), list);
}

TEST(Amf3Golden, SharedObjectIsWrittenOnceThenReferenced)
{
    Value inner = Value::object();
    Value list = Value::array({inner, inner});
    // The list takes object slot 0, the inner object slot 1.
    Bytes expected = bytes({0x09, 0x05, 0x01, 0x0A, 0x0B, 0x01, 0x01, 0x0A, 0x02});
    EXPECT_EQ(encodeAmf3(list), expected);
    Value back = decodeAmf3(expected);
    // Equality would also hold for two separate empty objects; identical() asks for the same one.
    EXPECT_TRUE(back.get(size_t(0)).identical(back.get(size_t(1))));
}

TEST(Amf3Golden, TypedObjectHasSealedMembersAndClassName)
{
    Value pt = obj({{"x", 1}, {"y", 2}}, "Pt");
    Value list = Value::array({pt, obj({{"x", 3}, {"y", 4}}, "Pt")});
    // 23 is two sealed members (2 << 4) over the bits 0011 for inline object and inline trait, not
    // dynamic. The names come once, then the values in the same order. The second object is just
    // 01 for trait 0 and its two values, with no closing empty key because nothing dynamic can
    // follow.
    Bytes expected = bytes({0x09, 0x05, 0x01,
                            0x0A, 0x23, 0x05, "Pt", 0x03, "x", 0x03, "y", 0x04, 0x01, 0x04, 0x02,
                            0x0A, 0x01, 0x04, 0x03, 0x04, 0x04});
    EXPECT_EQ(encodeAmf3(list), expected);
    Value back = decodeAmf3(expected);
    EXPECT_EQ(back, list);
    EXPECT_EQ(back.get(size_t(1)).objectData().className, "Pt");
}

TEST(Amf3Golden, WriterWithoutClassNamesWritesPlainObjects)
{
    // With class names off, the typed object loses "Pt" and goes out in the dynamic form, its key
    // beside its value and an empty key at the end.
    Amf3Writer w(false);
    w.write(obj({{"x", 1}}, "Pt"));
    EXPECT_EQ(w.bytes(), bytes({0x0A, 0x0B, 0x01, 0x03, "x", 0x04, 0x01, 0x01}));
}

TEST(Amf3Golden, ListWithAssociativePart)
{
    Value list = Value::array({Value(1)});
    list.set("k", true);
    // The associative pairs come before the dense elements on the wire, though the dense count is
    // already in the header.
    Bytes expected = bytes({0x09, 0x03, 0x03, "k", 0x03, 0x01, 0x04, 0x01});
    EXPECT_EQ(encodeAmf3(list), expected);
    EXPECT_EQ(decodeAmf3(expected), list);
}

TEST(Amf3Golden, ReadsMarkersWithoutAValueKindOfTheirOwn)
{
    struct Case {
        const char* name;
        Bytes input;
        Value expected;
    };
    // The second key travels as the integer 2 and becomes the text "2", because the dictionary is
    // read into an ordinary object.
    Value dict = obj({{"k", 7}, {"2", "two"}});
    // Each input is read into the nearest kind Value has. In the uint vector FF FF FF FF is
    // 4294967295, too big for a 32-bit int, so it arrives as a double, while the same bytes in the
    // int vector are -1. Dates and XML texts take object slots as well: after the list in slot 0
    // they are slot 1, hence the reference 02.
    const Case cases[] = {
        {"xml", bytes({0x0B, 0x09, "<a/>"}), Value("<a/>")},
        {"xml document", bytes({0x07, 0x09, "<a/>"}), Value("<a/>")},
        {"vector of int", bytes({0x0D, 0x05, 0x00, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}),
         Value::array({Value(1), Value(-1)})},
        {"vector of uint", bytes({0x0E, 0x05, 0x01, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}),
         Value::array({Value(1), Value(4294967295.0)})},
        {"vector of double", bytes({0x0F, 0x03, 0x00, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}), Value::array({Value(1.5)})},
        {"vector of object", bytes({0x10, 0x05, 0x00, 0x07, "Foo", 0x06, 0x03, "a", 0x01}),
         Value::array({Value("a"), Value(nullptr)})},
        {"dictionary", bytes({0x11, 0x05, 0x00, 0x06, 0x03, "k", 0x04, 0x07, 0x04, 0x02, 0x06, 0x07, "two"}), dict},
        {"sealed and dynamic members",
         bytes({0x0A, 0x1B, 0x03, "C", 0x03, "a", 0x04, 0x01, 0x03, "b", 0x04, 0x02, 0x01}),
         obj({{"a", 1}, {"b", 2}}, "C")},
        {"array collection is its list",
         bytes({0x0A, 0x07, 0x43, "flex.messaging.io.ArrayCollection", 0x09, 0x03, 0x01, 0x04, 0x05}),
         Value::array({Value(5)})},
        {"object proxy is its object",
         bytes({0x0A, 0x07, 0x3B, "flex.messaging.io.ObjectProxy", 0x0A, 0x0B, 0x01, 0x03, "a", 0x03, 0x01}),
         obj({{"a", true}})},
        {"reference to a date",
         bytes({0x09, 0x05, 0x01, 0x08, 0x01, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0x08, 0x02}),
         Value::array({Value::date(1), Value::date(1)})},
        {"reference to an xml text", bytes({0x09, 0x05, 0x01, 0x0B, 0x03, "x", 0x0B, 0x02}),
         Value::array({Value("x"), Value("x")})},
        {"trait of an earlier typed object",
         bytes({0x09, 0x05, 0x01, 0x0A, 0x13, 0x03, "T", 0x03, "v", 0x04, 0x01, 0x0A, 0x01, 0x04, 0x02}),
         Value::array({obj({{"v", 1}}, "T"), obj({{"v", 2}}, "T")})},
    };
    for (const Case& c : cases) {
        Value got;
        ASSERT_NO_THROW(got = decodeAmf3(c.input)) << c.name;
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(Amf3Golden, WritesMarkersWithoutAValueKindOfTheirOwn)
{
    Amf3Writer w;
    w.writeXml("<a/>");
    w.writeXmlDocument("<b/>");
    w.writeVectorInt({1, -1});
    // The flag goes out as the 01 after the count, where the int vector has 00.
    w.writeVectorUint({2}, true);
    w.writeVectorDouble({1.5});
    w.writeVectorObject({Value("a")}, "Foo");
    w.writeDictionary({{Value("k"), Value(7)}});
    Bytes expected = bytes({0x0B, 0x09, "<a/>", 0x07, 0x09, "<b/>",
                            0x0D, 0x05, 0x00, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF,
                            0x0E, 0x03, 0x01, 0, 0, 0, 2,
                            0x0F, 0x03, 0x00, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0,
                            0x10, 0x03, 0x00, 0x07, "Foo", 0x06, 0x03, "a",
                            0x11, 0x03, 0x00, 0x06, 0x03, "k", 0x04, 0x07});
    EXPECT_EQ(w.bytes(), expected);

    // The stream reads back value by value; each of them took an object slot.
    Amf3Reader r(w.bytes().data(), w.bytes().size());
    EXPECT_EQ(r.read(), Value("<a/>"));
    EXPECT_EQ(r.read(), Value("<b/>"));
    EXPECT_EQ(r.read(), Value::array({Value(1), Value(-1)}));
    // The fixed flag, and further down the class name "Foo", leave no trace: all vectors read back
    // as plain lists.
    EXPECT_EQ(r.read(), Value::array({Value(2)}));
    EXPECT_EQ(r.read(), Value::array({Value(1.5)}));
    EXPECT_EQ(r.read(), Value::array({Value("a")}));
    EXPECT_EQ(r.read(), obj({{"k", 7}}));
    EXPECT_TRUE(r.atEnd());
}

TEST(Amf3Golden, IndexKeysThatContinueTheDensePartJoinIt)
{
    // dense [9]; associative "1" -> 7, "2" -> 8, "5" -> 6, "0" -> 1 (loses to the dense element), "k" -> 0
    Bytes input = bytes({0x09, 0x03,
                         0x03, "1", 0x04, 0x07, 0x03, "5", 0x04, 0x06, 0x03, "2", 0x04, 0x08,
                         0x03, "0", 0x04, 0x01, 0x03, "k", 0x04, 0x00, 0x01,
                         0x04, 0x09});
    Value v = decodeAmf3(input);
    const ArrayData& a = v.arrayData();
    // "1" and "2" extend the list past the 9 even though "5" stands between them in the input. "5"
    // stays associative because indexes 3 and 4 are missing.
    EXPECT_EQ(a.dense, (std::vector<Value>{Value(9), Value(7), Value(8)}));
    ASSERT_EQ(a.assoc.size(), 2u);
    EXPECT_EQ(v.get("k"), Value(0));
    EXPECT_EQ(v.get("5"), Value(6));
}

TEST(Amf3RoundTrip, EveryValueKind)
{
    Value shared = obj({{"s", "shared"}});
    Value sparse = Value::array({Value(1), Value(), Value(3)});
    sparse.set("name", "list");
    sparse.set("100000000", 5); // beyond any dense growth: stays associative
    // On the wire an empty key also ends an object's dynamic members. If it were written there as
    // an ordinary key, "b" behind it would be lost.
    Value emptyKey = Value::object();
    emptyKey.set("", 1);
    emptyKey.set("b", 2);
    // Among these is a NaN, which passes only because Value's equality, unlike that of a plain
    // double, takes two NaNs as equal.
    const Value cases[] = {
        Value(),
        Value(nullptr),
        Value(true),
        Value(-(1 << 28)),
        Value((1 << 28) - 1),
        Value(0.1),
        Value(-0.0),
        Value(std::numeric_limits<double>::infinity()),
        Value(std::numeric_limits<double>::quiet_NaN()),
        Value(std::numeric_limits<double>::denorm_min()),
        Value(""),
        Value("Grüße, 世界"),
        Value(std::string(100000, 'x')),
        Value::date(1766700000123.0),
        Value::bytes({}),
        Value::bytes({0, 255, 10}),
        Value::array(),
        sparse,
        obj({{"a", shared}, {"b", Value::array({shared, shared})}, {"c", obj({{"d", obj({})}})}}),
        obj({{"level", 3}, {"stars", Value::array({Value(1), Value(2)})}}, "game.LevelVO"),
        emptyKey,
    };
    for (const Value& v : cases)
        EXPECT_EQ(roundTrip(v), v) << v.toString();
}

TEST(Amf3RoundTrip, IntsBeyondTwentyNineBitsComeBackAsDoubles)
{
    for (int32_t i : {1 << 28, -(1 << 28) - 1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
        Value back = roundTrip(Value(i));
        ASSERT_TRUE(back.isDouble()) << i;
        // The comparison can be exact: a double holds any 32-bit integer without rounding.
        EXPECT_EQ(back.asDouble(), static_cast<double>(i));
    }
}

TEST(Amf3RoundTrip, SharingSurvivesAndStreamsShareTables)
{
    Value shared = Value::array({Value("x")});
    Value root = obj({{"a", shared}, {"b", shared}});
    Value back = roundTrip(root);
    EXPECT_TRUE(back.get("a").identical(back.get("b")));

    // One writer takes all four values, so the repeats are references into tables filled by
    // earlier write() calls. The reader must likewise keep its tables from one read() to the next.
    Amf3Writer w;
    w.write(Value("repeated text"));
    w.write(Value("repeated text"));
    w.write(shared);
    w.write(shared);
    Amf3Reader r(w.bytes().data(), w.bytes().size());
    EXPECT_EQ(r.read(), Value("repeated text"));
    EXPECT_EQ(r.read(), Value("repeated text"));
    Value first = r.read();
    EXPECT_TRUE(r.read().identical(first));
    EXPECT_TRUE(r.atEnd());
    // Nothing is left over and nothing is read past the end, so a caller can go on from
    // position().
    EXPECT_EQ(r.position(), w.bytes().size());
}

TEST(Amf3Writer, ObjectsWrittenOneAfterAnotherAreNeverMistakenForEachOther)
{
    // Each temporary dies after its write; a later one may be built at the same address.
    Amf3Writer w;
    // If a dead object's address still counted as known, row 1 could go out as a reference to row
    // 0, and the comparison below would fail on it.
    for (int i = 0; i < 50; ++i)
        w.write(obj({{"row", i}}));
    Amf3Reader r(w.bytes().data(), w.bytes().size());
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(r.read(), obj({{"row", i}})) << i;
}

TEST(Amf3Writer, ManyStringsAndObjectsAreEachReferencedAfterTheirFirstWrite)
{
    Value list = Value::array();
    // Holds a handle to each object so that the second loop can push the same containers again,
    // not equal copies.
    std::vector<Value> objects;
    for (int i = 0; i < 3000; ++i) {
        objects.push_back(obj({{"n", i}}));
        list.push(Value("text " + std::to_string(i)));
        list.push(objects.back());
    }
    for (int i = 2999; i >= 0; --i) {
        list.push(Value("text " + std::to_string(i)));
        list.push(objects[static_cast<size_t>(i)]);
    }
    Bytes once = encodeAmf3(list);
    Value back = decodeAmf3(once);
    ASSERT_EQ(back, list);
    // Object i is at 2i + 1 in the first half. The second half runs backwards, which puts it at
    // 6001 + 2 * (2999 - i) = 11999 - 2i; object 2999 is at 5999 and again at 6001.
    for (size_t i = 0; i < 3000; ++i)
        ASSERT_TRUE(back.get(2 * i + 1).identical(back.get(11999 - 2 * i))) << i;
    // The second half is references only: at most 3 bytes per string and per object.
    Value firstHalf = Value::array(std::vector<Value>(list.arrayData().dense.begin(), list.arrayData().dense.begin() + 6000));
    // Slot numbers stay near 3000, so doubled they are about 6000 and fit in two bytes (under
    // 16384). The marker makes three.
    EXPECT_LE(once.size(), encodeAmf3(firstHalf).size() + 6000 * 3);
}

TEST(Amf3Writer, RefusesWhatTheReaderWouldRefuse)
{
    Value cyclic = Value::object();
    cyclic.set("self", cyclic);
    EXPECT_THROW(encodeAmf3(cyclic), std::invalid_argument);
    // The object holds a handle to itself, which would keep it alive after the test.
    cyclic.remove("self"); // let the object go

    Value deep = Value::array();
    // A second handle to the same list. It moves down one level each round, while deep stays at
    // the top and gains the whole chain.
    Value cur = deep;
    for (int i = 0; i < Amf3Writer::kMaxDepth + 5; ++i) {
        Value next = Value::array();
        cur.push(next);
        cur = next;
    }
    EXPECT_THROW(encodeAmf3(deep), std::invalid_argument);
}

// Builds a chain of lists with one element each: 09, then 03 for a count of 1, then 01 for no
// keys, with a null at the bottom. That is 3 * depth + 1 bytes, so 100000 levels fit in about 300
// kB and would exhaust the stack of a reader that recursed without a limit.
Bytes nested(int depth)
{
    Bytes b;
    for (int i = 0; i < depth; ++i) {
        b.push_back(0x09);
        b.push_back(0x03);
        b.push_back(0x01);
    }
    b.push_back(0x01);
    return b;
}

// One long text then references to it: tiny to send, enormous when every copy is made.
Bytes referenceBomb()
{
    // Put together by hand from two writers. This one gives just the list's count, and the other
    // writes the text in full as string slot 0. The loop then adds 199999 references of two bytes
    // each. The input is about 1.4 MB, but 200000 copies of a 1 MiB text would be near 195 GiB.
    Amf3Writer w;
    const size_t n = 200000;
    Bytes out = bytes({0x09});
    w.writeU29(static_cast<uint32_t>(n << 1) | 1);
    out.insert(out.end(), w.bytes().begin(), w.bytes().end());
    out.push_back(0x01);
    std::string big(1 << 20, 'z');
    Amf3Writer s;
    s.write(Value(big));
    out.insert(out.end(), s.bytes().begin(), s.bytes().end());
    for (size_t i = 1; i < n; ++i) {
        out.push_back(0x06);
        out.push_back(0x00);
    }
    return out;
}

TEST(Amf3Reader, MalformedInputIsADecodeError)
{
    struct Case {
        const char* name;
        Bytes input;
    };
    // The huge counts must be refused from the header alone: 09 FF FF FF FF promises 268435455
    // elements with almost nothing behind it, and reserving room for them first would already do
    // the harm. A container that refers to its own slot while still being read is an error too.
    // Bytes after the value count as malformed because decodeAmf3() takes exactly one value.
    const Case cases[] = {
        {"empty", {}},
        {"truncated integer", bytes({0x04, 0x80})},
        {"truncated double", bytes({0x05, 0x00, 0x00})},
        {"truncated string", bytes({0x06, 0x07, "a"})},
        {"string reference out of range", bytes({0x06, 0x00})},
        {"unknown marker", bytes({0x12})},
        {"unknown high marker", bytes({0xFF})},
        {"object reference out of range", bytes({0x0A, 0x00})},
        {"trait reference out of range", bytes({0x0A, 0x01})},
        {"array reference out of range", bytes({0x09, 0x04})},
        {"date reference out of range", bytes({0x08, 0x00})},
        {"huge dense count", bytes({0x09, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
        {"huge byte array", bytes({0x0C, 0xFF, 0xFF, 0xFF, 0xFF, 0x00})},
        {"huge string", bytes({0x06, 0xBF, 0xFF, 0xFF, 0xFF, "abc"})},
        {"huge vector", bytes({0x0D, 0xFF, 0xFF, 0xFF, 0xFF, 0x00})},
        {"huge vector of objects", bytes({0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01})},
        {"huge dictionary", bytes({0x11, 0xFF, 0xFF, 0xFF, 0xFF, 0x00})},
        {"huge sealed member count", bytes({0x0A, 0xFF, 0xFF, 0xFF, 0xF3, 0x01})},
        {"object without its end", bytes({0x0A, 0x0B, 0x01, 0x03, "a", 0x04, 0x01})},
        {"list refers to itself", bytes({0x09, 0x03, 0x01, 0x09, 0x00})},
        {"object refers to itself", bytes({0x0A, 0x0B, 0x01, 0x03, "a", 0x0A, 0x00, 0x01})},
        {"unknown externalizable class", bytes({0x0A, 0x07, 0x03, "X", 0x01})},
        {"externalizable with sealed members", bytes({0x0A, 0x17, 0x03, "X", 0x01})},
        {"array collection refers to itself",
         bytes({0x0A, 0x07, 0x43, "flex.messaging.io.ArrayCollection", 0x09, 0x03, 0x01, 0x0A, 0x00})},
        {"bytes after the value", bytes({0x01, 0x01})},
        {"too deep", nested(Amf3Reader::kMaxDepth + 2)},
        {"far too deep", nested(100000)},
        {"reference bomb", referenceBomb()},
    };
    // Only DecodeError is caught, so another kind of exception also fails the test. The position
    // must lie within the input or at its end, and the message must name it.
    for (const Case& c : cases) {
        try {
            decodeAmf3(c.input);
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const DecodeError& e) {
            EXPECT_LE(e.position(), c.input.size()) << c.name;
            EXPECT_NE(std::string(e.what()).find("at byte"), std::string::npos) << c.name;
        }
    }
    // Exactly the permitted depth still decodes, so the limit is not drawn too tight.
    EXPECT_NO_THROW(decodeAmf3(nested(Amf3Reader::kMaxDepth)));
}

TEST(Amf3Reader, ErrorNamesWhereItStopped)
{
    try {
        decodeAmf3(bytes({0x09, 0x05, 0x01, 0x04, 0x01, 0x13}));
        FAIL();
    } catch (const DecodeError& e) {
        // The list header takes bytes 0 to 2 and the first element bytes 3 and 4, so the unknown
        // marker 0x13, which is 19, stands at byte 5.
        EXPECT_EQ(e.position(), 5u);
        EXPECT_NE(std::string(e.what()).find("marker 19"), std::string::npos) << e.what();
    }
}

TEST(Amf3Reader, ManyReferencesToOneBigListCostNothingExtra)
{
    // Containers are shared, so a million references to one list make a million handles.
    Value big = Value::array();
    for (int i = 0; i < 1000; ++i)
        big.push(Value(std::string(100, 'a' + i % 26)));
    Value root = Value::array();
    // Expanding every reference would mean a billion texts, 1000 for each of a million lists.
    // Comparing the last element with the first shows that one list serves them all.
    for (int i = 0; i < 1000000; ++i)
        root.push(big);
    Value back = roundTrip(root);
    ASSERT_EQ(back.length(), 1000000u);
    EXPECT_TRUE(back.get(size_t(999999)).identical(back.get(size_t(0))));
}

TEST(Amf3Reader, ValueBudgetBoundsWhatADecodeMakes)
{
    // Three bytes an empty object: a small input would otherwise make a tree many times its size.
    Value list = Value::array();
    for (int i = 0; i < 100000; ++i)
        list.push(Value::object());
    const Bytes wire = encodeAmf3(list);
    EXPECT_EQ(decodeAmf3(wire).length(), 100000u);
    try {
        // The 100000 objects and the list around them come to 100001 * 4 = 400004, well over this
        // limit.
        decodeAmf3(wire, 100000); // each container counts four
        ADD_FAILURE() << "decoded past the limit";
    } catch (const DecodeError& e) {
        EXPECT_NE(std::string(e.what()).find("more values than the limit"), std::string::npos) << e.what();
    }
    // Just enough for the 100000 objects plus one more container, the list itself, so a limit met
    // exactly is accepted.
    EXPECT_EQ(decodeAmf3(wire, 100000 * Amf3Reader::kContainerCost + Amf3Reader::kContainerCost).length(), 100000u);

    // Number vectors are charged for their count before anything is reserved.
    Amf3Writer w;
    w.writeVectorInt(std::vector<int32_t>(1000, 7));
    EXPECT_THROW(decodeAmf3(w.bytes(), 500), DecodeError);
    EXPECT_EQ(decodeAmf3(w.bytes()).length(), 1000u);
}

} // namespace
