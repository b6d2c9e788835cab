/*
 * Checks the list helpers of ArrayUtil on dynamic Value lists and, for several of them, on plain
 * std::vector as well. Random helpers are pinned down by installing a scripted or seeded source
 * for the length of a scope, so the picks can be worked out by hand. Two kinds of comparison
 * matter throughout: operator== on Value looks at contents, while identical asks whether two
 * values are the same object.
 */
#include "ScriptedRandom.h"
#include "core/utils/ArrayUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using core::ArrayUtil;
using platform::Value;

namespace {

Value list(std::vector<Value> items)
{
    return Value::array(std::move(items));
}

Value rec(const char* key, Value v)
{
    Value o = Value::object();
    o.set(key, std::move(v));
    return o;
}

} // namespace

TEST(ArrayUtil, ShuffleSwapsEachIndexWithADrawOverTheWholeList)
{
    // i=0 swaps with floor(0.9*3)=2, i=1 with 0, i=2 with 2: [a,b,c] -> [c,b,a] -> [b,c,a] -> [b,c,a]
    ScriptedRandom r({0.9, 0.0, 0.7});
    const Value src = list({"a", "b", "c"});
    const Value out = ArrayUtil::shuffle(src);
    EXPECT_EQ(out, list({"b", "c", "a"}));
    // The source keeps its order, so shuffle works on a copy.
    EXPECT_EQ(src, list({"a", "b", "c"}));
    EXPECT_EQ(r.drawn(), 3u);
    EXPECT_EQ(ArrayUtil::shuffle(Value::array()).length(), 0u);
}

