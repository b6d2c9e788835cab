/*
 * Checks the JSON text form of Value: ordinary JSON plus keys starting with $ for what JSON lacks,
 * such as undefined, dates, bytes, class names and arrays with named fields. Tests read text with
 * parseJson, or write with toJson and read it back, and expect the same value. Bad text has to
 * throw DecodeError, while values that cannot be written make valueToJson throw standard
 * exceptions.
 */
#include "platform/value/Json.h"

#include "platform/value/Amf3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;

namespace {

TEST(Json, NumbersKeepIntApartFromDouble)
{
    struct Case {
        const char* text;
        Value expected;
    };
    // A number with no fraction or exponent that fits 32 bits becomes an int, and the rest become
    // doubles: 2147483647 is an int, 2147483648 a double. 1.0 and 1e2 are whole numbers but still
    // doubles, because of how they are written.
    const Case cases[] = {
        {"0", Value(0)},
        {"-7", Value(-7)},
        {"2147483647", Value(2147483647)},
        {"-2147483648", Value(std::numeric_limits<int32_t>::min())},
        {"2147483648", Value(2147483648.0)},
        {"-2147483649", Value(-2147483649.0)},
        {"18446744073709551615", Value(18446744073709551615.0)},
        {"1.0", Value(1.0)},
        {"1e2", Value(100.0)},
        {"0.5", Value(0.5)},
        {"{\"$number\":\"NaN\"}", Value(std::numeric_limits<double>::quiet_NaN())},
        {"{\"$number\":\"-Infinity\"}", Value(-std::numeric_limits<double>::infinity())},
    };
    for (const Case& c : cases) {
        Value v = parseJson(c.text);
        EXPECT_EQ(v, c.expected) << c.text;
        // The type is compared on its own so that the test does not rely on == telling int 1 from
        // double 1.0.
        EXPECT_EQ(v.type(), c.expected.type()) << c.text;
    }
    // The ".0" is what makes a whole double read back as a double.
    EXPECT_EQ(toJson(Value(2.0)), "2.0");
    EXPECT_EQ(toJson(Value(2)), "2");
}

TEST(Json, ConventionExpressesWhatPlainJsonLacks)
{
    Value v = parseJson(R"({
        "hole": {"$undefined": true},
        "when": {"$date": 1500},
        "raw": {"$bytes": "AAEC/w=="},
        "list": {"$array": [1, {"$undefined": true}, 3], "$assoc": {"name": "x", "3": 4}},
        "onlyAssoc": {"$assoc": {"k": null}},
        "record": {"$class": "game.LevelVO", "level": 2},
        "$$class": "a field whose name starts with a dollar"
    })");
    EXPECT_TRUE(v.has("hole"));
    EXPECT_TRUE(v.get("hole").isUndefined());
    EXPECT_EQ(v.get("when"), Value::date(1500));
    EXPECT_EQ(v.get("raw"), Value::bytes({0, 1, 2, 255}));
    Value list = v.get("list");
    // "3" continues the dense part, so it joins it.
    EXPECT_EQ(list.arrayData().dense, (std::vector<Value>{Value(1), Value(), Value(3), Value(4)}));
    // Only "name" remains here: the dense part held indexes 0 to 2, so the key "3" became its next
    // element.
    EXPECT_EQ(list.arrayData().assoc.size(), 1u);
    EXPECT_EQ(list.get("name"), Value("x"));
    EXPECT_TRUE(v.get("onlyAssoc").isArray());
    EXPECT_EQ(v.get("record").objectData().className, "game.LevelVO");
    EXPECT_EQ(v.get("record").get("level"), Value(2));
    // A doubled $ is the escape for a field name that starts with one, so "$$class" becomes the
    // field "$class" and does not set the class name.
    EXPECT_EQ(v.get("$class"), Value("a field whose name starts with a dollar"));
    EXPECT_TRUE(v.objectData().className.empty());

    // And back: the same text form reads to the same value.
    EXPECT_EQ(parseJson(toJson(v)), v);
    EXPECT_EQ(parseJson(toJson(v, 2)), v);
}

