/*
 * Checks how FormEncoder turns the fields of an object into a form body: name=value pairs, escaped
 * on both sides and joined by & in the order they were set.
 */
#include "platform/net/FormEncoder.h"

#include <gtest/gtest.h>

using platform::FormEncoder;
using platform::Value;

TEST(FormEncoder, EachValueIsSentAsItsTextForm)
{
    struct Case {
        Value value;
        const char* expected;
    };
    // A space becomes +, so a literal + has to be escaped: 1e21 has the text 1e+21 and is sent as
    // 1e%2B21. Escaping works on UTF-8 bytes, giving two escapes for one accented letter.
    // Undefined is sent as null.
    const Case cases[] = {
        {Value(7), "v=7"},
        {Value(-1.5), "v=-1.5"},
        {Value(1e21), "v=1e%2B21"},
        {Value(true), "v=true"},
        {Value(false), "v=false"},
        {Value::null(), "v=null"},
        {Value(), "v=null"},
        {Value(""), "v="},
        {Value("a b&c=d/e+f"), "v=a+b%26c%3Dd%2Fe%2Bf"},
        {Value("\xC3\xA9t\xC3\xA9"), "v=%C3%A9t%C3%A9"},
        {Value("safe-_.*~"), "v=safe-_.*%7E"},
    };
    for (const auto& c : cases) {
        Value form = Value::object();
        form.set("v", c.value);
        EXPECT_EQ(FormEncoder::encode(form), c.expected) << c.expected;
    }
}

TEST(FormEncoder, NamesAreEscapedAndPairsJoined)
{
    Value form = Value::object();
    form.set("user id", "12");
    form.set("hash", "abc");
    EXPECT_EQ(FormEncoder::encode(form), "user+id=12&hash=abc");
}

TEST(FormEncoder, NoValuesGiveAnEmptyBody)
{
    EXPECT_EQ(FormEncoder::encode(Value()), "");
    EXPECT_EQ(FormEncoder::encode(Value::object()), "");
    // A value that cannot hold fields gives an empty body, not an error.
    EXPECT_EQ(FormEncoder::encode(Value("not a container")), "");
}