TEST(ArrayUtil, ShuffleReplaysUnderASeed)
{
    std::vector<int> v{1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<int> a, b;
    {
        // The inner scopes end the first seeded source before the second starts, so both shuffles
        // begin from the same state.
        core::Random::Seeded s(99);
        a = ArrayUtil::shuffle(v);
    }
    {
        core::Random::Seeded s(99);
        b = ArrayUtil::shuffle(v);
    }
    EXPECT_EQ(a, b);
    EXPECT_TRUE(std::is_permutation(a.begin(), a.end(), v.begin()));
    EXPECT_EQ(ArrayUtil::shuffle(std::vector<int>{}).size(), 0u);
}

TEST(ArrayUtil, GetRandomElement)
{
    // A draw of 0.5 over three elements gives index floor(1.5) = 1, hence "b"; over two letters it
    // gives floor(1.0) = 1, hence 'y'. The flag passed as true also takes the picked element out
    // of the list.
    ScriptedRandom r({0.5});
    Value empty = Value::array();
    EXPECT_TRUE(ArrayUtil::getRandomElement(empty, true).isUndefined());
    EXPECT_EQ(empty.length(), 0u);
    EXPECT_TRUE(ArrayUtil::getRandomElement(Value::null()).isUndefined());

    Value three = list({"a", "b", "c"});
    EXPECT_EQ(ArrayUtil::getRandomElement(three), Value("b"));
    EXPECT_EQ(three.length(), 3u);
    Value one = list({"only"});
    EXPECT_EQ(ArrayUtil::getRandomElement(one, true), Value("only"));
    EXPECT_EQ(one.length(), 0u);

    std::vector<char> letters{'x', 'y'};
    EXPECT_EQ(ArrayUtil::getRandomElement(letters, true), 'y');
    EXPECT_EQ(letters, std::vector<char>{'x'});
    std::vector<char> none;
    EXPECT_EQ(ArrayUtil::getRandomElement(none), std::nullopt);
}

TEST(ArrayUtil, CopiesShareTheirElements)
{
    Value inner = Value::object();
    Value src = list({inner, 1});
    Value copy = ArrayUtil::copyArray(src);
    EXPECT_FALSE(copy.identical(src));
    // The copy is a new list, but its first element is still the same object, so a change to that
    // object shows in both.
    EXPECT_TRUE(copy.get(size_t(0)).identical(inner));
    EXPECT_TRUE(ArrayUtil::copyArray(Value::null()).isNull());

    Value obj = Value::object();
    // "b" goes in before "a" to show that toArray follows insertion order and not the alphabet.
    obj.set("b", 2);
    obj.set("a", 1);
    EXPECT_EQ(ArrayUtil::toArray(obj), list({2, 1}));
    EXPECT_EQ(ArrayUtil::toArray(list({3, 4})), list({3, 4}));
}

TEST(ArrayUtil, StrictIdentityAgainstLooseRemoval)
{
    Value a = Value::object();
    const Value items = list({1, "1", 2.0, a, Value::null()});
    EXPECT_TRUE(ArrayUtil::arrayContainsValue(items, 1));
    EXPECT_TRUE(ArrayUtil::arrayContainsValue(items, 2)); // 2 and 2.0 are the same number
    EXPECT_TRUE(ArrayUtil::arrayContainsValue(items, a));
    EXPECT_FALSE(ArrayUtil::arrayContainsValue(items, Value::object())); // another object
    EXPECT_FALSE(ArrayUtil::arrayContainsValue(list({1}), "1"));
    // NaN is not equal to itself, so a strict search cannot find it.
    EXPECT_FALSE(ArrayUtil::arrayContainsValue(list({NAN}), NAN));
    // The list holds null, which strict comparison keeps apart from undefined.
    EXPECT_FALSE(ArrayUtil::arrayContainsValue(items, Value()));

    // The first occurrence of each value stays in place; 1 and "1" are different values here,
    // unlike in the loose removal below.
    EXPECT_EQ(ArrayUtil::createUniqueCopy(list({1, "1", 1, 2, "1"})), list({1, "1", 2}));

    Value nums = list({1, 2, 1});
    ArrayUtil::removeValueFromArray(nums, 1);
    EXPECT_EQ(nums, list({2}));
    Value mixed = list({1, "1", true, "x", 2});
    ArrayUtil::removeValueFromArray(mixed, "1"); // 1, "1" and true all equal "1" loosely
    EXPECT_EQ(mixed, list({"x", 2}));
    // Loosely, null equals undefined but not 0, so two of the three go.
    Value nulls = list({Value::null(), Value(), 0});
    ArrayUtil::removeValueFromArray(nulls, Value::null());
    EXPECT_EQ(nulls, list({0}));
}

TEST(ArrayUtil, ArraysAreEqual)
{
    Value o = Value::object();
    EXPECT_TRUE(ArrayUtil::arraysAreEqual(list({1, "a", o}), list({1, "a", o})));
    EXPECT_FALSE(ArrayUtil::arraysAreEqual(list({1}), list({"1"})));
    EXPECT_FALSE(ArrayUtil::arraysAreEqual(list({1}), list({1, 2})));
    // Two empty objects have equal contents but are separate objects, and elements are compared by
    // identity.
    EXPECT_FALSE(ArrayUtil::arraysAreEqual(list({Value::object()}), list({Value::object()})));
}

TEST(ArrayUtil, ExtremesTakeTheFirstOfEquals)
{
    // With negative numbers throughout, a search that started from zero would give a wrong
    // maximum.
    EXPECT_EQ(ArrayUtil::getMaxElement(list({-5, -3, -9})), Value(-3));
    EXPECT_TRUE(ArrayUtil::getMaxElement(Value::array()).isUndefined());
    EXPECT_TRUE(ArrayUtil::getMaxElement(list({"9", Value::null()})).isUndefined()); // no numbers

    // Equal keys on separate objects let identical tell which of the two was picked.
    const Value first7 = rec("v", 7), second7 = rec("v", 7);
    EXPECT_TRUE(ArrayUtil::getMaxElement(list({rec("v", 2), first7, second7}), "v").identical(first7));
    const Value first1 = rec("v", 1), second1 = rec("v", 1);
    EXPECT_TRUE(ArrayUtil::getMinElement(list({rec("v", 4), first1, second1}), "v").identical(first1));
    // Text is skipped even when it looks numeric: converted, "0" would have been the minimum.
    EXPECT_EQ(ArrayUtil::getMinElement(list({4, "0", 1.5})), Value(1.5));

    // The keys are -3, -1 and -2; the largest is -1, and the element behind it is returned, not
    // the key.
    const ArrayUtil::Key negate = [](const Value& e) { return Value(-e.toNumber()); };
    EXPECT_EQ(ArrayUtil::getMaxElement(list({3, 1, 2}), negate), Value(1));

    std::vector<int> v{2, 7, 7};
    EXPECT_EQ(ArrayUtil::getMaxElement(v, [](int x) { return x; }), 7);
    EXPECT_EQ(ArrayUtil::getMinElement(std::vector<int>{}, [](int x) { return x; }), std::nullopt);
}

TEST(ArrayUtil, AverageCountsElementsWithoutNumbers)
{
    const Value items = list({rec("v", 2), rec("w", 1), rec("v", 4)});
    // The record without "v" adds nothing to the sum but still counts: (2 + 0 + 4) / 3 = 2.
    // Leaving it out would give 3.
    EXPECT_EQ(ArrayUtil::getAvgValue(items, "v"), 2);
    EXPECT_EQ(ArrayUtil::getAvgValue(list({1, 2})), 1.5);
    EXPECT_EQ(ArrayUtil::getAvgValue(list({1, 2}), true), 2);
    EXPECT_EQ(ArrayUtil::getAvgValue(list({-1, -2}), true), -1); // -1.5 goes up
    // An empty list has no average, so the result is NaN and callers have to test for it.
    EXPECT_TRUE(std::isnan(ArrayUtil::getAvgValue(Value::array())));
    EXPECT_EQ(ArrayUtil::getAvgValue(std::vector<double>{1, 2, 6}, [](double x) { return x; }), 3);
}
