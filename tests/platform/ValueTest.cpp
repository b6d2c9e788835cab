/*
 * Pins down how Value behaves as a dynamically typed value: which kinds stay distinct, how each
 * converts to number, 32-bit integer, text and boolean, and how lists and objects store their
 * keys. Objects are handles to shared contents, so the last two tests separate copying a handle
 * from cloning. Each test stands alone and builds its own values.
 */
#include "platform/value/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using platform::Value;

TEST(Value, KeepsUndefinedApartFromNullAndIntApartFromDouble)
{
    EXPECT_TRUE(Value().isUndefined());
    EXPECT_TRUE(Value(nullptr).isNull());
    EXPECT_NE(Value(), Value(nullptr));
    EXPECT_TRUE(Value(3).isInt());
    EXPECT_TRUE(Value(3.0).isDouble());
    EXPECT_NE(Value(3), Value(3.0));
    // 2 to the 40th does not fit in 32 bits, so the integer is held as a double instead of being
    // cut short.
    EXPECT_TRUE(Value(int64_t{1} << 40).isDouble());
    EXPECT_TRUE(Value("x").isString());
}

// Conversion to int32 drops the fraction and wraps modulo 2^32: 4294967297 is 2^32 + 1 and gives
// 1, while 2147483648 is 2^31 and gives INT32_MIN. NaN and infinity give 0. Text switches to an
// exponent at 1e21 and below 0.000001. Strings must be numbers as a whole, apart from outer
// spaces, so "12abc" and "inf" are NaN although C's strtod would accept a part or all of them.
TEST(Value, ConvertsAsTheLanguageDoes)
{
    struct Case { Value v; double num; int32_t i32; const char* text; bool truth; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {Value(), nan, 0, "undefined", false},
        {Value(nullptr), 0, 0, "null", false},
        {Value(true), 1, 1, "true", true},
        {Value(1.5), 1.5, 1, "1.5", true},
        {Value(-1.5), -1.5, -1, "-1.5", true},
        {Value(4294967297.0), 4294967297.0, 1, "4294967297", true},
        {Value(2147483648.0), 2147483648.0, INT32_MIN, "2147483648", true},
        {Value(1e21), 1e21, -559939584, "1e+21", true},
        {Value(1e-7), 1e-7, 0, "1e-7", true},
        {Value(0.000001), 0.000001, 0, "0.000001", true},
        {Value(123456789012.0), 123456789012.0, -1097262572, "123456789012", true},
        {Value(nan), nan, 0, "NaN", false},
        {Value(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity(), 0, "Infinity", true},
        {Value(" 42 "), 42, 42, " 42 ", true},
        {Value(""), 0, 0, "", false},
        {Value("0x1F"), 31, 31, "0x1F", true},
        {Value("12abc"), nan, 0, "12abc", true},
        {Value("inf"), nan, 0, "inf", true},
        {Value(0.1 + 0.2), 0.1 + 0.2, 0, "0.30000000000000004", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double n = c.v.toNumber();
        // NaN is unequal even to itself, so an equality check would fail on a correct result.
        if (std::isnan(c.num))
            EXPECT_TRUE(std::isnan(n));
        else
            EXPECT_DOUBLE_EQ(n, c.num);
        EXPECT_EQ(c.v.toInt32(), c.i32);
        EXPECT_EQ(c.v.toString(), c.text);
        EXPECT_EQ(c.v.toBoolean(), c.truth);
    }
}

TEST(Value, ListsHaveDenseAndAssociativeParts)
{
    Value a = Value::array();
    a.push(1);
    a.set("2", Value("two"));
    a.set("name", Value("n"));
    // Setting index 2 after one push leaves a hole at 1. The length counts the hole, but keys()
    // leaves it out and toString() writes it as empty text; "name" counts in neither the length
    // nor the text.
    EXPECT_EQ(a.length(), 3u);
    EXPECT_TRUE(a.get(1).isUndefined());
    EXPECT_EQ(a.get("2"), Value("two"));
    EXPECT_EQ(a.get("name"), Value("n"));
    EXPECT_EQ(a.keys(), (std::vector<std::string>{"0", "2", "name"}));
    EXPECT_EQ(a.toString(), "1,,two");
    // A huge index from outside never sizes an allocation.
    a.set(size_t{4000000000u}, Value(1));
    a.set("1000000", Value(2));
    // Both far indexes are kept outside the dense part, so the length stays 3, yet each is found
    // by number or by its decimal text.
    EXPECT_EQ(a.length(), 3u);
    EXPECT_EQ(a.get("4000000000"), Value(1));
    EXPECT_EQ(a.get(size_t{1000000}), Value(2));
    // "01" is not an index.
    a.set("01", Value(5));
    EXPECT_EQ(a.length(), 3u);
}

TEST(Value, ObjectsKeepKeyOrderAndShareByReference)
{
    Value o = Value::object();
    o.set("b", 1);
    o.set("a", 2);
    o.set("b", 3);
    // Setting "b" again changes its value but not its place.
    EXPECT_EQ(o.keys(), (std::vector<std::string>{"b", "a"}));
    // Copying a Value copies the handle, so the write through alias is visible in o; clone() below
    // makes separate contents.
    Value alias = o;
    alias.set("c", 4);
    EXPECT_EQ(o.get("c"), Value(4));
    Value copy = o.clone();
    copy.set("d", 5);
    EXPECT_FALSE(o.has("d"));
    EXPECT_EQ(copy.get("b"), Value(3));
    EXPECT_TRUE(o.remove("a"));
    EXPECT_EQ(o.keys(), (std::vector<std::string>{"b", "c"}));
}

TEST(Value, CloneKeepsSharedSubObjectsShared)
{
    Value inner = Value::object();
    Value outer = Value::array({inner, inner});
    Value c = outer.clone();
    // The clone repeats the sharing: its two elements are one new object, distinct from inner.
    // Equality still holds, because it compares contents.
    EXPECT_TRUE(c.get(0).identical(c.get(1)));
    EXPECT_FALSE(c.get(0).identical(inner));
    EXPECT_EQ(c, outer);
}
