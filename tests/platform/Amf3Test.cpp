#include "platform/value/Amf3.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

Bytes b(std::initializer_list<int> v)
{
    Bytes out;
    for (int x : v)
        out.push_back(static_cast<uint8_t>(x));
    return out;
}

TEST(Amf3Golden, Scalars)
{
    EXPECT_EQ(encodeAmf3(Value()), b({0x00}));
    EXPECT_EQ(encodeAmf3(Value(nullptr)), b({0x01}));
    EXPECT_EQ(encodeAmf3(Value(false)), b({0x02}));
    EXPECT_EQ(encodeAmf3(Value(true)), b({0x03}));
    EXPECT_EQ(encodeAmf3(Value(1)), b({0x04, 0x01}));
    EXPECT_EQ(encodeAmf3(Value("hi")), b({0x06, 0x05, 'h', 'i'}));
}

TEST(Amf3RoundTrip, AnonymousObject)
{
    Value o = Value::object();
    o.set("a", 1);
    o.set("b", Value::array({Value("x"), Value(2.5)}));
    Value back = decodeAmf3(encodeAmf3(o));
    EXPECT_EQ(back, o);
}

} // namespace
