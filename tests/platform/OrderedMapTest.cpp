#include "platform/value/Value.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

// Past a handful of keys the map switches from searching in place to an index; both must agree.
TEST(OrderedMap, LookupOrderAndErasureAcrossSizes)
{
    for (int n : {1, 8, 16, 17, 40, 1000}) {
        OrderedMap m;
        for (int i = 0; i < n; ++i)
            m.set("k" + std::to_string(i), Value(i));
        m.set("k0", Value(-1)); // overwrite keeps the place
        ASSERT_EQ(m.size(), static_cast<size_t>(n)) << n;
        EXPECT_EQ(m.entries().front().first, "k0");
        EXPECT_EQ(*m.find("k0"), Value(-1));
        for (int i = 1; i < n; ++i)
            ASSERT_EQ(*m.find("k" + std::to_string(i)), Value(i)) << n << " " << i;
        EXPECT_EQ(m.find("absent"), nullptr);

        // Erase every other key, then look up what is left and add one back.
        for (int i = 0; i < n; i += 2)
            ASSERT_TRUE(m.erase("k" + std::to_string(i)));
        EXPECT_FALSE(m.erase("k0"));
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(m.contains("k" + std::to_string(i)), i % 2 == 1) << n << " " << i;
        m.put(std::string("k0"), Value(7));
        EXPECT_EQ(m.entries().back().first, "k0");
        EXPECT_EQ(*m.find("k0"), Value(7));
        m.put(std::string("k0"), Value(8));
        EXPECT_EQ(m.size(), static_cast<size_t>(n / 2 + 1));
        EXPECT_EQ(*m.find("k0"), Value(8));
    }
}

TEST(OrderedMap, ReserveAndCopyKeepTheIndexValid)
{
    OrderedMap m;
    m.reserve(100);
    for (int i = 0; i < 60; ++i)
        m.set(std::to_string(i), Value(i));
    OrderedMap copy = m;
    copy.set("extra", true);
    EXPECT_EQ(*copy.find("59"), Value(59));
    EXPECT_FALSE(m.contains("extra"));
    m.clear();
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.find("1"), nullptr);
    m.set("1", 1);
    EXPECT_EQ(*m.find("1"), Value(1));
}

} // namespace
