/*
 * Checks the text helpers mostly by tables of input and expected output, with the input printed
 * when a row fails. The cases sit on the edges: limits where a format changes, empty and negative
 * input, and letters that take several bytes in UTF-8. The helpers are static, so the tests share
 * no state and can run in any order.
 */
#include "core/utils/StringUtil.h"

#include <gtest/gtest.h>

using core::StringUtil;
using platform::Value;

TEST(StringUtil, MmssFormatTime)
{
    // The hour part appears from 3600 on, without a leading zero, and is never turned into days:
    // 90000 / 3600 gives 25. Negative time shows as zero.
    const std::pair<int, const char*> cases[] = {
        {0, "00:00"},     {59, "00:59"},      {61, "01:01"},     {600, "10:00"},       {3599, "59:59"},
        {3600, "1:00:00"}, {3661, "1:01:01"}, {90000, "25:00:00"}, {-5, "00:00"},
    };
    for (const auto& [s, text] : cases)
        EXPECT_EQ(StringUtil::mmssFormatTime(s), text) << s;
}

TEST(StringUtil, AddDigitSeparators)
{
    // Groups of three are counted from the end of the integer part. A sign and a fraction stay
    // outside the count, and text that is no number is grouped too.
    const std::pair<Value, const char*> cases[] = {
        {0, "0"},
        {12, "12"},
        {999, "999"},
        {1000, "1,000"},
        {1200, "1,200"},
        {2500, "2,500"},
        {1000000, "1,000,000"},
        {123456789, "123,456,789"},
        {-1234, "-1,234"},
        {1234.5678, "1,234.5678"},
        {"abcd", "a,bcd"},
        {"äöüß", "ä,öüß"}, // counted in characters, not bytes
    };
    for (const auto& [v, text] : cases)
        EXPECT_EQ(StringUtil::addDigitSeparators(v), text) << v.toString();
    EXPECT_EQ(StringUtil::addDigitSeparators(1234567, "."), "1.234.567");
    EXPECT_EQ(StringUtil::addDigitSeparators(1234567, " "), "1 234 567");
}

TEST(StringUtil, CompressNumber)
{
    // The limits are exclusive: 1000 stays as it is and 1001 becomes 1k. The one decimal is cut,
    // not rounded, so 1999 gives 1.9k, and a zero decimal is dropped.
    const std::pair<int, const char*> cases[] = {
        {999, "999"},        {1000, "1000"},    {1001, "1k"},       {1500, "1.5k"},     {1999, "1.9k"},
        {2500, "2.5k"},      {9999, "9.9k"},    {1000000, "1000k"}, {1000001, "1M"},    {2999999, "2.9M"},
        {0, "0"},            {-5000, "-5000"},
    };
    for (const auto& [n, text] : cases)
        EXPECT_EQ(StringUtil::compressNumber(n), text) << n;
}

TEST(StringUtil, TrimAndReplace)
{
    EXPECT_EQ(StringUtil::trim(" \t\r\n  \n"), "");
    // Control characters count as white space at the ends.
    EXPECT_EQ(StringUtil::trim("\x01 a b \x1f"), "a b");
    EXPECT_EQ(StringUtil::ltrim("  a "), "a ");
    EXPECT_EQ(StringUtil::rtrim("  a "), "  a");
    EXPECT_EQ(StringUtil::trim(" é "), "é");

    // Matches are taken from the left and do not overlap, so four letters hold two pairs. An empty
    // search text changes nothing.
    EXPECT_EQ(StringUtil::replace("aaaa", "aa", "b"), "bb");
    EXPECT_EQ(StringUtil::replace("a.b.c", ".", "::"), "a::b::c");
    EXPECT_EQ(StringUtil::replace("abc", "x", "y"), "abc");
    EXPECT_EQ(StringUtil::replace("abc", "", "y"), "abc");
    EXPECT_EQ(StringUtil::replace("xx", "x", "xx"), "xxxx"); // the replacement is not searched again
    EXPECT_EQ(StringUtil::remove("a-b-c", "-"), "abc");
}

TEST(StringUtil, EqualityAndUpperCaseWithoutLocale)
{
    EXPECT_TRUE(StringUtil::stringsAreEqual("Word", "WORD", false));
    EXPECT_FALSE(StringUtil::stringsAreEqual("Word", "WORD", true));
    EXPECT_TRUE(StringUtil::stringsAreEqual("çaé", "ÇAÉ", false));
    EXPECT_TRUE(StringUtil::stringsAreEqual("știință", "ȘTIINȚĂ", false));
    EXPECT_FALSE(StringUtil::stringsAreEqual("a", "b", false));

    EXPECT_EQ(StringUtil::toUpperCase("åäöøæ ñ ÿ ı"), "ÅÄÖØÆ Ñ Ÿ I");
    EXPECT_EQ(StringUtil::toUpperCase("straße"), "STRAßE");
    EXPECT_EQ(StringUtil::toUpperCase("ab\xff"), "AB\xff"); // a stray byte passes through
    EXPECT_EQ(StringUtil::capitalize("élan vital"), "Élan vital");
    EXPECT_EQ(StringUtil::capitalize("aBC"), "ABC");
    EXPECT_EQ(StringUtil::capitalize(""), "");
    // Three characters, though they take six bytes in UTF-8.
    EXPECT_EQ(StringUtil::length("şţâ"), 3u);
}

TEST(StringUtil, HtmlText)
{
    EXPECT_EQ(StringUtil::escapeHTMLText("a & b < c > 'd' \"e\""), "a &amp; b &lt; c &gt; &apos;d&apos; &quot;e&quot;");
    // Text that is already escaped is escaped again.
    EXPECT_EQ(StringUtil::escapeHTMLText("&lt;"), "&amp;lt;");
    EXPECT_EQ(StringUtil::escapeHTMLText("x|amp|y"), "x&amp;y");

    EXPECT_EQ(StringUtil::stripHtml("<b class=\"x\">bold</b> text"), "bold text");
    EXPECT_EQ(StringUtil::stripHtml("a < b\nc > d"), "a < b\nc > d"); // not on one line
    // The match runs from the first opening bracket to the closing one and leaves the spaces on
    // both sides.
    EXPECT_EQ(StringUtil::stripHtml("1 <a<b> 2"), "1  2");
    EXPECT_EQ(StringUtil::stripHtml("open <"), "open <");
}

TEST(StringUtil, AddLeadingZero)
{
    EXPECT_EQ(StringUtil::addLeadingZero(7), "07");
    EXPECT_EQ(StringUtil::addLeadingZero(0), "00");
    EXPECT_EQ(StringUtil::addLeadingZero(10), "10");
    EXPECT_EQ(StringUtil::addLeadingZero(-1), "-1");
    // Padding goes by the value being from 0 to below 10, not by the length of the text.
    EXPECT_EQ(StringUtil::addLeadingZero(9.5), "09.5");
}