TEST(Json, RoundTripOfEveryValueKind)
{
    // Holds undefined and null side by side, which must stay distinct, and a named key, which a
    // plain JSON array cannot carry.
    Value sparse = Value::array({Value(), Value(nullptr)});
    sparse.set("key", Value::array());
    Value shared = Value::array({Value("s")});
    Value o = Value::object();
    o.set("a", shared);
    o.set("b", shared);
    // Names that already start with $ must be escaped on writing, or they would be read back as
    // markers.
    o.set("$odd", 1);
    o.set("$$odder", 2);
    const Value cases[] = {
        Value(), Value(nullptr), Value(false), Value(-5), Value(0.25), Value(-0.0),
        Value(std::numeric_limits<double>::infinity()), Value("text \"quoted\" \n ünï"),
        Value::date(-1), Value::bytes({}), Value::bytes({1, 2, 3, 4, 5}), Value::array(), Value::object(),
        Value::object("Named"), sparse, o,
    };
    for (const Value& v : cases) {
        Value back = parseJson(toJson(v));
        EXPECT_EQ(back, v) << toJson(v);
        EXPECT_EQ(back.type(), v.type()) << toJson(v);
    }
    // Through AMF3 and back to the same JSON text.
    Value fromText = parseJson(R"({"rows":[{"id":1,"layout":"abc"},{"id":2,"layout":"def"}],"v":1.5})");
    // Comparing the texts shows that AMF3 kept the ints, the double and the order of the fields.
    EXPECT_EQ(toJson(decodeAmf3(encodeAmf3(fromText))), toJson(fromText));
}

TEST(Json, BadInputIsADecodeError)
{
    // Covers broken syntax, markers holding the wrong type, a number too large for a double, and a
    // byte that is not UTF-8. $array is refused without $assoc, although $assoc may stand alone,
    // and neither allows other keys beside it.
    const char* cases[] = {
        "",
        "{",
        "[1,]",
        "{\"a\":1}x",
        "nul",
        "{\"$undefined\": false}",
        "{\"$date\": \"yesterday\"}",
        "{\"$bytes\": \"abc\"}",
        "{\"$bytes\": \"ab=c\"}",
        "{\"$bytes\": 5}",
        "{\"$number\": \"Lots\"}",
        "{\"$assoc\": []}",
        "{\"$assoc\": {}, \"other\": 1}",
        "{\"$array\": [1]}",
        "{\"$assoc\": {}, \"$array\": 3}",
        "{\"$class\": 3}",
        "[6E6666666]",
        "\"\xff\"",
    };
    for (const char* text : cases)
        EXPECT_THROW(parseJson(text), DecodeError) << text;

    // Depth has to be limited before nested input can exhaust the stack. The second text, 600
    // levels with every bracket closed, shows that depth alone is enough for refusal and that the
    // limit lies below 600.
    std::string deep(100000, '[');
    EXPECT_THROW(parseJson(deep), DecodeError);
    std::string nestedOk = std::string(600, '[') + std::string(600, ']');
    EXPECT_THROW(parseJson(nestedOk), DecodeError);

    try {
        parseJson("[1, 2, oops]");
        FAIL();
    } catch (const DecodeError& e) {
        // The unexpected "o" is at index 7 counting from 0; the reported position is one more.
        EXPECT_EQ(e.position(), 8u);
    }
}

TEST(Json, TextThatIsNotUtf8IsWrittenWithReplacements)
{
    // Writing is more lenient than parsing: the byte ff, which parseJson refuses, is replaced by
    // U+FFFD, the three bytes ef bf bd.
    EXPECT_EQ(toJson(Value(std::string("a\xff"))), "\"a\xef\xbf\xbd\"");
}

TEST(Json, ValuesThatCannotBeWrittenOutAreRefused)
{
    Value cyclic = Value::array();
    // The array now contains itself, so writing it out would never end. Clearing it after the
    // check breaks the cycle, which shared ownership could not free.
    cyclic.push(cyclic);
    EXPECT_THROW(valueToJson(cyclic), std::invalid_argument);
    cyclic.arrayData().dense.clear();

    // 40 levels, each holding the level below twice: 2^40 nodes written out in full.
    Value v = Value::array();
    // Each level refers to the level below twice, so little memory is used although the written
    // text would double at every step. The refusal is a length_error, distinct from the
    // invalid_argument for a cycle.
    for (int i = 0; i < 40; ++i)
        v = Value::array({v, v});
    EXPECT_THROW(valueToJson(v), std::length_error);
}

} // namespace
